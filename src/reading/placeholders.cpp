/*
 * Puts current values in place of the codes in an item's header and text, with one scanner for
 * each kind. The header scanner looks up the two letters behind an "@" and keeps columns aligned;
 * the bracket scanner tries a table of names whose functions run only on a match. Both take their
 * values from the shared records NewsItem, DoorState and RenegadeUser.
 */
#include "reading/placeholders.h"

#include <algorithm>

#include "newsdb/day_number.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "state/news_item.h"
#include "state/open_files.h"
#include "terminal/doorkit/door_state.h"

namespace {

constexpr std::size_t kMaxText = 255;

// Sets value to that of the two-letter header code; false when it is no code.
bool HeaderCodeValue(std::string_view code, std::string& value) {
  if (code == "ST") {
    // Days are compared, not times, so an item posted on the day of the last call still counts as
    // new.
    value = DayNumber(NewsItem.PostDate) >= DayNumber(DoorState.LastCallDate) ? "New" : "Old";
  } else if (code == "NT") {
    value = NewsItem.Title;
  } else if (code == "LB") {
    value = ProperCase(NewsItem.Author);
  } else if (code == "PO") {
    value = NewsItem.PostDate;
  } else if (code == "TL") {
    value = NewsItem.PostTime;
  } else if (code == "BD") {
    value = NumberToText(DoorState.Baud);
  } else if (code == "UN") {
    value = ProperCase(BlankControlBytes(RenegadeUser.RealName));
  } else if (code == "UH") {
    value = ProperCase(BlankControlBytes(RenegadeUser.Handle));
  } else {
    return false;
  }
  return true;
}

// The caller's real name split at its first blank.
std::string FirstName() {
  const std::string name = ProperCase(BlankControlBytes(RenegadeUser.RealName));
  return name.substr(0, name.find(' '));
}

// "Mary Ann Lee" gives "Ann Lee" here and "Mary" above; a name of one word gives an empty last
// name.
std::string LastName() {
  const std::string name = ProperCase(BlankControlBytes(RenegadeUser.RealName));
  const std::size_t blank = name.find(' ');
  return blank == std::string::npos ? std::string() : name.substr(blank + 1);
}

const PlaceholderValue kPlaceholders[] = {
    {"[HANDLE]", [] { return ProperCase(BlankControlBytes(RenegadeUser.Handle)); }},
    {"[NAME]", [] { return ProperCase(BlankControlBytes(RenegadeUser.RealName)); }},
    {"[FIRST]", FirstName},
    {"[LAST]", LastName},
    {"[TIMELEFT]", [] { return NumberToText(DoorState.SecondsLeft / 60); }},
    {"[BAUD]", [] { return NumberToText(DoorState.Baud); }},
    {"[CALLS]", [] { return NumberToText(DoorState.TotalCalls); }},
    {"[ENV]", [] { return DoorState.Environment; }},
    {"[NODE]", [] { return NumberToText(DoorState.Node); }},
};

}  // namespace

std::string ExpandHeaderCodes(std::string_view text) {
  std::string out = CutTo(text, kMaxText);
  out += ' ';
  std::string value;
  for (std::size_t i = out.find('@'); i < out.size(); i = out.find('@', i)) {
    // An "@" without a known code stays as text and the scan moves on by one character, so in
    // "@@NT" the second "@" still starts a code.
    if (i + 2 >= out.size() || !HeaderCodeValue(std::string_view(out).substr(i + 1, 2), value)) {
      ++i;
      continue;
    }
    // Tested before the replacement wipes out the code. "New" and "Old" are as long as "@ST"
    // itself, so nothing behind them needs to go.
    const bool overwrite = out.compare(i + 1, 2, "ST") != 0;
    out.replace(i, 3, value);
    // With "@UN", ten blanks and a bar, a name of 7 leaves 3 blanks and a name of 2 leaves 8: the
    // bar lands at index 10 either way. A value longer than the blanks eats the text behind them.
    if (overwrite) out.erase(i + value.size(), value.size());
    i += value.size();
  }
  if (out.size() > kMaxText) out.resize(kMaxText);
  return out;
}

std::string FillPlaceholders(std::string_view text, std::span<const PlaceholderValue> table) {
  if (text.find('[') == std::string_view::npos) return CutTo(text, kMaxText);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '[') {
      // The characters up to the next bracket go over as they are, in one piece.
      const std::size_t next = std::min(text.find('[', i), text.size());
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    const PlaceholderValue* found = nullptr;
    // The first match wins. A name must start with "[" to be found, and an empty one would match
    // without moving the scan on.
    for (const PlaceholderValue& p : table)
      if (text.substr(i, p.Name.size()) == p.Name) {
        found = &p;
        break;
      }
    if (found == nullptr) {
      out += text[i++];
      continue;
    }
    out += found->Value();
    i += found->Name.size();
  }
  if (out.size() > kMaxText) out.resize(kMaxText);
  return out;
}

std::string ExpandPlaceholders(std::string_view text) {
  if (text.find('[') == std::string_view::npos) return CutTo(text, kMaxText);
  // Must come before the fill, as the table's functions read RenegadeUser when they are called.
  ReadHeldUserRecord(DoorState.UserNumber);
  return FillPlaceholders(text, kPlaceholders);
}
