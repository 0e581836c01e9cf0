#include "newsdb/pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/ending.h"
#include "session/pack_mode.h"
#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  for (const auto& item : ReadIndex()) titles.push_back(item.Title);
  return titles;
}

// Seven deletion days posted 01/01/96 (day 35072): kept on 01/08/96 (35079),
// removed on 01/09/96 (35080). Deletion days 0 never expire.
TEST(Pack, ExpiryByDayNumbers) {
  struct Case {
    const char* today;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"01/08/96", {"seven", "forever"}},
      {"01/09/96", {"forever"}},
      {"12/31/99", {"forever"}},
  };
  for (const Case& c : cases) {
    TempFolder folder({"PACK"});
    WriteDatabase({Item("seven", "01/01/96", 7), Item("forever", "01/01/90", 0)},
                  {{"s1", "s2"}, {"f1"}});
    ASSERT_EQ(PackNewsDatabaseOn(c.today), PackOutcome::Packed);
    EXPECT_EQ(Titles(), c.kept) << c.today;
    EXPECT_TRUE(RunsAreContiguous());
  }
}

// Late in a year with days reaching into the next: day numbers decide.
TEST(Pack, TheYearTurnQuirkIsKept) {
  TempFolder folder({"PACK"});
  // 12/31/95 is day 35078, so with 3 days it lasts while today is below 35081:
  // the calendar would drop it on 01/04/96, the day numbers keep it through
  // 01/10/96 (35081) and drop it on 01/11/96 (35082).
  WriteDatabase({Item("late", "12/31/95", 3)}, {{"x"}});
  ASSERT_EQ(PackNewsDatabaseOn("01/10/96"), PackOutcome::Packed);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"late"}));
  ASSERT_EQ(PackNewsDatabaseOn("01/11/96"), PackOutcome::Packed);
  EXPECT_TRUE(Titles().empty());
}

TEST(Pack, DeletedItemsAreDroppedAndTheRestIsContiguousFromLineZero) {
  TempFolder folder({"PACK"});
  WriteDatabase(
      {Item("a", "01/01/96", 0, true), Item("b"), Item("c", "01/01/96", 0, true), Item("d")},
      {NumberedLines("A", 3), NumberedLines("B", 2), NumberedLines("C", 4), NumberedLines("D", 5)});
  ASSERT_EQ(PackOnScreen("01/02/96"), PackOutcome::Packed);
  const auto items = ReadIndex();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Title, "b");
  EXPECT_EQ(items[0].FirstLine, 0);
  EXPECT_EQ(items[1].Title, "d");
  EXPECT_EQ(items[1].FirstLine, 2);
  std::vector<std::string> expected = NumberedLines("B", 2);
  for (const auto& l : NumberedLines("D", 5)) expected.push_back(l);
  EXPECT_EQ(ReadLines(), expected);
  EXPECT_TRUE(RunsAreContiguous());
  const std::string screen = ConsoleText();
  EXPECT_NE(screen.find("Deleting item #1 from database."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Deleting item #3 from database."), std::string::npos) << screen;
  EXPECT_NE(screen.find(" **  2 items removed."), std::string::npos) << screen;
  EXPECT_TRUE(std::filesystem::exists("BELLTMP.DAT"));
  EXPECT_EQ(ReadBytes("BELLTMP.DAT"), "");
  // No temporary file or commit note is left behind.
  EXPECT_FALSE(std::filesystem::exists("BELLCAST.TMP"));
  EXPECT_FALSE(std::filesystem::exists("BCAST.1"));
  EXPECT_FALSE(std::filesystem::exists("BELLCAST.SWP"));
}

TEST(Pack, NothingToRemoveStillRewritesTheSameContent) {
  TempFolder folder({"PACK"});
  WriteDatabase({Item("a"), Item("b")}, {{"a1"}, {"b1", "b2"}});
  const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
  struct stat before {};
  stat("BELLCAST.IDX", &before);
  ASSERT_EQ(PackOnScreen("01/02/96"), PackOutcome::Packed);
  struct stat after {};
  stat("BELLCAST.IDX", &after);
  EXPECT_NE(before.st_ino, after.st_ino);  // rewritten, not left alone
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
  EXPECT_NE(ConsoleText().find("No items removed."), std::string::npos) << ConsoleText();
  EXPECT_NE(ConsoleText().find(" **  0 items removed."), std::string::npos) << ConsoleText();
}

// A run whose text lies elsewhere than the order suggests still gets its own
// lines in the rebuilt file.
TEST(Pack, EveryItemKeepsItsOwnLinesWhenTheRunsAreOutOfOrder) {
  TempFolder folder({"PACK"});
  NewsItemRecord a = Item("a"), b = Item("b");
  a.FirstLine = 2;
  a.StoredLines = a.LineCount = 1;
  b.FirstLine = 0;
  b.StoredLines = b.LineCount = 2;
  std::string index;
  for (const auto& r : {a, b}) {
    const NewsItemBytes bytes = EncodeNewsItem(r);
    index.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  WriteBytes("BELLCAST.IDX", index);
  WriteBytes("BELLCAST.DAT", "b1\r\nb2\r\na1\r\n");
  ASSERT_EQ(PackNewsDatabaseOn("01/02/96"), PackOutcome::Packed);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_TRUE(RunsAreContiguous());
}

TEST(Pack, AMissingIndexChangesNothing) {
  TempFolder folder({"PACK", "/L:nothere"});
  EXPECT_EQ(PackOnScreen("01/02/96"), PackOutcome::NoIndex);
  EXPECT_NE(ConsoleText().find("The specified datafile does not exist. (NOTHERE.IDX)"),
            std::string::npos)
      << ConsoleText();
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

// An index without its text file: the pack cannot read the items' lines, so
// the run ends with the error number; the index is as it was and no scratch
// file is left behind.
TEST(Pack, AMissingTextFileEndsThePackAndLeavesNoScratchFile) {
  TempFolder folder({"PACK"});
  WriteDatabase({Item("a", "01/01/96", 0, true), Item("b")}, {{"a1"}, {"b1", "b2"}});
  std::filesystem::remove("BELLCAST.DAT");
  const std::string index = ReadBytes("BELLCAST.IDX");
  int code = -1;
  try {
    PackNewsDatabaseOn("01/02/96");
  } catch (const ProgramEnding& e) {
    code = e.ExitCode;
  }
  EXPECT_EQ(code, ENOENT);
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BELLCAST.IDX", "BELLCAST.LCK", "BELLTMP.DAT"}));
}

TEST(Pack, QuickPackEndsTheRunWhenTheIndexIsMissing) {
  TempFolder folder({"READ", "/Z"});
  int code = -1;
  try {
    QuickPack();
  } catch (const ProgramEnding& e) {
    code = e.ExitCode;
  }
  EXPECT_EQ(code, 0);
  EXPECT_NE(ConsoleText().find("Closing files.  Thanks for choosing Bellcast."), std::string::npos);
}

}  // namespace
