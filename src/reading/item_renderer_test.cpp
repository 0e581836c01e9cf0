/*
 * Plays a caller against the item renderer and checks the text that reaches the line, the export
 * file or the local screen. A test loads an item straight into the line buffer or through a
 * database, queues the far end's answers in the order the prompts will come, and only then runs
 * ShowItem or ShowItemAt. The run yields -1 when the renderer returns normally and the exit code
 * when it ends the program. The collected output is then searched for pieces in order, for counts
 * and for text that must be absent.
 */
#include "reading/item_renderer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/text.h"
#include "support/reading_test_fixture.h"

namespace {

using reading_test::Count;
using reading_test::InOrder;
using reading_test::kPausePrompt;
using reading_test::ReadingTest;

constexpr const char* kPrompt = "Help";  // part of the end-of-item prompt bar

class ItemTest : public ReadingTest {
 protected:
  // Makes `lines` the current item (posted 06/20/95) without a database.
  void Load(const std::vector<std::string>& lines) {
    NewsItem = reading_test::Item("Item title", "06/20/95");
    // ShowLines takes its last line from this count and not from the buffer, so it must match
    // `lines`. It is one byte wide, so a list may hold at most 255 entries.
    NewsItem.LineCount = static_cast<uint8_t>(lines.size());
    LoadItemLines(lines);
  }
  // Pass false when the run is meant to end before the queued answers are used up, as in a
  // hang-up.
  int Show(bool all_answered = true) {
    return Run([] { ShowItem(); }, all_answered);
  }
};

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("line " + std::to_string(n) + ".");
  return lines;
}

TEST_F(ItemTest, BuiltInHeaderThenLinesThenPrompt) {
  Load({"Hello [FIRST]", "|14Second"});
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  const std::string out = Output();
  // The last piece is the Enter key echoed as a bare CR, followed by the two line ends written
  // after every key at the prompt.
  EXPECT_TRUE(InOrder(out, {"Item title", "Bellcast (v1.10) Release", "Written by : Sysop",
                            "Date: 06/20/95", "News Status: (New)", "Baud: 38400", "Time: 10:30",
                            "Hello John\r\n", "Second\r\n", "[0/0]", "\r\r\n\r\n"}));
  // The flag is set just before the prompt and only Enter clears it.
  EXPECT_FALSE(ItemRenderer.ReReading);
}

TEST_F(ItemTest, HeaderTemplateReplacesTheBuiltInBox) {
  WriteFile("HEADER.ASC", "|15== @NT ==\r\nBy @LB\r\n");
  Load({"Body"});
  Far().Answer(kPrompt, "\r");
  Show();
  const std::string out = Output();
  EXPECT_TRUE(InOrder(out, {"== Item title", "\r\nBy Sysop", "\r\nBody\r\n"}));
  // "Release" occurs only in the built-in box, so its absence shows that the box was left out.
  EXPECT_EQ(out.find("Release"), std::string::npos);
}

// The header sets the page line counter (template lines + 2, or 8 for the
// built-in box); the first page therefore ends that much sooner.
struct PageCase {
  int template_lines;  // 0: the built-in header
  uint8_t page_length;
  std::vector<int> pause_after;  // lines after which the pause prompt comes
};

// GoogleTest calls this to print the parameter. The page length is cast because a uint8_t would be
// written as a character.
void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.template_lines << " template lines, page length " << int{c.page_length};
}

