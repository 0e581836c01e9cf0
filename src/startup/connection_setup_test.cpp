/*
 * Runs the door set-up and the local-connection choice on a test board and checks the globals they
 * leave behind. A test writes the drop file it needs, calls Start to reset the program state,
 * store the command line and open the board files, and then makes the call under test. Because
 * results live in globals such as DoorState, RenegadeUser and DropFilePath, state is reset before
 * and after each test. A run that ends shows up as a ProgramEnding exception, which the test
 * catches.
 */
#include "startup/connection_setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/ending.h"
#include "startup/board_files.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/run_state.h"
#include "support/startup_test_board.h"
#include "terminal/doorkit/doorkit.h"

namespace {

class DoorSetUp : public ::testing::Test {
 protected:
  // Outlives TearDown, so the program state is reset while the board still exists.
  StartupTestBoard board_;

  // Start-up up to the door set-up, for the given command line.
  void Start(const std::vector<std::string>& arguments) {
    ResetProgramState();
    // Set after the reset so that it holds for the run: DrawLocalConsole then stays in memory and
    // leaves the real terminal alone.
    ConsoleMayBeDrawn = 0;
    CommandLine = arguments;
    // The list must not be empty, since its first entry is taken as the mode word without a check.
    ModeWord = arguments[0];
    OpenBoardFiles();
  }
  void TearDown() override { ResetProgramState(); }
};

TEST_F(DoorSetUp, MissingDropFileEndsWithItsMessage) {
  Start({"READ", "/P:nowhere"});
  try {
    SetUpDoorConnection();
    FAIL() << "the run went on";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.ExitCode, 0);
  }
  // The value comes back in upper case, and the set-up adds the closing backslash.
  EXPECT_EQ(DropFilePath, "NOWHERE\\");
  bool shown = false;
  // The text is searched without its colour codes, on every row, so the test does not depend on
  // where the message lands.
  for (int row = 1; row <= plat::kScreenRows; ++row)
    shown |=
        plat::ConsoleRowText(row).find(
            "Bellcast cannot locate the door drop file - NOWHERE\\DOOR.SYS") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(DoorState.Active, 0);
}

TEST_F(DoorSetUp, FirstCallGetsTheOldestDate) {
  // The last-call date given here has to equal the first-call date in user 3's record, as only
  // equal dates are both replaced by 01/01/80.
  board_.WriteDoorSys(3, "12/01/96", false);
  Start({"READ"});
  SetUpDoorConnection();
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_EQ(DoorState.LastCallDate, "01/01/80");
  EXPECT_EQ(DoorState.FirstCallDate, "01/01/80");
  EXPECT_EQ(DoorState.Emulation, 0);  // NG and no A, V or R flag
}

TEST_F(DoorSetUp, LaterCallKeepsTheDropFileDate) {
  // The dates are compared for equality, not order: 01/01/95 lies before the first call of
  // 03/15/96 and is still kept.
  board_.WriteDoorSys(2, "01/01/95", false);
  Start({"READ"});
  SetUpDoorConnection();
  EXPECT_EQ(DoorState.LastCallDate, "01/01/95");
  EXPECT_EQ(DoorState.FirstCallDate, "03/15/96");
  EXPECT_EQ(DoorState.Emulation, 1);  // flag A selects ANSI
}

TEST_F(DoorSetUp, PackReadsNoDropFileAndOpensLocally) {
  Start({"PACK"});
  SetUpDoorConnection();
  EXPECT_EQ(DoorState.Active, 1);
  // Without a drop file no user number is set, and the missing record does not bring in drop file
  // names either.
  EXPECT_EQ(DoorState.UserNumber, 0);
  EXPECT_EQ(plat::ConsoleRowText(25), std::string(80, ' '));  // no status line
}

// A caller whose record number is not in USERS.DAT: the drop file's names, and
// no other user's record (the sysop's is in the buffer on the run that creates
// Bellcast.CFG).
TEST_F(DoorSetUp, CallerMissingFromTheUserFileGetsTheDropFileNames) {
  // 2147483647 is the largest int32_t, where a record position worked out in 32 bits would
  // overflow.
  for (const int number : {4, 99, 2147483647}) {
    board_.WriteDoorSys(number, "01/01/95", true);
    // Removed on each pass so that Start creates it again and leaves user 1 in the buffer;
    // otherwise later passes would not prove that the old record is replaced.
    std::filesystem::remove(board_.Path() + "/Bellcast.CFG");
    Start({"READ"});
    EXPECT_EQ(RenegadeUser.RealName, "Samuel Sample") << "Bellcast.CFG was created from user 1";
    SetUpDoorConnection();
    EXPECT_EQ(DoorState.UserNumber, number);
    EXPECT_EQ(RenegadeUser.RealName, "Door Caller") << number;
    // The drop file's alias wins over the real name, which serves as handle only when the alias is
    // empty.
    EXPECT_EQ(RenegadeUser.Handle, "DOOR ALIAS") << number;
    EXPECT_EQ(RenegadeUser.Flags, 0) << number;
    EXPECT_EQ(RenegadeUser.SecurityLevel, 0) << number;
    EXPECT_EQ(DoorState.RealName, "Door Caller") << number;
    ResetProgramState();
  }
}

