/*
 * Picks the news records an anonymous web caller may read and gives each its date, its place in
 * the order and its id. BecomeAnonymousReader sets the global DoorState and RenegadeUser that the
 * ReadAcs check in IsPublished depends on, so it has to run first. ItemIdOf yields only a raw
 * hash; NumberIdTies then needs the whole list at once, separates equal hashes and scrambles them,
 * and only after that may ArticleId and EntryUrn print them. Running NumberIdTies twice would
 * scramble the ids again and change them.
 */
#include "publish/published_items.h"

#include <algorithm>
#include <limits>

#include "access/acs.h"
#include "newsdb/day_number.h"
#include "platform/local_time.h"
#include "platform/text.h"
#include "reading/placeholders.h"
#include "state/board_records.h"
#include "terminal/doorkit/door_state.h"

namespace {

constexpr std::size_t kMaxText = 255;

// Two FNV-1a passes with different starting values: 128 bits that stay the
// same for the same bytes on every machine.
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;
constexpr uint64_t kFnvHigh = 0xcbf29ce484222325ULL, kFnvLow = 0x84222325cbf29ce4ULL;

void Mix(uint64_t& h, std::string_view bytes) {
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
}

// Each field is written with its length first, so "ab"+"c" and "a"+"bc" differ.
void MixField(uint64_t& high, uint64_t& low, std::string_view field) {
  // The two halves also take their input in a different order: for the field "ab" the high half
  // hashes "2:ab" and the low half "ab2:".
  const std::string length = std::to_string(field.size()) + ":";
  Mix(high, length);
  Mix(high, field);
  Mix(low, field);
  Mix(low, length);
}

// A last scramble, so that ids of similar records do not share their digits.
uint64_t Finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

std::string Hex(uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    out[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return out;
}

// Two decimal digits at text[at], or -1.
int TwoDigits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return -1;
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

// The month must already be 1 to 12, since it indexes the table unchecked.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string Guest() { return "Guest"; }
std::string Nothing() { return {}; }
std::string Zero() { return "0"; }
std::string Environment() { return "Linux"; }

constexpr PlaceholderValue kGuestPlaceholders[] = {
    {"[HANDLE]", Guest}, {"[NAME]", Guest},      {"[FIRST]", Guest},
    {"[LAST]", Nothing}, {"[TIMELEFT]", Zero},   {"[BAUD]", Zero},
    {"[CALLS]", Zero},   {"[ENV]", Environment}, {"[NODE]", Zero},
};

}  // namespace

void BecomeAnonymousReader(int32_t level) {
  RenegadeUser = RenegadeUserRecord{};
  DoorState.SecurityLevel = level;
  DoorState.UserNumber = -1;  // no record: no U code matches
  DoorState.Node = 0;         // nodes count from 1
  DoorState.TotalCalls = 0;
  DoorState.Baud = 0;
  DoorState.SecondsLeft = 0;
}

bool IsPublished(const NewsItemRecord& item, int32_t today) {
  if (item.Deleted) return false;
  // An item posted on day 1000 with DeletionDays 30 is still shown on day 1030 and gone on day
  // 1031.
  if (item.DeletionDays != 0 && DayNumber(item.PostDate) + item.DeletionDays < today) return false;
  const AcsExpression acs = ParseAcs(item.ReadAcs);
  // Local, no time left; then remote on the fastest line with no end of time.
  DoorState.Baud = 0;
  DoorState.SecondsLeft = 0;
  const bool local = EvaluateAcs(acs);
  DoorState.Baud = std::numeric_limits<int32_t>::max();
  DoorState.SecondsLeft = std::numeric_limits<int32_t>::max();
  const bool remote = EvaluateAcs(acs);
  // Puts back the zeros BecomeAnonymousReader set, so that the remote values do not leak into
  // later checks.
  DoorState.Baud = 0;
  DoorState.SecondsLeft = 0;
  return local && remote;
}

std::string AnonymousPlaceholders(std::string_view text) {
  return FillPlaceholders(text, kGuestPlaceholders);
}

// The date and the time fall back separately: "02/30/99" with "10:15" becomes 1980-01-01 10:15.
WebDate ReadWebDate(std::string_view mmddyy, std::string_view hhmm) {
  WebDate date;
  const int month = TwoDigits(mmddyy, 0), day = TwoDigits(mmddyy, 3), yy = TwoDigits(mmddyy, 6);
  if (month >= 1 && month <= 12 && yy >= 0 && mmddyy.size() == 8 && mmddyy[2] == '/' &&
      mmddyy[5] == '/') {
    const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
    if (day >= 1 && day <= DaysInMonth(year, month)) {
      date.Year = year;
      date.Month = month;
      date.Day = day;
    }
  }
  const int hour = TwoDigits(hhmm, 0), minute = TwoDigits(hhmm, 3);
  if (hhmm.size() == 5 && hhmm[2] == ':' && hour >= 0 && hour <= 23 && minute >= 0 &&
      minute <= 59) {
    date.Hour = hour;
    date.Minute = minute;
  }
  return date;
}

std::string Rfc3339(const WebDate& d) {
  const int offset = plat::UtcOffsetMinutesAt(d.Year, d.Month, d.Day, d.Hour, d.Minute);
  // The sign is printed apart from the hours because -30 / 60 is 0 and would lose it: an offset of
  // -30 gives "-00:30", one of -330 "-05:30".
  const int away = offset < 0 ? -offset : offset;
  return Format("%04d-%02d-%02dT%02d:%02d:00%c%02d:%02d", d.Year, d.Month, d.Day, d.Hour, d.Minute,
                offset < 0 ? '-' : '+', away / 60, away % 60);
}

int64_t SortKeyOf(const WebDate& d) {
  // 1995-06-20 10:30 becomes 199506201030, which needs 64 bits.
  return ((((int64_t{d.Year} * 100 + d.Month) * 100 + d.Day) * 100 + d.Hour) * 100) + d.Minute;
}

void ItemIdOf(const NewsItemRecord& item, uint64_t& high, uint64_t& low) {
  high = kFnvHigh;
  low = kFnvLow;
  for (const std::string* field : {&item.PostDate, &item.PostTime, &item.Author, &item.Title})
    MixField(high, low, *field);
}

void NumberIdTies(std::vector<PublishedItem>& items) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (items[a].IdHigh != items[b].IdHigh) return items[a].IdHigh < items[b].IdHigh;
    if (items[a].IdLow != items[b].IdLow) return items[a].IdLow < items[b].IdLow;
    return items[a].Position < items[b].Position;
  });
  // The first of equal ids stays as it is; the later ones get their number mixed in.
  uint64_t tie = 1;
  // Results wait here because the loop compares each item with the raw hash of the one before;
  // writing them back at once would hide the ties.
  std::vector<std::pair<uint64_t, uint64_t>> finished(items.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const PublishedItem& item = items[order[k]];
    if (k > 0 && item.IdHigh == items[order[k - 1]].IdHigh &&
        item.IdLow == items[order[k - 1]].IdLow) {
      ++tie;
    } else {
      tie = 1;
    }
    uint64_t high = item.IdHigh, low = item.IdLow;
    // Three equal records at positions 4, 9 and 12 get ties 1, 2 and 3, and only the last two are
    // mixed again. If the first is no longer published, the others move up and take over the
    // earlier ids.
    if (tie > 1) MixField(high, low, "tie " + std::to_string(tie));
    finished[order[k]] = {Finish(high), Finish(low ^ high)};
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].IdHigh = finished[i].first;
    items[i].IdLow = finished[i].second;
  }
}

