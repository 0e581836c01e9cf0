#include <string>
#include <vector>

#include "platform/ending.h"
#include "startup/run_program.h"

// The one place where the run's ending becomes the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exit_code = 0;
  try {
    RunProgram(arguments);
  } catch (const ProgramEnding& ending) {
    exit_code = ending.ExitCode;
  } catch (...) {
    FinishRun();  // a failure that is no ending of ours: the terminal back first
    throw;
  }
  FinishRun();
  return exit_code;
}
