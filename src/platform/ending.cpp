/*
 * Stops the run by throwing ProgramEnding, so that destructors run on the way up to the catch; the
 * two fatal forms first note the cause and then report it on stderr.
 */
#include "platform/ending.h"

#include <cstring>
#include <string>

#include "platform/caller_line.h"
#include "platform/run_log.h"

void EndProgram(int exit_code) { throw ProgramEnding{exit_code}; }

namespace {

// A log line like every other on stderr (held until the start line is out).
void ErrorLineToStderr(const std::string& line) {
  if (plat::StderrIsCallerLine()) return;
  plat::LogNote(line);
}

}  // namespace

void FatalIoError(int error_number, const std::string& file_name) {
  // The note comes before the stderr line and does not depend on it, so the cause is still passed
  // on when ErrorLineToStderr returns early.
  plat::NoteFatalEnding("fatal error " + std::to_string(error_number) + " on " + file_name + " (" +
                        std::strerror(error_number) + ")");
  ErrorLineToStderr("Runtime error " + std::to_string(error_number) + ": " + file_name + ": " +
                    std::strerror(error_number));
  throw ProgramEnding{error_number};
}

void FatalError(int exit_code, const std::string& line) {
  plat::NoteFatalEnding("fatal error: " + line);
  ErrorLineToStderr(line);
  throw ProgramEnding{exit_code};
}
