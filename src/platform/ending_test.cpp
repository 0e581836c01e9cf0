/*
 * Checks the exit code inside the thrown ProgramEnding and the exact text that a fatal I/O error
 * writes to stderr.
 */
#include "platform/ending.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(Ending, FatalIoErrorWritesOneLineAndEndsWithTheErrorNumber) {
  int code = -1;
  const std::string text = CaptureStderr([&] {
    // Caught inside the lambda, so that f returns normally and CaptureStderr gets to read the
    // pipe.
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
