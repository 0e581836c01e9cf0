#include "startup/run_program.h"

// Placeholder until the start-up sequence lands.
void RunProgram(const std::vector<std::string>&) {}
void ResetProgramState() {}
void FinishRun() {}
