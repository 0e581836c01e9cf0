/*
 * Drives VIEW through scripted replies and compares the list lines byte for byte. FourItems makes
 * list numbers differ from record numbers, so picking 2 must open record 4. Further tests vary the
 * top of the list by switches, give replies that are out of range, shorten the index while the
 * list is on screen, and run with nothing readable or nothing stored. Every script that reaches
 * the prompt ends with Q, since the mode would otherwise go on asking.
 */
#include "reading/view_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/reading_test_fixture.h"

namespace {

using reading_test::Count;
using reading_test::InOrder;
using reading_test::Item;
using reading_test::ReadingTest;

constexpr const char* kSelect = "Select news item?";
constexpr const char* kTitleLine = "BELLCAST (v1.21) Beta-01 - View Mode";
constexpr const char* kColumnTitles = " Item #  News Title            Author";

std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class ViewTest : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    // The switches are read from CommandLine, so it is set for each test; ViewTop replaces it with
    // its own arguments.
    CommandLine = {"VIEW"};
    ModeWord = "VIEW";
  }
  // Records 1 and 4 are readable, 2 and 3 are not.
  void FourItems() {
    // The title has 25 characters and the access condition 11, one or more beyond their widths of
    // 19 and 10, so both must be cut in the list.
    NewsItemRecord fourth = Item("A title of twenty-five ch", "06/21/95", "S10|S20|S30");
    fourth.Author = "MARGARET ELIZABETH WORTHINGTON";
    Database(
        {Item("First item", "06/20/95"), Item("Hidden one", "06/20/95", "S200"),
         Item("Hidden two", "06/20/95", "S200"), fourth},
        {{"Record one text"}, {"Record two text"}, {"Record three text"}, {"Record four text"}});
  }
};

// The blanks follow from the columns. The number ends in column 5, so 4 blanks lead to column 10.
// The ten characters of the title end in 19, and 12 blanks lead to 32. "Sysop" ends in 36, 21
// blanks lead to 58, and after "S10" 10 more lead to 71.
const std::string kLineOne = "    1" + Blanks(4) + "First item" + Blanks(12) + "Sysop" +
                             Blanks(21) + "S10" + Blanks(10) + "06/20/95\r\n";
// A cut title, an author that pushes the access column right, a "|" shown as it is.
const std::string kLineTwo = "    2" + Blanks(4) + "A title of twenty-f" + Blanks(3) +
                             "Margaret Elizabeth Worthington" + "S10|S20|S3" + "06/21/95\r\n";

TEST_F(ViewTest, ListsReadableItemsAndListNumberTwoShowsRecordFour) {
  FourItems();
  Far().Answer(kSelect, "2\r");
  Far().Answer("[view]", "\r");
  Far().Answer(kSelect, "q\r");
  EXPECT_EQ(Run([] { ViewMode(); }), 0);
  const std::string out = Output();
  // The list shows the cut title, while the opened item must show all 25 characters, so finding
  // the full title after the reply proves that the item itself was displayed.
  EXPECT_TRUE(InOrder(
      out, {kTitleLine, kColumnTitles, kLineOne, kLineTwo, kSelect, "[Q,1-2]: ", "2\r\n\r\n",
            "A title of twenty-five ch", "Record four text\r\n", "[view]", kLineOne, kLineTwo,
            kSelect, "Q\r\n\r\n", "\f", "News view complete.  Returning to Test Board.\r\n"}));
  EXPECT_EQ(out.find("Hidden"), std::string::npos);
  EXPECT_EQ(out.find("Record one text"), std::string::npos);
  // Once at the start and once after the item was read.
  EXPECT_EQ(Count(out, kLineOne), 2u);
}

