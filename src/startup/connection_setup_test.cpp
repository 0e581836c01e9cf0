#include "startup/connection_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/ending.h"
#include "startup/board_files.h"
#include "startup/run_program.h"
#include "startup/startup_test_board.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"

namespace {

class DoorSetUp : public ::testing::Test {
 protected:
  StartupTestBoard board_;

  // Start-up up to the door set-up, for the given command line.
  void Start(const std::vector<std::string>& arguments) {
    ResetProgramState();
    ConsoleMayBeDrawn = 0;
    CommandLine = arguments;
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
  EXPECT_EQ(DropFilePath, "NOWHERE\\");
  bool shown = false;
  for (int row = 1; row <= plat::kScreenRows; ++row)
    shown |=
        plat::ConsoleRowText(row).find(
            "Bellcast cannot locate the door drop file - NOWHERE\\DOOR.SYS") != std::string::npos;
  EXPECT_TRUE(shown);
  EXPECT_EQ(DoorState.Active, 0);
}

TEST_F(DoorSetUp, FirstCallGetsTheOldestDate) {
  board_.WriteDoorSys(3, "12/01/96", false);
  Start({"READ"});
  SetUpDoorConnection();
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_EQ(DoorState.LastCallDate, "01/01/80");
  EXPECT_EQ(DoorState.FirstCallDate, "01/01/80");
  EXPECT_EQ(DoorState.Emulation, 0);  // NG and no A, V or R flag
}

TEST_F(DoorSetUp, LaterCallKeepsTheDropFileDate) {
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
  EXPECT_EQ(DoorState.UserNumber, 0);
  EXPECT_EQ(plat::ConsoleRowText(25), std::string(80, ' '));  // no status line
}

struct SwitchCase {
  std::vector<std::string> arguments;
  uint8_t ignore_dates;
  std::string drop_file_path;
};

class DoorSwitches : public DoorSetUp, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(DoorSwitches, SettleTheRunState) {
  Start(GetParam().arguments);
  SetUpDoorConnection();  // /N: nothing is opened
  EXPECT_EQ(IgnoreDates, GetParam().ignore_dates);
  EXPECT_EQ(DropFilePath, GetParam().drop_file_path);
  EXPECT_EQ(DoorState.Active, 0);
}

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

INSTANTIATE_TEST_SUITE_P(
    Modes, LocalWanted,
    ::testing::Values(LocalCase{{"READ", "/N"}, true}, LocalCase{{"ADD", "/N"}, false},
                      LocalCase{{"SETUP", "/N"}, false}, LocalCase{{"OUTPUT"}, true},
                      LocalCase{{"OUTPUT", "/#:1"}, true}, LocalCase{{"READ", "/#:1"}, false},
                      LocalCase{{"FOO", "-n"}, true}));

}  // namespace
