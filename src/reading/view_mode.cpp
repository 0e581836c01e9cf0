/*
 * Lists the news items the caller may read, asks for a number and shows that item, until Q ends
 * the run. List numbers are stored nowhere: DrawViewList counts the records that can be read and
 * pass EvaluateAcs, and ListedItemPosition repeats that walk to turn a number back into a record
 * position, so both loops must skip the same records. Each read fills the shared NewsItem, which
 * the access test and ShowListLine then use.
 */
#include "reading/view_mode.h"

#include <string>

#include "access/acs.h"
#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "reading/item_renderer.h"
#include "session/close_and_exit.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

constexpr std::size_t kTitleWidth = 19;
constexpr std::size_t kAcsWidth = 10;

std::string Rule(std::string_view colour, std::string_view glyph) {
  std::string rule(colour);
  for (int i = 0; i < 79; ++i) rule += glyph;
  return rule;
}

constexpr std::string_view kBlanks =
    "                                                                                ";

// Blanks while the local cursor is left of `column` (a longer field pushes on).
std::string_view BlanksTo(int column) {
  // With the cursor in column 6, column 10 needs 4 blanks; from column 12 the result is -2 and
  // nothing is added.
  const int blanks = column - plat::ConsoleWhereX();
  return blanks > 0 ? kBlanks.substr(0, static_cast<std::size_t>(blanks)) : std::string_view();
}

// The list number right-aligned in five columns ("%5d").
std::string_view ListNumber(int32_t n, char (&buffer)[16]) {
  // Digits are written from the back of the caller's buffer, so the returned view lives only as
  // long as that buffer. 42 gives "   42".
  char* end = buffer + sizeof buffer;
  char* p = end;
  const bool negative = n < 0;
  // Widened before the minus sign, because the lowest int32_t has no positive counterpart in 32
  // signed bits.
  auto value = static_cast<uint32_t>(negative ? -static_cast<int64_t>(n) : n);
  // The body runs once even for 0, which therefore shows as "0" and not as blanks.
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *--p = '-';
  while (end - p < 5) *--p = ' ';
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

void ShowListTop() {
  // A file named by /I replaces the two title lines only; the headings and rules below still
  // follow.
  const std::string top_file = SwitchValue("I");
  if (!top_file.empty()) {
    KitShowFile(top_file);
  } else {
    ShowCaller("|CL|10BELLCAST (v1.21) Beta-01|08 |02- |10View Mode", 1);
    ShowCaller("|CL|02Bellcast for Linux: the news of this board, one item at a time", 2);
  }
  if (!SwitchPresent("R")) {
    ShowCaller("|16|03", 0);
    ShowCaller(Rule("|15", "▄"_cp), 1);
    ShowCaller(
        "|23|15 Item #  |00News Title            |08Author                    |10Security    |02 "
        "Date     |16",
        1);
    ShowCaller(Rule("|08", "▀"_cp), 1);
  }
  ShowCaller(Rule("|08", "─"_cp), 1);
}

// One list line; the fields go out unchanged, so a "|" in them is shown as it
// is. Through the open kit the line is gathered and sent in one piece (the
// same bytes as a call for each piece); the console places each field.
void ShowListLine(int32_t list_number) {
  char number[16];
  // A title without a bar holds no colour code: it is shown from the record.
  std::string stripped;
  if (NewsItem.Title.find('|') != std::string::npos) stripped = StripColorCodes(NewsItem.Title);
  // Cut after the colour codes are gone, so the 19 counts visible characters. From column 10 a
  // title ends by column 28, short of the author's column 32.
  const std::string_view title =
      std::string_view(stripped.empty() ? NewsItem.Title : stripped).substr(0, kTitleWidth);
  const std::string author = ProperCase(NewsItem.Author);
  const std::string_view acs = std::string_view(NewsItem.ReadAcs).substr(0, kAcsWidth);
  if (DoorState.Active == 0) {  // the kit is closed: the local console alone
    ShowCaller("|15", 0);
    ShowCaller("|07", 0);
    ShowCaller("|15", 0);
    ShowCaller("|11", 0);
    ShowCaller("|03", 0);
    KitWriteLine(NewsItem.PostDate, 1);  // (nothing goes out; the kit notes it is closed)
    return;
  }
  // The padding is measured from the local cursor, so each pad_to must come after the text before
  // it has been gathered.
  const auto pad_to = [](int column) {
    if (const std::string_view blanks = BlanksTo(column); !blanks.empty()) KitGatherText(blanks);
  };
  KitGatherForeground(15);
  KitGatherText(ListNumber(list_number, number));
  pad_to(10);
  KitGatherForeground(7);
  KitGatherText(title);
  pad_to(32);
  KitGatherForeground(15);
  KitGatherText(author);
  KitGatherForeground(11);
  pad_to(58);
  KitGatherText(acs);
  KitGatherForeground(3);
  pad_to(71);
  KitGatherText(NewsItem.PostDate);
  KitGatherLineEnds(1);
  KitSendGathered();
}

[[noreturn]] void LeaveView() {
  RestoreScreen();
  KitClearScreen();
  CloseWithModeString(kViewDoneString);
}

}  // namespace