// DOOR32.SYS carries no last-call date, calls or page length: the caller's record gives them.
TEST_F(DoorSetUp, Door32SysGapsComeFromTheUserRecord) {
  // In order: comm type, handle, speed, board name, user number 2, real name, alias, security
  // level 55, 30 minutes, emulation 1, node 2.
  board_.WriteFile("door32.sys",
                   "0\r\n0\r\n0\r\nTest BBS\r\n2\r\nJoe Caller\r\nJoe\r\n"
                   "55\r\n30\r\n1\r\n2\r\n");
  Start({"READ"});
  SetUpDoorConnection();
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_TRUE(KitLocalConnection());  // comm type 0, speed 0
  EXPECT_EQ(DoorState.LastCallDate, "06/01/96");
  EXPECT_EQ(DoorState.TotalCalls, 7);
  EXPECT_EQ(DoorState.PageLength, 24);
  EXPECT_EQ(DoorState.SecurityLevel, 55);
  // 30 minutes times 60.
  EXPECT_EQ(DoorState.SecondsLeft, 1800);
  EXPECT_EQ(DoorState.Node, 2);
  // The drop file's alias stays in DoorState although the record found has another handle; only
  // calls, last-call date and page length are copied over.
  EXPECT_EQ(DoorState.Handle, "Joe");
  EXPECT_EQ(RenegadeUser.Handle, "JOE CALLER");  // the record was found
}

// A DOOR32.SYS handle that is not a socket ends the run like a missing drop file.
TEST_F(DoorSetUp, Door32SysWithABadHandleEndsLikeAMissingDropFile) {
  board_.WriteFile("DOOR32.SYS", "2\r\n987\r\n38400\r\nTest BBS\r\n2\r\nJoe\r\nJoe\r\n");
  Start({"READ"});
  try {
    SetUpDoorConnection();
    FAIL() << "the run went on";
  } catch (const ProgramEnding& ending) {
    EXPECT_EQ(ending.ExitCode, 0);
  }
  EXPECT_EQ(DoorState.Active, 0);
  // The note names the rejected handle, so the cause can be told from a file that is absent.
  EXPECT_NE(DoorState.Kit.DropNote.find("handle 987"), std::string::npos);
}

struct SwitchCase {
  std::vector<std::string> arguments;
  uint8_t ignore_dates;
  std::string drop_file_path;
};

class DoorSwitches : public DoorSetUp, public ::testing::WithParamInterface<SwitchCase> {};

// /N or /# returns before the drop file is read but after both globals are set, so they can be
// checked with the kit still closed.
TEST_P(DoorSwitches, SettleTheRunState) {
  Start(GetParam().arguments);
  SetUpDoorConnection();  // /N: nothing is opened
  EXPECT_EQ(IgnoreDates, GetParam().ignore_dates);
  EXPECT_EQ(DropFilePath, GetParam().drop_file_path);
  EXPECT_EQ(DoorState.Active, 0);
}

// READNEWS counts for /I because only the first four letters are compared with READ, while OUTPUT
// must match whole. A path already ending in a backslash gets no second one.
INSTANTIATE_TEST_SUITE_P(
    Switches, DoorSwitches,
    ::testing::Values(SwitchCase{{"READ", "/I", "/N"}, 1, ""},
                      SwitchCase{{"READNEWS", "/I", "/N"}, 1, ""},
                      SwitchCase{{"OUTPUT", "/I", "/N"}, 1, ""},
                      SwitchCase{{"VIEW", "/I", "/N"}, 0, ""}, SwitchCase{{"READ", "/N"}, 0, ""},
                      SwitchCase{{"READ", "/P:c:\\rg", "/N"}, 0, "C:\\RG\\"},
                      SwitchCase{{"READ", "/P:c:\\rg\\", "/#:1"}, 0, "C:\\RG\\"}));

struct LocalCase {
  std::vector<std::string> arguments;
  bool wanted;
};

class LocalWanted : public DoorSetUp, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalWanted, FollowsTheModeAndN) {
  Start(GetParam().arguments);
  EXPECT_EQ(WantsLocalConnection(), GetParam().wanted);
}

// With /N the answer is yes unless the mode is local only; without it, only OUTPUT says yes, and
// /#:1 alone does not change that. The last case shows that an unknown mode and a lower-case dash
// switch work too.
INSTANTIATE_TEST_SUITE_P(
    Modes, LocalWanted,
    ::testing::Values(LocalCase{{"READ", "/N"}, true}, LocalCase{{"ADD", "/N"}, false},
                      LocalCase{{"SETUP", "/N"}, false}, LocalCase{{"OUTPUT"}, true},
                      LocalCase{{"OUTPUT", "/#:1"}, true}, LocalCase{{"READ", "/#:1"}, false},
                      LocalCase{{"FOO", "-n"}, true}));

}  // namespace
