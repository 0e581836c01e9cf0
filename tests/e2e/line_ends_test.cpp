// Line ends typed by a caller and line ends inside a posted text: LF alone is
// Enter and CR LF is one Enter at every prompt and in the line editor, and no
// stored line holds a CR, LF or NUL, whatever path wrote it, so the text file's
// line count stays the index's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// Byte `at` of index record `record`.
int IndexByte(const std::string& index, std::size_t record, std::size_t at) {
  return static_cast<uint8_t>(index.at(record * 154 + at));
}
constexpr std::size_t kLineCount = 146, kAbortable = 147, kEveryTime = 148;

class LineEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  e2e::TempBoard board_;
};

// A caller whose terminal sends LF, or CR LF, for Enter, on a tty (the bytes as
// sent) and on a socket (through the telnet filter): every answer is taken
// once, and the text is stored as the lines typed. A NUL typed inside a line
// (or the scan code of a cursor key) is not stored.
TEST_F(LineEndsTest, LineFeedsTypedByACallerAreEnter) {
  for (const Channel channel : {Channel::Pty, Channel::Socket}) {
    SCOPED_TRACE(channel == Channel::Pty ? "pty" : "socket");
    board_.Remove("BELLCAST.IDX");
    board_.Remove("BELLCAST.DAT");
    e2e::DoorSysCaller caller;
    caller.Security = 255;
    board_.WriteDoorSys(caller);
    RunOptions o = e2e::CallerRun(board_, {"POST"}, channel);
    Session run(o);
    ASSERT_TRUE(run.WaitForText("Enter the title of this news article"));
    run.Send("Weekly news\n");
    ASSERT_TRUE(run.WaitForText("Enter the ACS settings"));
    run.Send("50\r\n");
    ASSERT_TRUE(run.WaitForText("How many days before deletion"));
    run.Send("10\n");
    ASSERT_TRUE(run.WaitForText("Enter the pause time in seconds"));
    run.Send("\r\n");  // the default; a second Enter would answer the next question
    ASSERT_TRUE(run.WaitForText("Allow this news item to be aborted?"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Display news item during every logon?"));
    run.Send("n");
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
    const char typed[] = "o\0ne\ntwo\r\nthr\x1b[Aee\n";
    run.Send(std::string(typed, sizeof typed - 1));
    run.Send("/");
    ASSERT_TRUE(run.WaitForText("News Command"));
    run.Send("s");
    ASSERT_TRUE(run.WaitForText("Save this news message?"));
    run.Send("\n");
    ASSERT_TRUE(run.WaitForText("Would you like to post another news item?"));
    run.Send("n");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "one\r\ntwo\r\nthree\r\n") << run.Transcript();
    const std::string index = board_.ReadFile("BELLCAST.IDX");
    ASSERT_EQ(index.size(), 154u) << run.Transcript();
    EXPECT_EQ(index.substr(1, 11), "Weekly news");
    EXPECT_EQ(IndexByte(index, 0, kLineCount), 3);
    EXPECT_EQ(IndexByte(index, 0, kAbortable), 1);
    EXPECT_EQ(IndexByte(index, 0, kEveryTime), 0);
  }
}

// A text posted with ADD that holds a NUL and a lone CR inside its lines is
// stored without them, one stored line per line of the file; the next ADD
// finds the database sound and keeps every line of it.
TEST_F(LineEndsTest, NoStoredLineHoldsACrLfOrNul) {
  const char text[] = "one\0two\r\nthree\rfour\r\nfive\n";
  ASSERT_NO_FATAL_FAILURE(
      e2e::PostWithAdd(board_, std::string(text, sizeof text - 1), {"/T:First"}));
  ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, "six\r\n", {"/T:Second"}));
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "onetwo\r\nthreefour\r\nfive\r\nsix\r\n");
  const std::string index = board_.ReadFile("BELLCAST.IDX");
  ASSERT_EQ(index.size(), 2 * 154u);
  EXPECT_EQ(IndexByte(index, 0, kLineCount), 3);
  EXPECT_EQ(IndexByte(index, 1, kLineCount), 1);
}

}  // namespace
