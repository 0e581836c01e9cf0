/*
 * Calls the mode preludes on a test board with a local connection already open, then checks the
 * run-state flags and the text on the in-memory console. Keys a prelude will wait for are queued
 * beforehand, and an ended run arrives as a ProgramEnding exception.
 */
#include "startup/mode_preludes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/ending.h"
#include "startup/board_files.h"
#include "startup/run_program.h"
#include "state/run_state.h"
#include "support/console_text.h"
#include "support/startup_test_board.h"
#include "terminal/doorkit/doorkit.h"

namespace {

class ModePrelude : public ::testing::Test {
 protected:
  StartupTestBoard board_;

  // Start-up as far as a mode: board files and news files open, a local
  // connection for user 1, the console in memory.
  void Start(const std::string& mode_word, const std::string& argument = "") {
    ResetProgramState();
    ConsoleMayBeDrawn = 0;
    CommandLine = {mode_word};
    if (!argument.empty()) CommandLine.push_back(argument);
    ModeWord = mode_word;
    ModeArgument = argument;
    OpenBoardFiles();
    KitOpen(0, 0, 0, "Samuel Sample", "THE SYSOP", 3600, 1, 0);
  }
  void TearDown() override { ResetProgramState(); }
};

TEST_F(ModePrelude, EditWithAnEmptyDatabaseEndsWithItsNotice) {
  Start("EDIT");
  // Set after Start, which resets the state; the node number becomes the scratch file's extension,
  // here BCAST.3.
  DoorState.Node = 3;
  // Queued before the call because the forced pause waits for a key.
  plat::ConsolePushKeyBytes("\r");  // the pause after the banner
  // Starts at -1 so that a run that never ends is not taken for exit code 0.
  int exit_code = -1;
  try {
    PrepareEditMode();
  } catch (const ProgramEnding& ending) {
    exit_code = ending.ExitCode;
  }
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(ScratchFileName, "BCAST.3");
  // The flag is already set when the empty database is noticed.
  EXPECT_EQ(EditFlag, 1);
  EXPECT_TRUE(ConsoleShows("\xFE Sorry no news items found to edit."));
  EXPECT_TRUE(ConsoleShows("\xFE Closing files.  Thanks for choosing Bellcast."));
}

TEST_F(ModePrelude, PostClearsTheFlagOfEditing) {
  Start("POST");
  EditFlag = 1;
  PreparePostMode();
  EXPECT_EQ(EditFlag, 0);
}

TEST_F(ModePrelude, SetupGetsTheWholeScreen) {
  Start("SETUP");
  // The smaller window checks the order of steps: the prelude must widen it to 25 rows before
  // clearing, or row 25 would be left out.
  plat::ConsoleSetWindow(1, 1, 80, 24);
  plat::ConsoleWrite("left over");
  PrepareSetupMode();
  int left = 0, top = 0, right = 0, bottom = 0;
  plat::ConsoleGetWindow(left, top, right, bottom);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(right, 80);
  EXPECT_EQ(bottom, 25);
  EXPECT_FALSE(ConsoleShows("left over"));
}

TEST_F(ModePrelude, OutputWithoutAFileNameShowsItsHelpAndEnds) {
  Start("OUTPUT");
  EXPECT_THROW(PrepareOutputMode(), ProgramEnding);
  EXPECT_TRUE(ConsoleShows("Output Mode Help"));
}

TEST_F(ModePrelude, OutputWithAFileNameGoesOn) {
  // Without a leading slash or dash the argument is taken as a file name, not as a switch.
  Start("OUTPUT", "NEWS.TXT");
  EXPECT_NO_THROW(PrepareOutputMode());
  EXPECT_FALSE(ConsoleShows("Output Mode Help"));
}

}  // namespace