// Numbers only the items that are shown: if record 1 of records 0 to 3 is barred, positions 0, 2
// and 3 are listed as 1, 2 and 3.
int32_t DrawViewList() {
  int32_t listed = 0;
  if (NewsConfig.ClearScreen) KitClearScreen();
  ShowListTop();
  const int32_t records = CountNewsItems();
  NewsIndexPass index;
  for (int32_t position = 0; position < records; ++position) {
    // The read has to come first, since the access test looks at the NewsItem it fills. A record
    // that cannot be read takes no number.
    if (!ReadNewsItemInPass(index, position) || !EvaluateAcs(NewsItem.ReadAcs)) continue;
    ShowListLine(++listed);
  }
  if (listed == 0) ShowCaller("|15    No news items presently available for your reading ...", 1);
  ShowCaller(Rule("|08", "─"_cp), 2);
  return listed;
}

// In the example at DrawViewList, number 2 gives position 2. A number below 1 matches nothing and
// gives -1 after a full walk.
int32_t ListedItemPosition(int32_t list_number) {
  const int32_t records = CountNewsItems();
  int32_t listed = 0;
  NewsIndexPass index;
  for (int32_t position = 0; position < records; ++position) {
    if (!ReadNewsItemInPass(index, position) || !EvaluateAcs(NewsItem.ReadAcs)) continue;
    if (++listed == list_number) return position;
  }
  return -1;
}

void ViewMode() {
  ViewFlag = 1;
  // With no records the run ends here without the usual wait; CloseWithModeString does not return.
  if (CountNewsItems() == 0) {
    KitClearScreen();
    CloseWithModeString(kNoItemsString, 0);
  }
  for (;;) {
    const int32_t listed = DrawViewList();
    for (bool redraw = false; !redraw;) {
      if (DoorState.Active == 1) KitFlushInput();
      // Minutes are rounded down, so 119 seconds show as 1. An empty list offers the range 0-0.
      ShowCaller("|07<" + NumberToText(DoorState.SecondsLeft / 60) +
                     "|07 mins> |15 Select news item?  |07[?=Redraw] |08[|15Q|07,|15" +
                     (listed > 0 ? "1" : "0") + "|07-|15" + NumberToText(listed) + "|08]: |11",
                 0);
      const std::string answer = KitReadLine(3, true);
      ShowCaller("", 2);
      if (answer == "Q") LeaveView();
      // Leaves only the inner loop, so the outer one draws the list again.
      if (answer == "?") break;
      const int32_t number = TextToNumber(answer);
      // A number outside the list asks again without drawing; when nothing is listed, no number
      // passes.
      if (number < 1 || number > listed) continue;
      redraw = true;
      // The -1 of a failed search is tested first, so ShowItemAt is never called with it.
      const int32_t position = ListedItemPosition(number);
      if (position < 0 || !ShowItemAt(position)) {
        ShowCaller("|15Invalid news item.", 1);
        ForcedPause(kPauseOneLineEnd);
      }
    }
  }
}
