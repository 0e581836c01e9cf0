// The run's two lines on stderr (the board's log of its doors): one when the run
// starts, one when it ends with the reason, checked line by line for the ways a
// call ends. The screens are those of the other tests; only stderr is looked at.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// The run's log lines, checked by their prefix and the process number.
std::vector<std::string> LogLines(const Session& run) {
  // Tests compare this whole list with the expected one, so an extra or a missing log line fails
  // them just as a wrong one does.
  return e2e::RunLogLines(run.Stderr(), run.Pid());
}

// GoogleTest builds a new fixture for each test, so each has a board of its own. Where an item is
// needed, a test calls Post first and Caller next, and only then starts the Session with the
// options Caller returned.
class RunLogTest : public ::testing::Test {
 protected:
  // An ASSERT that fails in here keeps GoogleTest from running the test body, so the tests can
  // count on a board with its configuration.
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  // The ASSERT inside leaves only this helper. The tests therefore wrap the call in
  // ASSERT_NO_FATAL_FAILURE again, or they would go on without their item.
  void Post(const std::string& title, const std::string& text) {
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, text, {"/T:\"" + title + "\""}));
  }
  // A remote caller (user 2 of the sample board, "Test Caller") for whom every item is new.
  RunOptions Caller(std::vector<std::string> args, Channel channel = Channel::Socket,
                    int seconds_left = 3600, int user = 2, int security = 50) {
    e2e::DoorSysCaller caller;
    // This number gives the log lines their "node 3:" prefix. Runs that end before a drop file has
    // been read expect "node 1:" instead.
    caller.Node = 3;
    caller.UserNumber = user;
    caller.Security = security;
    caller.SecondsLeft = seconds_left;
    caller.LastCallDate = "01/01/00";
    board_.WriteDoorSys(caller);
    return e2e::CallerRun(board_, std::move(args), channel);
  }
  e2e::TempBoard board_;
};

// The start line for Caller's defaults with READ. A test with another channel, user or command has
// to spell out its own line, as the wording changes with each of them.
const char kStart[] = "node 3: READ started, user 2 (Test Caller), remote caller on a socket";

