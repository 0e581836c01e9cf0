// An unexpected file error at the local console: the run ends with the error
// number and one stderr line, and the terminal gets back the mode it had.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "support/e2e_harness.h"

namespace {

using e2e::RunOptions;
using e2e::Session;

TEST(FatalErrorTest, TheConsoleGetsItsModeBackAfterAFatalError) {
  for (const char* file : {"SCHEME.DAT", "STRING.DAT"}) {
    SCOPED_TRACE(file);
    e2e::TempBoard board;
    ASSERT_TRUE(board.HasSample()) << board.SampleError();
    board.Remove(file);
    RunOptions o;
    o.args = {"HELP", "READ"};
    o.cwd = board.Path();
    Session run(o);
    // The console starts in the terminal's own line mode and is switched to raw
    // keys for the run.
    ASSERT_NE(run.InitialMode().c_lflag & ICANON, 0u);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 2) << run.Transcript();
    EXPECT_NE(run.Stderr().find(file), std::string::npos) << run.Transcript();
    termios after{};
    ASSERT_TRUE(run.CurrentMode(&after));
    EXPECT_EQ(after.c_lflag, run.InitialMode().c_lflag) << run.Transcript();
    EXPECT_EQ(after.c_iflag, run.InitialMode().c_iflag);
    EXPECT_EQ(after.c_oflag, run.InitialMode().c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], run.InitialMode().c_cc[VMIN]);
  }
}

}  // namespace