struct TopCase {
  std::vector<std::string> arguments;
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

void PrintTo(const TopCase& c, std::ostream* os) {
  for (const std::string& a : c.arguments) *os << a << " ";
}

class ViewTop : public ViewTest, public ::testing::WithParamInterface<TopCase> {};

TEST_P(ViewTop, TitleLinesTopFileAndColumnTitles) {
  CommandLine = GetParam().arguments;
  // The switch in the last case says just TOP, so the display also has to find the .ASC extension
  // by itself.
  WriteFile("TOP.ASC", "Our own top screen");
  FourItems();
  Far().Answer(kSelect, "Q\r");
  EXPECT_EQ(Run([] { ViewMode(); }), 0);
  const std::string out = Output();
  for (const std::string& text : GetParam().present)
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  for (const std::string& text : GetParam().absent)
    EXPECT_EQ(out.find(text), std::string::npos) << text;
}

// The output is in code page 437, where the "─" glyph is the single byte C4.
const std::string kRule(79, '\xC4');

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewTop,
    ::testing::Values(
        TopCase{{"VIEW"}, {kTitleLine, kColumnTitles}, {"Our own top screen"}},
        // /R: the "─" rule follows the title lines directly.
        TopCase{
            {"VIEW", "/R"}, {kTitleLine, "\r\n\r\n" + kRule + "\r\n" + kLineOne}, {kColumnTitles}},
        TopCase{{"VIEW", "/I:TOP"}, {"Our own top screen", kColumnTitles}, {kTitleLine}}));

TEST_F(ViewTest, AnythingButANumberInRangeAsksAgain) {
  FourItems();
  // Two items are listed, so 0 and 3 lie just outside the range; an empty line and a letter give
  // no usable number.
  for (const char* answer : {"0\r", "3\r", "\r", "x\r"}) Far().Answer(kSelect, answer);
  Far().Answer(kSelect, "?\r");
  Far().Answer(kSelect, "q\r");
  EXPECT_EQ(Run([] { ViewMode(); }), 0);
  const std::string out = Output();
  // Four refused replies, the "?" and the final Q each answer one prompt.
  EXPECT_EQ(Count(out, kSelect), 6u);
  EXPECT_EQ(Count(out, kLineOne), 2u);  // drawn again only for "?"
  EXPECT_EQ(out.find("Record"), std::string::npos);
}

TEST_F(ViewTest, AnItemGoneSinceTheListWasDrawnIsInvalid) {
  FourItems();
  // An index record takes 154 bytes, so cutting the file to that length leaves record 1 alone, and
  // list number 2 no longer has a position.
  const std::string index = path_ + "/BELLCAST.IDX";
  // Before the caller picks, the index loses all but its first record.
  Far().Answer(kSelect, "2\r", [index] { ASSERT_EQ(truncate(index.c_str(), 154), 0); });
  // The message is followed by a pause, which needs its own reply before the list returns.
  Far().Answer(reading_test::kPausePrompt, " ");
  Far().Answer(kSelect, "q\r");
  EXPECT_EQ(Run([] { ViewMode(); }), 0);
  const std::string out = Output();
  // The second prompt offers 1-1, which shows that the list was counted anew after the failed
  // pick.
  EXPECT_TRUE(InOrder(out, {kLineTwo, "2\r\n\r\n", "Invalid news item.\r\n",
                            reading_test::kPausePrompt, kLineOne, "[Q,1-1]: ", "Q\r\n"}));
  EXPECT_EQ(out.find("Record four text"), std::string::npos);
}

TEST_F(ViewTest, NothingReadableIsSaid) {
  Database({Item("Hidden", "06/20/95", "S200")}, {{"x"}});
  // The number 1 is refused here because nothing is listed, and the prompt must come back.
  Far().Answer(kSelect, "1\r");
  Far().Answer(kSelect, "q\r");
  EXPECT_EQ(Run([] { ViewMode(); }), 0);
  const std::string out = Output();
  EXPECT_TRUE(InOrder(out, {"    No news items presently available for your reading ...\r\n",
                            "[Q,0-0]: ", "1\r\n\r\n", kSelect, "News view complete."}));
  EXPECT_EQ(out.find("Hidden"), std::string::npos);
}

TEST_F(ViewTest, AnEmptyDatabaseGivesTheFirstClosingString) {
  Database({}, {});
  EXPECT_EQ(Run([] { ViewMode(); }), 0);
  // No list and no prompt are expected, so no reply is queued.
  EXPECT_EQ(Output(), std::string("\f■ There are currently no available news items.\r\n"_cp));
}

}  // namespace
