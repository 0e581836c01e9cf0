/*
 * Checks what the common exits leave behind: closed descriptors, the text colour, the closing line
 * and the cleared status row. EndProgram surfaces here as a thrown ProgramEnding, so the test
 * lives on after the "end of the run" and can inspect the shared file and console state.
 */
#include "session/close_and_exit.h"

#include <gtest/gtest.h>

#include <string>

#include "newsdb/news_database.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/board_files.h"
#include "startup/run_program.h"
#include "state/open_files.h"
#include "state/run_state.h"
#include "support/startup_test_board.h"

namespace {

class CommonExit : public ::testing::Test {
 protected:
  StartupTestBoard board_;

  void SetUp() override {
    ResetProgramState();
    ConsoleMayBeDrawn = 0;
    // Set after the reset and before OpenBoardFiles, which uses the mode to decide whether to open
    // the news files.
    CommandLine = {"READ"};
    ModeWord = "READ";
    OpenBoardFiles();
  }
  void TearDown() override { ResetProgramState(); }
};

TEST_F(CommonExit, ShowsTheClosingLineClosesTheFilesAndEndsWithZero) {
  // Without these, the -1 checks below would also pass for files that were never opened.
  ASSERT_NE(OpenFiles.UsersDat, -1);
  ASSERT_NE(NewsDatabase.IndexFd, -1);
  ASSERT_NE(NewsDatabase.TextFd, -1);
  // Any colour but 7 will do, so that the 7 found later must come from the exit.
  plat::ConsoleSetTextColor(12);
  int exit_code = -1;
  try {
    CloseAndExit();
  } catch (const ProgramEnding& ending) {
    exit_code = ending.ExitCode;
  }
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(OpenFiles.RenegadeDat, -1);
  EXPECT_EQ(OpenFiles.UsersDat, -1);
  EXPECT_EQ(OpenFiles.BellcastCfg, -1);
  EXPECT_EQ(NewsDatabase.IndexFd, -1);
  EXPECT_NE(NewsDatabase.TextFd, -1);  // CloseTextFiles closes the text file
  EXPECT_EQ(plat::ConsoleAttr() & 0x0F, 7);

  // An empty line, then the closing line centred: 47 characters from column 17.
  const int row = plat::ConsoleCursorRow() - 1;
  EXPECT_EQ(plat::ConsoleRowText(row).substr(16, 47),
            "\xFE Closing files.  Thanks for choosing Bellcast.");
  EXPECT_EQ(plat::ConsoleRowText(row - 1), std::string(80, ' '));
}

TEST_F(CommonExit, ClearsTheStatusRowFirst) {
  plat::ConsoleSetWindow(1, 1, 80, 24);
  plat::ConsoleGotoXY(1, 1);
  plat::ConsoleSetWindow(1, 25, 80, 25);
  plat::ConsoleWrite("status line");
  // Back to 24 rows, so the bottom of 25 seen afterwards is the work of the exit.
  plat::ConsoleSetWindow(1, 1, 80, 24);
  EXPECT_THROW(CloseAndExit(), ProgramEnding);
  int left = 0, top = 0, right = 0, bottom = 0;
  plat::ConsoleGetWindow(left, top, right, bottom);
  EXPECT_EQ(bottom, 25);
  EXPECT_EQ(plat::ConsoleRowText(25).find("status line"), std::string::npos);
}

TEST_F(CommonExit, CloseTextFilesClosesTheNewsTextFile) {
  plat::ConsoleSetTextColor(12);
  CloseTextFiles();
  EXPECT_EQ(NewsDatabase.TextFd, -1);
  EXPECT_NE(NewsDatabase.IndexFd, -1);
  EXPECT_EQ(plat::ConsoleAttr() & 0x0F, 7);
}

}  // namespace
