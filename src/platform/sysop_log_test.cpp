#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/caller_line.h"
#include "support/socket_pair.h"
#include "support/stderr_pipe.h"

namespace {

using namespace plat;

// stderr to a pipe of its own, stdin/stdout left alone.
class SysopLogTest : public ::testing::Test {
 protected:
  void TearDown() override { LineDetach(); }
  std::string Logged() { return err_.Take(); }
  StderrPipe err_;
};

TEST_F(SysopLogTest, WritesOnlyWhileACallerIsAttached) {
  SysopLog("before");
  EXPECT_EQ(Logged(), "");
  SocketPair pair;
  LineAttach(pair.Near(), pair.Near());
  EXPECT_FALSE(StderrIsCallerLine());
  SysopLog("Unable to read SCHEME.DAT");
  EXPECT_EQ(Logged(), "Unable to read SCHEME.DAT\n");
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
  StartupNote("Bellcast: before the line");
  EXPECT_EQ(Logged(), "Bellcast: before the line\n");
  LineAttach(pair.Near(), pair.Near());
  dup2(pair.Near(), 2);
  EXPECT_TRUE(StderrIsCallerLine());
  StartupNote("Bellcast: not for the caller");
  SysopLog("not for the caller either");
  LineFlush();
  dup2(err_.WriteEnd(), 2);
  EXPECT_FALSE(StderrIsCallerLine());
  EXPECT_EQ(pair.ReadFar(), "") << "the caller got a sysop line";
  LineDetach();
}

}  // namespace
