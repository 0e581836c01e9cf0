// POST: a caller writes a news item with the line editor, remotely over a
// socket and at the local console, and the item lands in the news files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// One 154-byte index record, as its fields.
struct IndexRecord {
  std::string Title, Author, PostDate, PostTime, ReadAcs;
  int SpecialAccess, PauseSeconds, LineCount, Abortable, EveryTime, Deleted, DeletionDays;
  int FirstLine, StoredLines;
};

std::string Field(const std::string& bytes, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(bytes[at]), max);
  return bytes.substr(at + 1, length);
}

std::vector<IndexRecord> Records(const std::string& index) {
  std::vector<IndexRecord> out;
  for (std::size_t at = 0; at + 154 <= index.size(); at += 154) {
    const std::string r = index.substr(at, 154);
    auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<uint8_t>(r[i])); };
    out.push_back({Field(r, 0, 60), Field(r, 61, 36), Field(r, 98, 8), Field(r, 107, 5),
                   Field(r, 113, 30), byte(144), byte(145), byte(146), byte(147), byte(148),
                   byte(149), byte(150), byte(151) | byte(152) << 8, byte(153)});
  }
  return out;
}

class PostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  // A remote caller on a socket, under faketime's clock.
  RunOptions Remote(std::vector<std::string> args, int security = 255) {
    e2e::DoorSysCaller caller;
    caller.Name = "Joe Caller";
    caller.Security = security;
    board_.WriteDoorSys(caller);
    RunOptions o;
    o.binary = "/usr/bin/faketime";
    o.args = {"1996-03-07 09:05:00", e2e::BinaryPath(), "POST"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.cwd = board_.Path();
    o.channel = Channel::Socket;
    o.remote_caller = true;
    o.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
    return o;
  }
  // Answers the six option prompts: title, access, days, pause, abortable, every time.
  static void AnswerOptions(Session& run, const std::string& title) {
    ASSERT_TRUE(run.WaitForText("Enter the title of this news article"));
    run.Send(title + "\r");
    ASSERT_TRUE(run.WaitForText("Enter the ACS settings"));
    run.Send("50\r");
    ASSERT_TRUE(run.WaitForText("How many days before deletion"));
    run.Send("10\r");
    ASSERT_TRUE(run.WaitForText("Enter the pause time in seconds"));
    run.Send("\r");
    ASSERT_TRUE(run.WaitForText("Allow this news item to be aborted?"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Display news item during every logon?"));
    run.Send("n");
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  }
  e2e::TempBoard board_;
};

TEST_F(PostTest, ARemoteCallerPostsAnItemThatLandsInBothFiles) {
  Session run(Remote({}));
  AnswerOptions(run, "Weekly news");
  run.Send("Hello |14world\r");
  run.Send("Second line\r");
  run.Send("/");
  ASSERT_TRUE(run.WaitForText("News Command"));
  run.Send("s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Would you like to post another news item?"));
  EXPECT_TRUE(run.Term().Contains("News item added.  Closing database.")) << run.Transcript();
  run.Send("n");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "Hello |14world\r\nSecond line\r\n");
  const std::vector<IndexRecord> records = Records(board_.ReadFile("BELLCAST.IDX"));
  ASSERT_EQ(records.size(), 1u);
  const IndexRecord& r = records[0];
  EXPECT_EQ(r.Title, "Weekly news");
  EXPECT_EQ(r.Author, "Joe Caller");
  EXPECT_EQ(r.PostDate, "03/07/96");
  EXPECT_EQ(r.PostTime, "09:05");
  EXPECT_EQ(r.ReadAcs, "s50");
  EXPECT_EQ(r.SpecialAccess, 1);
  EXPECT_EQ(r.PauseSeconds, 5);
  EXPECT_EQ(r.LineCount, 2);
  EXPECT_EQ(r.Abortable, 1);
  EXPECT_EQ(r.EveryTime, 0);
  EXPECT_EQ(r.Deleted, 0);
  EXPECT_EQ(r.DeletionDays, 10);
  EXPECT_EQ(r.FirstLine, 0);
  EXPECT_EQ(r.StoredLines, 2);
}

}  // namespace
