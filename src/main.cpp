#include <string>
#include <vector>

#include "platform/ending.h"
#include "platform/run_log.h"
#include "startup/info_options.h"
#include "startup/run_log_lines.h"
#include "startup/run_program.h"

// The one place where the run's ending becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (ShowInfoOption(arguments)) return 0;
  plat::EnableRunLog();
  int exit_code = 0;
  try {
    RunProgram(arguments);
  } catch (const ProgramEnding& ending) {
    exit_code = ending.ExitCode;
  } catch (...) {
    FinishRun();  // a failure that is no ending of ours: the terminal back first
    plat::NoteFatalEnding("internal error");
    LogRunEnd(-1);
    throw;
  }
  FinishRun();
  LogRunEnd(exit_code);
  return exit_code;
}
