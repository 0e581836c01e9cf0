#include "platform/run_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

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

// A note of the program's own is a log line too, naming the run's node; one
// that comes before the start line waits for it, in its order, and is written
// once. Before the log is enabled nothing is written at all.
TEST_F(RunLogTest, ANoteIsALogLineAndWaitsForTheStartLine) {
  LogNote("Runtime error 2: X");
  EXPECT_EQ(Logged(), "");
  EnableRunLog();
  LogNote("Runtime error 2: SCHEME.DAT: No such file or directory");
  LogNote("second\x1b[31m\r\nFAKE");
  EXPECT_EQ(Logged(), "");
  RunLog.Node = 7;
  WriteRunLogLine(0, "node 7: HELP started");
  RunLog.StartWritten = true;
  WriteHeldStderrLines();
  WriteHeldStderrLines();  // once only
  LogNote("later");        // after the start line: written at once
  std::vector<std::string> lines;
  const std::string logged = Logged();
  for (std::size_t at = 0, end; (end = logged.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(logged.substr(at, end - at));
  const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d bellcast\[\d+\]: (.*))");
  std::vector<std::string> texts;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    texts.push_back(m[1]);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "node 7: HELP started",
                       "node 7: Runtime error 2: SCHEME.DAT: No such file or directory",
                       "node 7: second?[31m??FAKE", "node 7: later"}));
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
