#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/caller_line.h"
#include "platform/run_log.h"
#include "support/socket_pair.h"
#include "support/stderr_pipe.h"

namespace {

using namespace plat;

// stderr to a pipe of its own, stdin/stdout left alone; the run log enabled
// and its start line out, so that a line is written at once.
class SysopLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRunLog();
    EnableRunLog();
    RunLog.StartWritten = true;
  }
  void TearDown() override {
    LineDetach();
    ResetRunLog();
  }
  std::string Logged() { return err_.Take(); }
  // The text of the one log line logged, without its time stamp and process.
  std::string LoggedNote() {
    const std::string line = Logged();
    const std::string mark = "bellcast[" + std::to_string(getpid()) + "]: ";
    const std::size_t at = line.find(mark);
    if (at == std::string::npos) return "not a log line: " + line;
    return line.substr(at + mark.size());
  }
  StderrPipe err_;
};

TEST_F(SysopLogTest, WritesOnlyWhileACallerIsAttached) {
  SysopLog("before");
  EXPECT_EQ(Logged(), "");
  SocketPair pair;
  LineAttach(pair.Near(), pair.Near());
  EXPECT_FALSE(StderrIsCallerLine());
  SysopLog("Unable to read SCHEME.DAT");
  EXPECT_EQ(LoggedNote(), "node 1: Unable to read SCHEME.DAT\n");
  LineDetach();
}

TEST_F(SysopLogTest, StderrOnTheCallersFileIsRecognised) {
  const int saved_in = dup(0);
  dup2(err_.WriteEnd(), 0);  // stdin the same file as stderr
  EXPECT_TRUE(StderrIsCallerLine());
  dup2(saved_in, 0);
  close(saved_in);
  EXPECT_FALSE(StderrIsCallerLine());
}

}  // namespace

namespace {

// A caller's line handed over by number: stderr on that socket counts as the
// caller's line, and no startup note or sysop line goes there.
TEST_F(SysopLogTest, StderrOnAHandedOverSocketIsTheCallersLine) {
  SocketPair pair;
  StartupNote("before the line");
  EXPECT_EQ(LoggedNote(), "node 1: before the line\n");
  LineAttach(pair.Near(), pair.Near());
  dup2(pair.Near(), 2);
  EXPECT_TRUE(StderrIsCallerLine());
  StartupNote("not for the caller");
  SysopLog("not for the caller either");
  LineFlush();
  dup2(err_.WriteEnd(), 2);
  EXPECT_FALSE(StderrIsCallerLine());
  EXPECT_EQ(pair.ReadFar(), "") << "the caller got a sysop line";
  LineDetach();
}

}  // namespace