// ItemTest is already a GoogleTest fixture, so only the parameter interface is added to it.
class PageTest : public ItemTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, PausePromptComesAtTheEndOfEachPage) {
  const PageCase& c = GetParam();
  std::string header;
  for (int n = 0; n < c.template_lines; ++n) header += "Header row\r\n";
  // With 0 template lines no file is written, and the renderer falls back to its built-in box.
  if (c.template_lines > 0) WriteFile("HEADER.ASC", header);
  DoorState.PageLength = c.page_length;
  Load(NumberedLines(20));
  // Each expected pause needs its own key, queued ahead of the answer for the closing prompt.
  for (std::size_t i = 0; i < c.pause_after.size(); ++i) Far().Answer(kPausePrompt, " ");
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  const std::string out = Output();
  EXPECT_EQ(Count(out, kPausePrompt), c.pause_after.size()) << out;
  for (int after : c.pause_after) {
    const std::string before = "line " + std::to_string(after) + ".";
    const std::string next = "line " + std::to_string(after + 1) + ".";
    EXPECT_TRUE(InOrder(out, {before, kPausePrompt, next}));
    const std::size_t prompt = out.find(kPausePrompt, out.find(before));
    EXPECT_LT(prompt, out.find(next));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageTest,
                         ::testing::Values(PageCase{0, 10, {3, 12}},        // counter 8 at line 1
                                           PageCase{3, 6, {2, 7, 12, 17}},  // counter 5
                                           PageCase{1, 30, {}}));

TEST_F(ItemTest, DelayCountsDownThenForcesAPause_RereadSkipsIt) {
  Load({"Before", ";DELAY 3", "After"});
  // Adds the item's own reading pause after the text, separate from the ";DELAY" line.
  NewsItem.PauseSeconds = 2;
  Far().Answer(kPausePrompt, " ");
  Far().Answer(kPrompt, "R");
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  const std::string out = Output();
  // Each step goes back three places, writes the number, goes back over its digits and blanks
  // three places, so the next step starts from the same column. The step for 0 writes "Complete."
  // and erases nothing.
  const std::string countdown =
      " ** Reading Pause:    \b\b\b3\b   \b\b\b2\b   \b\b\b1\b   \b\b\bComplete.";
  EXPECT_TRUE(InOrder(out, {"Before\r\n", countdown, kPausePrompt, "After\r\n",
                            "\r\n ** Reading Pause:    \b\b\b2\b   \b\b\b1\b   \b\b\bComplete.",
                            kPrompt, "R\r\n\r\n", "Before\r\n", "After\r\n", kPrompt}));
  EXPECT_EQ(out.find(";DELAY"), std::string::npos);
  // Re-reading shows the header and text again, without countdowns or pauses.
  EXPECT_EQ(Count(out, "Reading Pause"), 2u);
  EXPECT_EQ(Count(out, kPausePrompt), 1u);
  EXPECT_EQ(Count(out, "Item title"), 2u);
}

TEST_F(ItemTest, DelayCountsTable) {
  struct Case {
    const char* line;
    const char* countdown;  // what follows "Reading Pause:    " before the pause prompt
  };
  // The count is read from the text after ";DELAY ". A minus sign before a number, even after
  // extra blanks, becomes -1, so the countdown loop never starts and only the opening words
  // appear.
  const Case cases[] = {
      {";DELAY 2", "\b\b\b2\b   \b\b\b1\b   \b\b\bComplete."},
      {";DELAY 0", "\b\b\bComplete."},
      {";DELAY x", "\b\b\bComplete."},  // no number counts as 0
      {";DELAY -3", ""},                // a negative count: no countdown at all
      {";DELAY  -1", ""},
  };
  bool first = true;
  for (const Case& c : cases) {
    // GoogleTest has already called SetUp for the first case and will call TearDown after the
    // last, so the pair is repeated only in between.
    if (!first) {  // a fresh run for each case
      TearDown();
      SetUp();
    }
    first = false;
    Load({"Before", c.line, "After"});
    Far().Answer(kPausePrompt, " ");
    Far().Answer(kPrompt, "\r");
    EXPECT_EQ(Show(), -1) << c.line;
    const std::string out = Output();
    const std::string head = "Reading Pause:    ";
    const std::size_t at = out.find(head);
    ASSERT_NE(at, std::string::npos) << c.line;
    const std::size_t prompt = out.find(kPausePrompt, at);
    ASSERT_NE(prompt, std::string::npos) << c.line;
    const std::string between = out.substr(at + head.size(), prompt - at - head.size());
    // Only the start is compared, because the renderer wipes the countdown line before it shows
    // the pause prompt.
    EXPECT_EQ(between.substr(0, std::string(c.countdown).size()), c.countdown) << c.line;
    // An empty expectation matches any text above, so the missing "Complete." is the real check
    // for negative counts.
    if (*c.countdown == '\0') {
      EXPECT_EQ(between.find("Complete."), std::string::npos) << c.line;
    }
  }
}

TEST_F(ItemTest, PauseLineForcesThePrompt) {
  Load({"One", ";PAUSE", "Two"});
  // Any key ends a forced pause, not just the space bar.
  Far().Answer(kPausePrompt, "x");
  Far().Answer(kPrompt, "\r");
  Show();
  const std::string out = Output();
  EXPECT_TRUE(InOrder(out, {"One\r\n", kPausePrompt, "Two\r\n", kPrompt}));
  EXPECT_EQ(out.find(";PAUSE"), std::string::npos);
}

struct HangUpCase {
  const char* special_acs;
  bool single_item;
  bool hangs_up;
};

void PrintTo(const HangUpCase& c, std::ostream* os) {
  *os << "special " << c.special_acs << (c.single_item ? ", single item" : "");
}

class HangUpTest : public ItemTest, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(HangUpTest, OnlyASpecialReaderOutsideSingleItemModeIsHungUp) {
  NewsConfig.SpecialAcs = GetParam().special_acs;
  // Set directly because ShowItem, unlike ShowItemAt, leaves this mode as it finds it.
  ItemRenderer.SingleItem = GetParam().single_item;
  Load({"Bye", ";HANGUP", "Still here"});
  Far().Answer(kPrompt, "\r");
  // When the caller is hung up the prompt never comes, so the queued Enter stays unused.
  const int code = Show(!GetParam().hangs_up);
  const std::string out = Output();
  EXPECT_EQ(out.find(";HANGUP"), std::string::npos);
  if (GetParam().hangs_up) {
    // HangUp leaves through CloseAndExit, so the run ends with an exit code instead of returning.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(InOrder(out, {"Bye\r\n", "Hanging up ...\r\n"}));
    EXPECT_EQ(out.find("Still here"), std::string::npos);
  } else {
    EXPECT_EQ(code, -1);
    EXPECT_EQ(out.find("Hanging up"), std::string::npos);
    EXPECT_TRUE(InOrder(out, {"Bye\r\n", "Still here\r\n", kPrompt}));
  }
}

// The fixture's reader meets S50 but not S255. In the third case the reader qualifies, yet
// single-item mode turns the code off; the line itself stays hidden in all three.
INSTANTIATE_TEST_SUITE_P(Cases, HangUpTest,
                         ::testing::Values(HangUpCase{"S50", false, true},
                                           HangUpCase{"S255", false, false},
                                           HangUpCase{"S50", true, false}));

TEST_F(ItemTest, DisplayLineShowsItsFileAndTakesTheNextLineAlong) {
  WriteFile("FIRST.TXT", "From the first file");
  WriteFile("SECOND.TXT", "From the second file");
  // With this condition met, a ";HANGUP" line that was acted on would end the run, so reaching
  // "End" proves it was passed over.
  NewsConfig.SpecialAcs = "S50";
  Load({";DISPLAY FIRST.TXT", ";DISPLAY SECOND.TXT", ";DISPLAY FIRST.TXT", ";HANGUP", "End"});
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  const std::string out = Output();
  EXPECT_EQ(Count(out, "From the first file"), 2u);
  EXPECT_EQ(out.find("second file"), std::string::npos);
  EXPECT_EQ(out.find(";DISPLAY"), std::string::npos);
  EXPECT_EQ(out.find("Hanging up"), std::string::npos);
  EXPECT_TRUE(InOrder(out, {"From the first file", "From the first file", "End\r\n"}));
}

TEST_F(ItemTest, SpaceBarAbortsAnAbortableItem) {
  Load({"One", ";PAUSE", "Two", "Three"});
  NewsItem.Abortable = true;
  // The waiting key is checked in the same round as the ";PAUSE" line, after its prompt, so the
  // item stops before "Two".
  Far().Answer(kPausePrompt, "x ");  // x ends the pause, the blank is waiting
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  const std::string out = Output();
  EXPECT_TRUE(InOrder(out, {"One\r\n", kPausePrompt, "Aborted.\r\n", kPrompt}));
  EXPECT_EQ(out.find("Two"), std::string::npos);
  EXPECT_FALSE(ItemRenderer.Aborted);  // cleared before the prompt
}

TEST_F(ItemTest, OtherKeysDoNotStopTheItem) {
  Load({"One", ";PAUSE", "Two", "Three"});
  NewsItem.Abortable = true;
  // The "y" is read and dropped by the abort check, so it does not turn up at the closing prompt.
  Far().Answer(kPausePrompt, "xy");
  Far().Answer(kPrompt, "\r");
  Show();
  EXPECT_TRUE(InOrder(Output(), {"One\r\n", "Two\r\n", "Three\r\n", kPrompt}));
}

TEST_F(ItemTest, QuestionMarkShowsTheHelpFileThenTheItemAgain) {
  WriteFile("BC-READ.HLP", "Reader help text");
  Load({"Body"});
  // "?" does not leave ShowItem: the help file is followed by a forced pause, which needs its own
  // key, and then the item is shown from its header again.
  Far().Answer(kPrompt, "?");
  Far().Answer(kPausePrompt, " ");
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  EXPECT_TRUE(InOrder(Output(), {"Body\r\n", kPrompt, "?\r\n\r\n", "Reader help text", kPausePrompt,
                                 "Item title", "Body\r\n", kPrompt}));
}

TEST_F(ItemTest, ColoursOfThePreviousLineCarryOver) {
  DoorState.Emulation = 1;  // ANSI
  NewsConfig.EditorColor = 0;
  Load({"|12|17Red on blue", "Plain"});
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  // Line 2 starts in the colours line 1 ended with (light red on blue), on
  // the local mirror of the caller.s screen.
  int row = 1;
  while (row <= plat::kScreenRows && plat::ConsoleRowText(row).find("Plain") == std::string::npos)
    ++row;
  // Stops here when no row holds the text; the lookup below would otherwise use a row beyond the
  // screen.
  ASSERT_LE(row, plat::kScreenRows);
  // Console columns count from 1, string positions from 0.
  const int column = static_cast<int>(plat::ConsoleRowText(row).find("Plain")) + 1;
  // The high digit is the background and the low one the foreground: |17 is background 17 - 16 = 1
  // and |12 is foreground 12, giving 0x1C.
  EXPECT_EQ(plat::ConsoleCellAt(column, row).Attr, 0x1C);
}

TEST_F(ItemTest, ExportWritesHeaderAndTextWithoutCodes) {
  Database({reading_test::Item("Exported", "06/20/95")},
           {{"|14Hello [NAME]", ";PAUSE", ";DELAY 5", ";HANGUP", ";FILE /tmp/x.zip",
             ";DISPLAY X.TXT", "End"}});
  const std::string name = path_ + "/OUT.TXT";
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  bool shown = false;
  Run([&] {
    // Lines gather in a buffer, so EndItemExport has to run before the file is read back. It
    // leaves the descriptor open, which is why the test closes it.
    BeginItemExport(fd, name);
    shown = ShowItemAt(0);
    WriteExportLine("--- End of news item #1.");
    EndItemExport();
  });
  close(fd);
  EXPECT_TRUE(shown);
  const std::string rule25(25, '\xC4'), rule51(51, '\xC4');
  // ";PAUSE", ";DELAY" and ";HANGUP" lines are left out of an export, while ";FILE" and ";DISPLAY"
  // lines are kept as plain text and not acted on.
  const std::string expected =
      "Exported\r\n\xDA" + rule25 + "\xC2" + rule51 + " \r\n" +
      "\xB3 Bellcast (v1.10) Release\xF9\xB3\xF9 Written by : Sysop" + std::string(15, ' ') +
      "Date: 06/20/95\r\n"
      "\xB3    \xF9  System News  \xF9   \xF9\xB3\xF9 News Status: (New)  Baud: 38400  "
      "Time: 10:30\r\n"
      "\xC0" +
      rule25 + "\xC1" + rule51 + " \r\n" +
      "Hello John Smith\r\n;FILE /tmp/x.zip\r\n;DISPLAY X.TXT\r\nEnd\r\n"
      "--- End of news item #1.\r\n";
  std::ifstream in(name, std::ios::binary);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Output().find("Hello"), std::string::npos);  // nothing reached the caller
}

