// PACK and the /Z quick pack through the real binary, with faketime's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// Size of one index record and the offsets of two of its fields, counted from the start of the
// record. The first-line field takes two bytes, the low one first.
constexpr size_t kItemSize = 154;
constexpr size_t kDeletedOffset = 149;
constexpr size_t kFirstLineOffset = 151;

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    // Record 0 expires on 01/09/96 (7 days after 01/01/96), record 1 never
    // expires, record 2 is marked deleted, record 3 is still young.
    ASSERT_NO_FATAL_FAILURE(Post("1996-01-01 10:00:00", "Expiring", "/K:7", "a1\r\na2\r\n"));
    ASSERT_NO_FATAL_FAILURE(Post("1996-01-01 10:00:00", "Kept forever", "/K:0", "b1\r\n"));
    ASSERT_NO_FATAL_FAILURE(Post("1996-01-02 10:00:00", "Marked", "/K:7", "c1\r\nc2\r\nc3\r\n"));
    ASSERT_NO_FATAL_FAILURE(Post("1996-01-05 10:00:00", "Young", "/K:7", "d1\r\nd2\r\n"));
    std::string index = board_.ReadFile("BELLCAST.IDX");
    ASSERT_EQ(index.size(), 4 * kItemSize);
    // Sets the flag directly in the file, at byte 2 * 154 + 149 = 457. The size check above keeps
    // this write inside the third record.
    index[2 * kItemSize + kDeletedOffset] = 1;
    board_.WriteFile("BELLCAST.IDX", index);
  }
  RunOptions At(const char* when, std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.cwd = board_.Path();
    e2e::RunUnderFaketime(o, when);
    return o;
  }
  void Post(const char* when, const std::string& title, const char* days, const char* text) {
    board_.WriteFile("item.txt", text);
    RunOptions o = At(when, {"ADD", "item.txt", "/T:\"" + title + "\"", days});
    o.channel = Channel::Pipe;
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
  }
  // A title is stored as a length byte followed by its characters. The cast keeps a length above
  // 127 from turning negative, and a partial record at the end is left out.
  std::vector<std::string> Titles() const {
    const std::string index = board_.ReadFile("BELLCAST.IDX");
    std::vector<std::string> titles;
    for (size_t at = 0; at + kItemSize <= index.size(); at += kItemSize)
      titles.push_back(index.substr(at + 1, static_cast<unsigned char>(index[at])));
    return titles;
  }
  // Joins the two bytes, low one first: 0x2C and 0x01 give 300. The record must exist in the
  // index.
  int FirstLine(size_t record) const {
    const std::string index = board_.ReadFile("BELLCAST.IDX");
    const size_t at = record * kItemSize + kFirstLineOffset;
    return static_cast<unsigned char>(index[at]) | static_cast<unsigned char>(index[at + 1]) << 8;
  }
  e2e::TempBoard board_;
};

TEST_F(PackTest, PackRemovesExpiredAndDeletedItems) {
  Session run(At("1996-01-09 12:00:00", {"PACK"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // Messages count items from 1, so #1 is record 0 and #3 is record 2. In |111 the colour code is
  // |11 and the last 1 is the item number.
  for (const char* line :
       {"|CL|03Deleting item #|111 |03from database.",
        "|CL|03Deleting item #|113 |03from database.", "|08 ** |15 2|07 items removed."}) {
    int column = 0, row = 0;
    // The row is not fixed, so the visible text is searched for first and the colours are then
    // checked on the row where it was found.
    const std::string visible = e2e::PipeVisible(line);
    ASSERT_TRUE(run.Term().Find(visible, &column, &row)) << visible << "\n" << run.Transcript();
    EXPECT_TRUE(e2e::RowShows(run.Term(), row, line));
  }
  EXPECT_TRUE(run.Term().Contains("Closing files; Thanks for choosing Bellcast."))
      << run.Transcript();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Kept forever", "Young"}));
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "b1\r\nd1\r\nd2\r\n");
  EXPECT_EQ(FirstLine(0), 0);
  EXPECT_EQ(FirstLine(1), 1);
}

TEST_F(PackTest, AnItemLivesThroughItsLastDay) {
  // Seven days after 01/01/96 is 01/08/96, and on that day the item is still kept. Marked would
  // not be due yet either, so it goes because of its flag alone.
  Session run(At("1996-01-08 12:00:00", {"PACK"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Expiring", "Kept forever", "Young"}));
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "a1\r\na2\r\nb1\r\nd1\r\nd2\r\n");
}

TEST_F(PackTest, QuickPackRunsBeforeRead) {
  e2e::DoorSysCaller joe;
  joe.UserNumber = 2;
  joe.LastCallDate = "01/01/96";
  board_.WriteDoorSys(joe);
  RunOptions o = At("1996-01-09 12:00:00", {"READ", "/Z"});
  o.remote_caller = true;
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  // A total of 2 instead of 4 shows that the pack had finished before the items were counted for
  // the caller.
  ASSERT_TRUE(run.WaitForText("[1/2]"));
  EXPECT_TRUE(run.Term().Contains("Kept forever")) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("[2/2]"));
  EXPECT_TRUE(run.Term().Contains("Young")) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Kept forever", "Young"}));
  // The pack's messages are the sysop's: the caller never sees them.
  EXPECT_EQ(run.Output().find("Deleting item"), std::string::npos) << run.Transcript();
}

}  // namespace
