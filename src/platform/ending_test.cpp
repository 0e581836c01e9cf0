#include "platform/ending.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// Runs f with stderr sent to a pipe and returns what it wrote.
template <typename F>
std::string CaptureStderr(F f) {
  int fds[2];
  EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0);
  const int saved = dup(2);
  dup2(fds[1], 2);
  f();
  dup2(saved, 2);
  close(saved);
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  return out;
}

TEST(Ending, EndProgramThrowsTheExitCode) {
  try {
    EndProgram(7);
    FAIL() << "no ending";
  } catch (const ProgramEnding& e) {
    EXPECT_EQ(e.ExitCode, 7);
  }
}

TEST(Ending, FatalIoErrorWritesOneLineAndEndsWithTheErrorNumber) {
  int code = -1;
  const std::string text = CaptureStderr([&] {
    try {
      FatalIoError(2, "SCHEME.DAT");
    } catch (const ProgramEnding& e) {
      code = e.ExitCode;
    }
  });
  EXPECT_EQ(code, 2);
  EXPECT_EQ(text, "Runtime error 2: SCHEME.DAT: No such file or directory\n");
}

}  // namespace
