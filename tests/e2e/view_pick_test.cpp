// VIEW through the real binary for a remote caller: only the items the caller
// may read are listed and numbered, each field in its column, and a list
// number picks the matching record (list number 2 is record 4 when records 2
// and 3 are forbidden).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

struct Item {
  const char* title;
  const char* acs;
  const char* text;
};

// Joe (security level 50) may read records 1 and 4 only.
const std::vector<Item> kItems = {
    {"ABCDEFGHIJKLMNOPQRSTUVWXY", "s10", "Text of the first record."},
    {"Forbidden two", "s255", "Text of the second record."},
    {"Forbidden three", "s100", "Text of the third record."},
    {"Fourth record", "s50", "Text of the fourth record."},
};

class ViewPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    for (const Item& item : kItems) {
      ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(
          board_, std::string(item.text) + "\r\n",
          {"/T:\"" + std::string(item.title) + "\"", "/S:" + std::string(item.acs)}));
    }
  }
  e2e::TempBoard board_;
};

TEST_F(ViewPickTest, ListNumberTwoShowsTheFourthRecord) {
  e2e::DoorSysCaller joe;
  joe.Name = "Joe Caller";
  joe.UserNumber = 2;
  joe.Security = 50;
  board_.WriteDoorSys(joe);
  Session run(e2e::CallerRun(board_, {"VIEW"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Select news item?"));

  // Columns: number right-aligned in 1-5, title from 10 (19 characters at
  // most), author from 32, access condition from 58, date from 71.
  struct Listed {
    const char* number;
    const char* shown_title;
    const char* acs;
  };
  const Listed listed[] = {{"1", "ABCDEFGHIJKLMNOPQRS", "S10"}, {"2", "Fourth record", "S50"}};
  for (const Listed& l : listed) {
    SCOPED_TRACE(l.shown_title);
    int column = 0, row = 0;
    ASSERT_TRUE(run.Term().Find(l.shown_title, &column, &row)) << run.Transcript();
    EXPECT_EQ(column, 10);
    const std::string line = run.Term().Row(row);
    EXPECT_EQ(line.substr(0, 9), std::string("    ") + l.number + "    ") << line;
    EXPECT_EQ(line.substr(9, 22),
              std::string(l.shown_title) + std::string(22 - std::string(l.shown_title).size(), ' '))
        << line;
    EXPECT_EQ(line.substr(31, 13), "Samuel Sample") << line;
    EXPECT_EQ(line.substr(57, 3), l.acs) << line;
    // The date, mm/dd/yy, fills columns 71 to 78.
    ASSERT_EQ(line.size(), 78u) << line;
    EXPECT_EQ(line[72], '/') << line;
    EXPECT_EQ(line[75], '/') << line;
  }
  EXPECT_FALSE(run.Term().Contains("ABCDEFGHIJKLMNOPQRST")) << "the title is cut to 19";
  EXPECT_FALSE(run.Term().Contains("Forbidden")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("[Q,1-2]:")) << run.Transcript();

  // A number beyond the list asks again; 2 shows the fourth record.
  run.Send("3\r");
  ASSERT_TRUE(run.WaitForQuiet());
  EXPECT_EQ(run.Output().find("Text of the"), std::string::npos) << run.Transcript();
  run.Send("2\r");
  ASSERT_TRUE(run.WaitForText("[view]"));
  EXPECT_TRUE(run.Term().Contains("Text of the fourth record.")) << run.Transcript();
  for (const char* never : {"Text of the first", "Text of the second", "Text of the third"})
    EXPECT_EQ(run.Output().find(never), std::string::npos) << never << "\n" << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  run.Send("q\r");
  ASSERT_TRUE(run.WaitForText("News view complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