TEST_F(ItemTest, ALineCountBeyondTheBufferShowsAtMost200Lines) {
  // Keeps page pauses away: the counter starts at 8 and 200 lines take it no further than 208.
  DoorState.PageLength = 255;
  Load({"Only line"});
  NewsItem.LineCount = 250;  // damaged: more than the 200 lines an item can hold
  Far().Answer(kPrompt, "\r");
  EXPECT_EQ(Show(), -1);
  const std::string out = Output();
  const std::size_t first = out.find("Only line");
  ASSERT_NE(first, std::string::npos);
  // The line itself, 199 empty lines, then the line end before the prompt bar.
  EXPECT_EQ(Count(out.substr(first, out.find(kPrompt) - first), "\r\n"), 201u);
}

TEST_F(ItemTest, SingleItemReachesRecordsBeyond255) {
  std::vector<NewsItemRecord> items;
  std::vector<std::vector<std::string>> texts;
  for (int n = 0; n < 300; ++n) {
    // Titles count from 1 and record positions from 0, so position 299 is "Item 300".
    items.push_back(reading_test::Item("Item " + std::to_string(n + 1), "06/20/95"));
    texts.push_back({"Text of record " + std::to_string(n)});
  }
  Database(items, texts);
  // One Enter for each ShowItemAt call, since each stops at its own prompt.
  Far().Answer(kPrompt, "\r");
  Far().Answer(kPrompt, "\r");
  bool first = false, second = false;
  Run([&] {
    // Position 299 does not fit in a byte; cut to 8 bits it would be 43 and show "Item 44".
    first = ShowItemAt(299);
    second = ShowItemAt(12);  // an earlier record: the pass starts again
  });
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
  EXPECT_TRUE(InOrder(Output(), {"Item 300", "Text of record 299\r\n", "[0/1]", "Item 13",
                                 "Text of record 12\r\n"}));
  // ShowItemAt switches the mode on for its own showing and puts the earlier value back.
  EXPECT_FALSE(ItemRenderer.SingleItem);
}

TEST_F(ItemTest, SingleItemBeyondTheEndShowsNothing) {
  Database({reading_test::Item("Only", "06/20/95")}, {{"x"}});
  // Starts as true so that the check below can pass only if ShowItemAt itself returned false.
  bool shown = true;
  // The only record is at position 0, so reading position 1 fails and the call returns before any
  // prompt; no answers are queued.
  Run([&] { shown = ShowItemAt(1); });
  EXPECT_FALSE(shown);
  EXPECT_EQ(Output().find("Only"), std::string::npos);
}

}  // namespace