void SortNewestFirst(std::vector<PublishedItem>& items) {
  std::sort(items.begin(), items.end(), [](const PublishedItem& a, const PublishedItem& b) {
    if (a.SortKey != b.SortKey) return a.SortKey > b.SortKey;
    // As long as positions are distinct no two items compare equal, so the unstable std::sort
    // gives one fixed order.
    return a.Position > b.Position;
  });
}

std::string ArticleId(const PublishedItem& item) { return "item-" + Hex(item.IdHigh, 16); }

std::string EntryUrn(uint64_t high, uint64_t low) {
  // A UUID of version 8 (its bits our own) in the RFC 9562 variant.
  high = (high & ~0xF000ULL) | 0x8000ULL;
  // Version and variant overwrite six hash bits in all: a high half ending in 1234 ends in 8234,
  // and the low half then starts with 8, 9, a or b.
  low = (low & ~(0xC000ULL << 48)) | (0x8000ULL << 48);
  const std::string h = Hex(high, 16), l = Hex(low, 16);
  return "urn:uuid:" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" +
         l.substr(0, 4) + "-" + l.substr(4, 12);
}

void HashText(std::string_view text, uint64_t& high, uint64_t& low) {
  high = kFnvHigh;
  low = kFnvLow;
  MixField(high, low, text);
  high = Finish(high);
  // Unlike NumberIdTies, this folds the already finished high half into the low one, so swapping
  // these steps would change the feed's id.
  low = Finish(low ^ high);
}
