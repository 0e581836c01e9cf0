#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/caller_line.h"

namespace {

using namespace plat;

// stderr to a pipe of its own, stdin/stdout left alone.
class SysopLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(err_, O_NONBLOCK), 0);
    saved_ = dup(2);
    dup2(err_[1], 2);
  }
  void TearDown() override {
    LineDetach();
    dup2(saved_, 2);
    close(saved_);
    close(err_[0]);
    close(err_[1]);
  }
  std::string Logged() {
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(err_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  int err_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(SysopLogTest, WritesOnlyWhileACallerIsAttached) {
  SysopLog("before");
  EXPECT_EQ(Logged(), "");
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  LineAttach(pair[0], pair[0]);
  EXPECT_FALSE(StderrIsCallerLine());
  SysopLog("Unable to read SCHEME.DAT");
  EXPECT_EQ(Logged(), "Unable to read SCHEME.DAT\n");
  LineDetach();
  close(pair[0]);
  close(pair[1]);
}

TEST_F(SysopLogTest, StderrOnTheCallersFileIsRecognised) {
  const int saved_in = dup(0);
  dup2(err_[1], 0);  // stdin the same file as stderr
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
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  StartupNote("Bellcast: before the line");
  EXPECT_EQ(Logged(), "Bellcast: before the line\n");
  LineAttach(pair[0], pair[0]);
  dup2(pair[0], 2);
  EXPECT_TRUE(StderrIsCallerLine());
  StartupNote("Bellcast: not for the caller");
  SysopLog("not for the caller either");
  LineFlush();
  dup2(err_[1], 2);
  EXPECT_FALSE(StderrIsCallerLine());
  char buf[64];
  EXPECT_EQ(recv(pair[1], buf, sizeof buf, MSG_DONTWAIT), -1) << "the caller got a sysop line";
  LineDetach();
  close(pair[0]);
  close(pair[1]);
}

}  // namespace
