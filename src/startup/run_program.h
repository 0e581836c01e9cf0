// The whole run: banner, command line, board files, connection, one mode.
#pragma once

#include <string>
#include <vector>

// Runs the program for the given arguments (argv[1..]); ends by returning
// normally (exit code 0) or by throwing ProgramEnding.
void RunProgram(const std::vector<std::string>& arguments);
// Puts every program-wide record and the run state back to its start values.
void ResetProgramState();
// Restores the terminal and releases what the run holds; called by main on every way out.
void FinishRun();
