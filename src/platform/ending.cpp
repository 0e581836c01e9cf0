/*
 * Ends a run by throwing ProgramEnding, and for fatal errors first notes the reason in the run log
 * and then offers the line to stderr, since nothing after the throw would run.
 */
#include "platform/ending.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/caller_line.h"
#include "platform/file_io.h"
#include "platform/run_log.h"

void EndProgram(int exit_code) { throw ProgramEnding{exit_code}; }

namespace {

void ErrorLineToStderr(const std::string& line) {
  // Tested first, so that a line barred from the caller's line is not held for later either.
  if (plat::StderrIsCallerLine()) return;
  if (plat::HoldStderrLine(line)) return;  // written after the run's start line
  plat::WriteAll(STDERR_FILENO, line);
}

}  // namespace

void FatalIoError(int error_number, const std::string& file_name) {
  plat::NoteFatalEnding("fatal error " + std::to_string(error_number) + " on " + file_name + " (" +
                        std::strerror(error_number) + ")");
  ErrorLineToStderr("Runtime error " + std::to_string(error_number) + ": " + file_name + ": " +
                    std::strerror(error_number) + "\n");
  throw ProgramEnding{error_number};
}

void FatalError(int exit_code, const std::string& line) {
  plat::NoteFatalEnding("fatal error: " + line);
  ErrorLineToStderr(line + "\n");
  throw ProgramEnding{exit_code};
}
