// Local use at the sysop's console: /N with a user number, the refusals of the
// local set-up, and a VIEW driven from the local keyboard on a real pty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// Each test gets its own temporary board, filled with the sample files and a configuration, so
// nothing posted in one test can reach another. SetUp must succeed first, because the binary runs
// with that folder as its working directory.
class LocalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  RunOptions Local(std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.cwd = board_.Path();
    return o;
  }
  // Runs ADD to its end, so the item is already in the news files when the test starts its own
  // session. The quotes keep a title with a space together: Local item is passed as /T:"Local
  // item".
  void Post(const std::string& title, const std::string& text) {
    board_.WriteFile("item.txt", text + "\r\n");
    RunOptions o = Local({"ADD", "item.txt", "/T:\"" + title + "\""});
    o.channel = Channel::Pipe;
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
  }
  e2e::TempBoard board_;
};

TEST_F(LocalConsoleTest, SlashNWithoutAUserNumberShowsTheTwoLines) {
  for (const char* mode : {"READ", "VIEW", "POST"}) {
    SCOPED_TRACE(mode);
    Session run(Local({mode, "/N"}));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(e2e::RowsShow(
        run.Term(), 7,
        {"|07   The |15/n|07 parameter requires a user number specification.  You can",
         "|07   do this by typing : |15 Bellcast [mode] /n /#:1 |07 for user #1.", ""}));
  }
}

// Relies on the sample user file having fewer than 99 users. A refusal still closes down normally,
// hence the exit code 0.
TEST_F(LocalConsoleTest, AUserNumberBeyondTheUserFileIsRefused) {
  Session run(Local({"READ", "/N", "/#:99"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 7,
                            {"|15   Error:  |07User does not exist.  |07Please try again...", "",
                             "|CL|09■ |11Closing files.  Thanks for choosing Bellcast.|07"}));
}

TEST_F(LocalConsoleTest, ViewFromTheLocalKeyboard) {
  ASSERT_NO_FATAL_FAILURE(Post("Local item", "Read at the console."));
  Session run(Local({"VIEW", "/N", "/#:1"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  // The prompt's text can arrive before the rest of the screen is drawn, so the status row is
  // compared after the output has settled.
  ASSERT_TRUE(run.WaitForQuiet(Ms{200}));
  // The sysop's own status line: name in proper case, a local connection.
  EXPECT_TRUE(e2e::RowShows(run.Term(), 25,
                            "|17|15 BELLCAST (v1.21) ß.01|09  |07Samuel Sample|08" +
                                std::string(24, ' ') + "|10 LOCAL|08  |02 N#1|08   |11DOS"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  EXPECT_TRUE(run.Term().Contains("Local item")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("[Q,1-1]:")) << run.Transcript();
  run.Send("1");
  // Waits for the digit to be echoed after the prompt, which shows that the choice is taken when
  // Enter follows and not at the key itself.
  ASSERT_TRUE(run.WaitForText("[Q,1-1]: 1"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("[view]"));
  EXPECT_TRUE(run.Term().Contains("Read at the console.")) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  run.Send("q\r");
  ASSERT_TRUE(run.WaitForText("News view complete."));
  ASSERT_TRUE(run.WaitForText("Closing files.  Thanks for choosing Bellcast."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // The console is left in the mode it had.
  termios after{};
  // Read after the exit, so it shows what the program restored. The local and input flags are
  // compared with those from before the run.
  ASSERT_TRUE(run.CurrentMode(&after));
  EXPECT_EQ(after.c_lflag, run.InitialMode().c_lflag);
  EXPECT_EQ(after.c_iflag, run.InitialMode().c_iflag);
}

}  // namespace
