// Runs the program in-process, the console kept in memory: what a test of a
// whole run calls instead of starting the binary.
#pragma once

#include <string>
#include <vector>

#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/run_state.h"

// Runs the program with arguments from its start state and returns its exit code.
inline int RunInProcess(const std::vector<std::string>& arguments) {
  ResetProgramState();
  ConsoleMayBeDrawn = 0;
  int exit_code = 0;
  try {
    RunProgram(arguments);
  } catch (const ProgramEnding& ending) {
    exit_code = ending.ExitCode;
  }
  FinishRun();
  return exit_code;
}
