/*
 * Checks the two log texts of a run, start and end, against runs made inside the test process.
 * Each table case prepares a board folder, runs the program with its arguments, then compares both
 * texts with the expected ones. The texts are built from program-wide state that the run leaves
 * behind, so they are read after the run and before ResetProgramState. A separate test covers a
 * run that stops on a fatal file error.
 */
#include "startup/run_log_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ending.h"
#include "platform/files.h"
#include "platform/run_log.h"
#include "startup/run_program.h"
#include "state/run_state.h"
#include "support/run_in_process.h"
#include "support/startup_test_board.h"

namespace {

struct LogCase {
  const char* name;
  std::vector<std::string> arguments;
  bool door_sys;  // a DOOR.SYS for user 2 at local speed
  std::string start;
  // May hold the marker $BOARD/, since the board's folder is known only once the test runs.
  std::string end;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class RunLogLines : public ::testing::TestWithParam<LogCase> {
 protected:
  StartupTestBoard board_;
  // Runs before board_ is destroyed and also after a failed check, so no state leaks into the next
  // case.
  void TearDown() override { ResetProgramState(); }
};

TEST_P(RunLogLines, SayWhatRanForWhomAndHowItEnded) {
  const LogCase& c = GetParam();
  if (c.door_sys) board_.WriteDoorSys(2, "06/01/96", true);
  const int code = RunInProcess(c.arguments);
  std::string end = c.end;
  const std::size_t folder = end.find("$BOARD/");
  // All 7 characters of the marker go, the slash included, so the separator must come from
  // CurrentFolder.
  if (folder != std::string::npos) end.replace(folder, 7, plat::CurrentFolder());
  EXPECT_EQ(RunStartText(), c.start);
  EXPECT_EQ(RunEndText(code), end);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunLogLines,
    ::testing::Values(
        LogCase{"LocalRead",
                {"READ", "/N", "/#:1"},
                false,
                "node 1: READ started, user 1 (THE SYSOP), local session (/N)",
                "node 1: READ ended: closing message (exit code 0)"},
        LogCase{"DoorSysAtLocalSpeed",
                {"READ"},
                true,
                "node 1: READ started, user 2 (Door Caller), local session (drop file)",
                "node 1: READ ended: closing message (exit code 0)"},
        LogCase{"NoDropFile",
                {"READ"},
                false,
                "node 1: READ started, not connected yet",
                "node 1: READ ended: drop file missing: no DOOR.SYS or DOOR32.SYS in $BOARD/ "
                "(exit code 0)"},
        LogCase{"UserBeyondTheUserFile",
                {"VIEW", "/N", "/#:99"},
                false,
                "node 1: VIEW started, no caller (local console)",
                "node 1: VIEW ended: user 99 does not exist in USERS.DAT (exit code 0)"},
        LogCase{"Help",
                {"HELP"},
                false,
                "node 1: HELP started, no caller (local console)",
                "node 1: HELP ended: normal end (exit code 0)"},
        LogCase{"NoArguments",
                {},
                false,
                "node 1: (no mode) started, no caller (local console)",
                "node 1: (no mode) ended: normal end (exit code 0)"},
        LogCase{"UnknownMode",
                {"FROB"},
                false,
                "node 1: FROB started, no caller (local console)",
                "node 1: FROB ended: invalid command line (exit code 0)"}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

TEST(RunLogLinesFatal, AFatalErrorNamesItsNumberAndFile) {
  StartupTestBoard board;
  // Must follow the board's construction. Even HELP fails without this file, because RunProgram
  // opens the board files before it dispatches help.
  std::remove("SCHEME.DAT");
  const int code = RunInProcess({"HELP"});
  EXPECT_EQ(code, 2);
  EXPECT_EQ(RunEndText(code),
            "node 1: HELP ended: fatal error 2 on SCHEME.DAT (No such file or directory) (exit "
            "code 2)");
  // There is no fixture here to reset the state; EXPECT checks carry on after a failure, so this
  // line is still reached.
  ResetProgramState();
}

}  // namespace
