// The reader's line codes through the real binary, for a remote caller on a
// socket (the telnet path): a ";PAUSE" line stops for a key, ";HANGUP" ends the
// call for a reader who passes the special access condition, and "R" at the
// end-of-item prompt shows the item again.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

constexpr char kPausePrompt[] = "[Pause] Press any key";

class ReaderCodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }

  // Posts one item with ADD from the given lines (CR LF each).
  void Post(const std::string& title, const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, text, {"/T:\"" + title + "\""}));
  }

  // A remote caller on the socket path whose last call makes every item new.
  RunOptions Read(int user_number, int security) {
    e2e::DoorSysCaller caller;
    caller.UserNumber = user_number;
    caller.Security = security;
    caller.LastCallDate = "01/01/00";  // the year 2000: before the items posted today
    board_.WriteDoorSys(caller);
    return e2e::CallerRun(board_, {"READ"}, Channel::Socket);
  }

  e2e::TempBoard board_;
};

TEST_F(ReaderCodesTest, PauseWaitsAndHangUpEndsTheCallForTheSysop) {
  ASSERT_NO_FATAL_FAILURE(Post(
      "Goodbye", "Before the pause\r\n;PAUSE\r\nAfter the pause\r\n;HANGUP\r\nNever shown\r\n"));
  Session run(Read(1, 255));                   // user 1 passes the default special condition (s255)
  ASSERT_TRUE(run.WaitForText(kPausePrompt));  // the forced pause after the banner
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Before the pause"));
  ASSERT_TRUE(run.WaitForQuiet());
  EXPECT_EQ(run.Output().find("After the pause"), std::string::npos) << run.Transcript();
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Hanging up ..."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_NE(run.Output().find("After the pause"), std::string::npos);
  EXPECT_EQ(run.Output().find("Never shown"), std::string::npos) << run.Transcript();
  EXPECT_EQ(run.Output().find(";HANGUP"), std::string::npos);
}

TEST_F(ReaderCodesTest, RShowsTheItemAgainThenEnterGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Post("Twice", "Read me twice\r\n"));
  Session run(Read(2, 50));
  ASSERT_TRUE(run.WaitForText(kPausePrompt));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  ASSERT_TRUE(run.WaitForQuiet());
  ASSERT_TRUE(run.SendAndSettle("r"));
  EXPECT_EQ(e2e::CountOccurrences(run.Output(), "Read me twice"), 2u) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("News reading complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