// Nothing is posted, so the reader finds nothing unread and ends by itself without a key.
TEST_F(RunLogTest, AReadThatEndsNormally) {
  Session run(Caller({"READ"}));
  ASSERT_TRUE(run.WaitForText("There are no unread news bulletins."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // The closing message is logged as well, between the start and the end line, which makes three
  // lines here where the other endings of a call give two.
  EXPECT_EQ(LogLines(run), (std::vector<std::string>{
                               kStart, "node 3: ■ Closing files.  Thanks for choosing Bellcast.",
                               "node 3: READ ended: closing message (exit code 0)"}))
      << run.Transcript();
  // With the log lines taken out nothing may be left: a normal run writes nothing else to stderr.
  EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Transcript();
}

TEST_F(RunLogTest, ACallerWhoHangsUp) {
  // The item makes the reader stop at a pause, so the program is surely still waiting for a key
  // when the line is closed.
  ASSERT_NO_FATAL_FAILURE(Post("News", "one line\r\n"));
  Session run(Caller({"READ"}, Channel::Pty));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const std::vector<std::string> lines = LogLines(run);
  // ASSERT and not EXPECT, because the lines are indexed next.
  ASSERT_EQ(lines.size(), 2u) << run.Transcript();
  EXPECT_EQ(lines[0],
            "node 3: READ started, user 2 (Test Caller), remote caller on a terminal line");
  // Closing the pty's far end sends SIGHUP and ends the line: either is seen first.
  EXPECT_TRUE(lines[1] == "node 3: READ ended: carrier lost (exit code 0)" ||
              lines[1] == "node 3: READ ended: signal SIGHUP (hang-up) (exit code 0)")
      << lines[1];
}

// A socket is no terminal, so closing it raises no SIGHUP. Unlike on the pty, just one reason can
// be expected.
TEST_F(RunLogTest, ACarrierLostOnASocket) {
  ASSERT_NO_FATAL_FAILURE(Post("News", "one line\r\n"));
  Session run(Caller({"READ"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{kStart, "node 3: READ ended: carrier lost (exit code 0)"}))
      << run.Transcript();
}

TEST_F(RunLogTest, ASignalNamesItself) {
  ASSERT_NO_FATAL_FAILURE(Post("News", "one line\r\n"));
  Session run(Caller({"READ"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  // Sent while the reader waits at its pause, so the process still exists and kill can reach it.
  ASSERT_EQ(kill(run.Pid(), SIGTERM), 0);
  ASSERT_TRUE(run.WaitForExit());
  // A process killed by the signal itself would have no exit code of 0 and no end line. Both show
  // that the program catches SIGTERM and ends in its own way.
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{kStart, "node 3: READ ended: signal SIGTERM (exit code 0)"}))
      << run.Transcript();
}

TEST_F(RunLogTest, AHangUpOrderedByALineCode) {
  ASSERT_NO_FATAL_FAILURE(Post("Goodbye", "Before\r\n;HANGUP\r\n"));
  Session run(Caller({"READ"}, Channel::Socket, 3600, 1, 255));  // the sysop passes s255
  ASSERT_TRUE(run.WaitForText("Press any key"));
  // The key gets past the pause after the banner; only then is the item shown and its ";HANGUP"
  // line reached.
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Hanging up ..."));
  ASSERT_TRUE(run.WaitForExit());
  const std::vector<std::string> lines = LogLines(run);
  ASSERT_EQ(lines.size(), 2u) << run.Transcript();
  // Only the end line is compared, since the start line names user 1 here and not the user in
  // kStart.
  EXPECT_EQ(lines[1], "node 3: READ ended: hang-up by a line code (;HANGUP) (exit code 0)");
}

TEST_F(RunLogTest, TimeOutsByInactivityAndByTimeUsedUp) {
  struct Case {
    const char* name;
    int seconds_left;
    const char* delay_scale;
    const char* notice;
    const char* end;
  } cases[] = {
      // BELLCAST_DELAY_SCALE scales the 300-second limit down to 1.5 seconds.
      {"inactivity", 3600, "0.005", "No key pressed for 300 seconds.",
       "node 3: VIEW ended: inactivity (no key for 300 seconds) (exit code 0)"},
      {"time used up", 2, "1", "Your time for this call is used up.",
       "node 3: VIEW ended: time used up (exit code 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Caller writes a new DOOR.SYS with this case's time left, so it has to run before the Session
    // starts.
    RunOptions o = Caller({"VIEW"}, Channel::Socket, c.seconds_left);
    o.delay_scale = c.delay_scale;
    Session run(o);
    ASSERT_TRUE(run.WaitForText("Press any key"));
    ASSERT_TRUE(run.WaitForText(c.notice, Ms{8000}));
    ASSERT_TRUE(run.WaitForExit(Ms{3000}));
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(LogLines(run),
              (std::vector<std::string>{
                  "node 3: VIEW started, user 2 (Test Caller), remote caller on a socket", c.end}))
        << run.Transcript();
  }
}

TEST_F(RunLogTest, AMissingDropFileNamesTheFolderSearched) {
  const std::string node = board_.MakeDir("node7");
  RunOptions o = Caller({"READ", "/P:node7"});
  // This must follow Caller, which has just written the file again.
  board_.Remove("DOOR.SYS");
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // The two lines name the folder differently: the note gives it as typed after /P: but in
  // capitals and with a backslash, the end line gives the full path in its real case.
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{
                "node 1: READ started, not connected yet",
                "node 1: cannot locate the door drop file - NODE7\\DOOR.SYS",
                "node 1: READ ended: drop file missing: no DOOR.SYS or DOOR32.SYS in " + node +
                    "/ (exit code 0)"}))
      << run.Transcript();
}

// A /P: folder with control bytes in it (an escape sequence, a line break)
// reaches stderr only cleaned: every line there is a log line, no escape byte
// gets through, and the note cannot start a line of its own.
TEST_F(RunLogTest, AHostileDropFolderIsCleanedOnEveryStderrLine) {
  board_.Remove("DOOR.SYS");
  RunOptions o;
  o.args = {"READ", "/P:/no\x1b[31mwhere\r\nFAKE/"};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Stderr().find('\x1b'), std::string::npos) << e2e::EscapeBytes(run.Stderr());
  EXPECT_EQ(run.Stderr().find('\r'), std::string::npos) << e2e::EscapeBytes(run.Stderr());
  EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << e2e::EscapeBytes(run.Stderr());
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{
                "node 1: READ started, not connected yet",
                "node 1: cannot locate the door drop file - /NO?[31MWHERE??FAKE/\\DOOR.SYS",
                "node 1: READ ended: drop file missing: no DOOR.SYS or DOOR32.SYS "
                "in /NO?[31MWHERE??FAKE/ (exit code 0)"}))
      << e2e::EscapeBytes(run.Stderr());
}

