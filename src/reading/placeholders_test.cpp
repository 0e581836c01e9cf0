/*
 * Checks both expansions against the caller, item and door state that ReadingTest provides, with
 * single fields changed where a case needs it. Two parameterized suites hold text and expected
 * result pairs. The separate tests cover day comparison, inserted values that look like codes,
 * one-word names and the fresh read of the user file.
 */
#include "reading/placeholders.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "state/open_files.h"
#include "support/reading_test_fixture.h"

namespace {

using reading_test::ReadingTest;

struct CodeCase {
  std::string text;
  std::string expected;
};

// googletest finds this through the namespace of CodeCase and names a failing case by its input
// text instead of dumping the struct's bytes.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class HeaderCodes : public ReadingTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(HeaderCodes, ReplaceAndOverwrite) {
  NewsItem = reading_test::Item("Hi there", "06/20/95");
  // Sixteen characters long, which the @LB case relies on: of its 18 blanks, 2 remain.
  NewsItem.Author = "JOHN SMITH-JONES";
  EXPECT_EQ(ExpandHeaderCodes(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderCodes,
    ::testing::Values(
        // The appended blank is overwritten by the value.
        CodeCase{"|15@NT", "|15Hi there"},
        // A value overwrites as many characters as it has behind it.
        CodeCase{"@LB" + std::string(18, ' ') + "|07Date", "John Smith-Jones  |07Date "},
        CodeCase{"@PO and on", "06/20/95"}, CodeCase{"@TL|07 rest", "10:30est "},
        CodeCase{"Baud @BD      |", "Baud 38400 | "},
        // @ST is put in without overwriting.
        CodeCase{"(@ST)", "(New) "},
        // The overwrite may take a code that follows too closely.
        CodeCase{"@UN@UH", "John Smith"}, CodeCase{"@UH", "The Tester"},
        // Lower case and unknown codes stay.
        CodeCase{"@nt @XY @", "@nt @XY @ "}));

// By that count 01/01/96 lies 6 below 12/31/95 (365 - 11 * 31 - 30), hence "Old" although it is a
// day later.
TEST_F(ReadingTest, HeaderStatusComparesDayNumbers) {
  const struct {
    const char* last_call;
    const char* posted;
    const char* status;
  } cases[] = {{"06/15/95", "06/14/95", "(Old) "},
               {"06/15/95", "06/15/95", "(New) "},
               {"06/15/95", "01/01/96", "(New) "},
               // Day numbers count a year as 365 and a month as 31 days.
               {"12/31/95", "01/01/96", "(Old) "}};
  for (const auto& c : cases) {
    DoorState.LastCallDate = c.last_call;
    NewsItem.PostDate = c.posted;
    EXPECT_EQ(ExpandHeaderCodes("(@ST)"), c.status) << c.last_call << " " << c.posted;
  }
}

// The title holds its own code, so a scan that resumed at the start of the value would replace it
// again without end.
TEST_F(ReadingTest, AValueIsNotScannedForCodesAgain) {
  NewsItem.Title = "@NT@NT";
  EXPECT_EQ(ExpandHeaderCodes("@NT"), "@NT@NT");
}

class Placeholders : public ReadingTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(Placeholders, AreFilledForTheCaller) {
  // One second short of an hour: the division drops the rest, giving 59 and not 60.
  DoorState.SecondsLeft = 3599;
  DoorState.Environment = "Linux v6.1";
  EXPECT_EQ(ExpandPlaceholders(GetParam().text), GetParam().expected);
}

// In the last case 250 characters and the 10 of "John Smith" make 260, so the cut leaves "John "
// with its blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placeholders,
    ::testing::Values(CodeCase{"Hi [FIRST] [LAST] ([HANDLE], [NAME])",
                               "Hi John Smith (The Tester, John Smith)"},
                      CodeCase{"[TIMELEFT] min, [BAUD] bps, call [CALLS], node [NODE], [ENV]",
                               "59 min, 38400 bps, call 12, node 3, Linux v6.1"},
                      CodeCase{"[name] [Handle] [NAME", "[name] [Handle] [NAME"},
                      CodeCase{"[[NAME]][NAME]", "[John Smith]John Smith"},
                      // The filled line is cut at 255 characters.
                      CodeCase{std::string(250, 'x') + "[NAME]", std::string(250, 'x') + "John "}));

TEST_F(ReadingTest, ANameWithoutBlankIsAllFirstName) {
  // Set in memory only, so the test holds only while ReadUserRecord leaves RenegadeUser as it is.
  RenegadeUser.RealName = "ZORRO";
  EXPECT_EQ(ExpandPlaceholders("<[FIRST]|[LAST]>"), "<Zorro|>");
}

TEST_F(ReadingTest, InsertedTextIsNotScannedAgain) {
  DoorState.Environment = "[NODE][ENV]";
  EXPECT_EQ(ExpandPlaceholders("[ENV]"), "[NODE][ENV]");
}

TEST_F(ReadingTest, TheCallersRecordIsReadAgainFromTheUserFile) {
  // Opened before the new names are written, so the expansion must read the record through a
  // descriptor that is already open.
  OpenFiles.UsersDat = open((path_ + "/USERS.DAT").c_str(), O_RDONLY);
  ASSERT_GE(OpenFiles.UsersDat, 0);
  WriteUsers("MARY NEWNAME", "MARY");
  EXPECT_EQ(ExpandPlaceholders("Hello [NAME]!"), "Hello Mary Newname!");
  // The record keeps the file's upper case; only the inserted value is recased.
  EXPECT_EQ(RenegadeUser.RealName, "MARY NEWNAME");
}

}  // namespace
