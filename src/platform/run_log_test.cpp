#include "platform/run_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "platform/caller_line.h"
#include "support/socket_pair.h"
#include "support/stderr_pipe.h"

namespace {

using namespace plat;

// stderr to a pipe of its own (so it is not the file of stdin or stdout).
class RunLogTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRunLog(); }
  void TearDown() override { ResetRunLog(); }
  std::string Logged() { return err_.Take(); }
  StderrPipe err_;
};

TEST_F(RunLogTest, NothingIsWrittenUntilTheLogIsEnabled) {
  WriteRunLogLine(0, "node 1: READ started");
  EXPECT_EQ(Logged(), "");
}

TEST_F(RunLogTest, ALineCarriesTheTimeStampAndTheProcessNumber) {
  EnableRunLog();
  const std::time_t when = std::time(nullptr);
  WriteRunLogLine(when, "node 1: READ started");
  const std::string expected =
      LogTimeStamp(when) + " bellcast[" + std::to_string(getpid()) + "]: node 1: READ started\n";
  EXPECT_EQ(Logged(), expected);
  EXPECT_TRUE(
      std::regex_match(LogTimeStamp(when), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
}

// A name or a path from a drop file must not split the line or send escapes.
TEST_F(RunLogTest, ControlCharactersCannotSplitOrColourTheLine) {
  EnableRunLog();
  WriteRunLogLine(0, "user 2 (Joe\r\nFAKE line\x1b[31m)");
  const std::string logged = Logged();
  EXPECT_EQ(logged.find('\r'), std::string::npos);
  EXPECT_EQ(logged.find('\x1b'), std::string::npos);
  EXPECT_EQ(logged.find('\n'), logged.size() - 1) << logged;
  EXPECT_NE(logged.find("user 2 (Joe??FAKE line?[31m)"), std::string::npos) << logged;
}

TEST_F(RunLogTest, StderrOnTheCallersFileGetsNothing) {
  EnableRunLog();
  const int saved_out = dup(1);
  dup2(err_.WriteEnd(), 1);  // stdout the same file as stderr
  WriteRunLogLine(0, "node 1: READ started");
  dup2(saved_out, 1);
  close(saved_out);
  EXPECT_EQ(Logged(), "");
}

// A board may hand the caller's socket over as stderr too (DOOR32.SYS): the end
// line, written after a hang-up let the line go, must not reach the caller.
TEST_F(RunLogTest, StderrOnAHandedOverLineStaysSilentAfterTheLineIsGone) {
  EnableRunLog();
  SocketPair pair;
  const int saved_err = dup(2);
  dup2(pair.Near(), 2);
  LineAttach(pair.Near(), pair.Near());
  WriteRunLogLine(0, "node 1: READ started");
  LineDetach();
  WriteRunLogLine(0, "node 1: READ ended: hang-up");
  dup2(saved_err, 2);
  close(saved_err);
  EXPECT_EQ(pair.ReadFar(), "") << "a log line reached the caller";
}

TEST_F(RunLogTest, AnErrorLineBeforeTheStartLineWaitsForIt) {
  EXPECT_FALSE(HoldStderrLine("Runtime error 2: X\n"));  // no log: written at once by the caller
  EnableRunLog();
  EXPECT_TRUE(HoldStderrLine("Runtime error 2: SCHEME.DAT: No such file or directory\n"));
  EXPECT_EQ(Logged(), "");
  WriteRunLogLine(0, "node 1: HELP started");
  RunLog.StartWritten = true;
  WriteHeldStderrLines();
  WriteHeldStderrLines();  // once only
  const std::string logged = Logged();
  EXPECT_NE(logged.find("node 1: HELP started\nRuntime error 2: SCHEME.DAT"), std::string::npos)
      << logged;
  EXPECT_EQ(logged.find("Runtime error"), logged.rfind("Runtime error"));
  // Several lines wait in their order.
  ResetRunLog();
  EnableRunLog();
  EXPECT_TRUE(HoldStderrLine("Bellcast: first\n"));
  EXPECT_TRUE(HoldStderrLine("Bellcast: second\n"));
  RunLog.StartWritten = true;
  WriteHeldStderrLines();
  EXPECT_EQ(Logged(), "Bellcast: first\nBellcast: second\n");
  EXPECT_FALSE(HoldStderrLine("later\n"));  // after the start line: written at once
}

TEST(RunLogReason, TheFirstNoteWinsAndAFatalErrorReplacesIt) {
  ResetRunLog();
  NoteEndingReason("hang-up by a line code (;HANGUP)");
  NoteEndingReason("closing message");  // the common exit the hang-up goes through
  EXPECT_EQ(RunLog.EndingReason, "hang-up by a line code (;HANGUP)");
  NoteFatalEnding("fatal error 5 on BELLCAST.IDX (Input/output error)");
  EXPECT_EQ(RunLog.EndingReason, "fatal error 5 on BELLCAST.IDX (Input/output error)");
  ResetRunLog();
  EXPECT_EQ(RunLog.EndingReason, "");
}

}  // namespace