TEST_F(RunLogTest, ADoor32SysNamingAClosedHandleSaysWhy) {
  // Without DOOR.SYS the run has to take the DOOR32.SYS written next. Its first two lines are the
  // comm type 2 and the handle 250 that the message repeats; the test needs 250 to be a descriptor
  // the new process does not have.
  board_.Remove("DOOR.SYS");
  board_.WriteFile(
      "DOOR32.SYS",
      "2\r\n250\r\n38400\r\nThe Sample Board\r\n2\r\nJoe Caller\r\n\r\n50\r\n60\r\n1\r\n1\r\n");
  RunOptions o;
  o.args = {"READ"};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(
      LogLines(run),
      (std::vector<std::string>{
          "node 1: READ started, not connected yet",
          "node 1: DOOR32.SYS: handle 250 (comm type 2) is not an open socket: it is not open",
          "node 1: READ ended: drop file unusable: DOOR32.SYS: handle 250 (comm type 2) is "
          "not an open socket: it is not open (exit code 0)"}))
      << run.Transcript();
}

TEST_F(RunLogTest, AMissingRenegadeDatNamesTheFoldersSearched) {
  e2e::TempBoard empty(false);
  RunOptions o;
  o.args = {"PACK"};
  o.cwd = empty.Path();
  // Neither the folder the run starts in nor the one RENEGADE names holds a RENEGADE.DAT, and the
  // end line must list both.
  o.env["RENEGADE"] = "/nonexistent/rg";
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{
                "node 1: PACK started, no caller (local console)",
                "node 1: PACK ended: board file missing: RENEGADE.DAT not found in " +
                    empty.Path() + "/, RENEGADE=/nonexistent/rg (exit code 0)"}))
      << run.Transcript();
}

TEST_F(RunLogTest, AFatalFileErrorNamesItsNumberAndFile) {
  // The run fails before it has read the drop file, so its lines say "node 1" and "not connected
  // yet" although Caller wrote node 3.
  board_.Remove("STRING.DAT");
  RunOptions o = Caller({"READ"});
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  // The exit code is the number of the error, 2 for a missing file.
  EXPECT_EQ(run.ExitCode(), 2);
  // The error's own line stands between the start and the end line.
  const std::string& err = run.Stderr();
  // A start line that is missing gives npos, the largest value, and fails the first comparison
  // below. That the end line exists is settled by the full list.
  const std::size_t started = err.find("READ started"), error = err.find("Runtime error 2: "),
                    ended = err.find("READ ended");
  ASSERT_NE(error, std::string::npos) << run.Transcript();
  EXPECT_LT(started, error) << run.Transcript();
  EXPECT_LT(error, ended) << run.Transcript();
  EXPECT_EQ(LogLines(run),
            (std::vector<std::string>{
                "node 1: READ started, not connected yet",
                "node 1: Runtime error 2: STRING.DAT: No such file or directory",
                "node 1: READ ended: fatal error 2 on STRING.DAT (No such file or directory) "
                "(exit code 2)"}))
      << run.Transcript();
}

TEST_F(RunLogTest, AnAddThatPostsNothingSaysWhy) {
  RunOptions o;
  o.args = {"ADD", "missing.txt"};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 200);
  EXPECT_EQ(LogLines(run), (std::vector<std::string>{
                               "node 1: ADD started, no caller (local console)",
                               "node 1: ADD ended: nothing posted: missing.txt not found or no "
                               "regular file (exit code 200)"}))
      << run.Transcript();
}

// The caller never sees a log line, and a local session names its user.
TEST_F(RunLogTest, StderrOnTheLineGetsNoLogAndALocalSessionNamesItsUser) {
  RunOptions on_line = Caller({"READ"});
  // With stderr joined to the caller's line, a log line written there would turn up in Output,
  // where the checks below look for it.
  on_line.stderr_to_channel = true;
  Session run(on_line);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Output().find("bellcast["), std::string::npos) << run.Transcript();
  EXPECT_EQ(run.Output().find("READ started"), std::string::npos) << run.Transcript();

  RunOptions local;
  // The user is chosen on the command line here. The checks compare the text before and after the
  // name but not the name itself.
  local.args = {"READ", "/N", "/#:1"};
  local.cwd = board_.Path();
  local.channel = Channel::Pipe;
  Session sysop(local);
  ASSERT_TRUE(sysop.WaitForExit());
  const std::vector<std::string> lines = LogLines(sysop);
  ASSERT_EQ(lines.size(), 2u) << sysop.Transcript();
  EXPECT_EQ(lines[0].find("node 1: READ started, user 1 ("), 0u) << lines[0];
  EXPECT_NE(lines[0].find("), local session (/N)"), std::string::npos) << lines[0];
  EXPECT_EQ(sysop.Output().find("bellcast["), std::string::npos) << sysop.Transcript();
}

}  // namespace
