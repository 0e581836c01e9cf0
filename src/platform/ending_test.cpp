#include "platform/ending.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/run_log.h"
#include "support/stderr_pipe.h"

namespace {

// Runs f with stderr sent to a pipe and returns what it wrote.
template <typename F>
std::string CaptureStderr(F f) {
  const StderrPipe err;
  f();
  return err.Take();
}

TEST(Ending, EndProgramThrowsTheExitCode) {
  try {
    EndProgram(7);
    FAIL() << "no ending";
  } catch (const ProgramEnding& e) {
    EXPECT_EQ(e.ExitCode, 7);
  }
}

// The line is a log line, as every line on stderr.
TEST(Ending, FatalIoErrorWritesOneLineAndEndsWithTheErrorNumber) {
  plat::ResetRunLog();
  plat::EnableRunLog();
  plat::RunLog.StartWritten = true;
  int code = -1;
  const std::string text = CaptureStderr([&] {
    try {
      FatalIoError(2, "SCHEME.DAT");
    } catch (const ProgramEnding& e) {
      code = e.ExitCode;
    }
  });
  EXPECT_EQ(code, 2);
  plat::ResetRunLog();
  const std::string tail = "bellcast[" + std::to_string(getpid()) +
                           "]: node 1: Runtime error 2: SCHEME.DAT: No such file or directory\n";
  ASSERT_GE(text.size(), tail.size()) << text;
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
}

}  // namespace
