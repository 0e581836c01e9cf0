// How a run ends. Every orderly end (CloseAndExit, KitShutdown, the kit's watch)
// and every unexpected I/O error throws ProgramEnding; only main catches it,
// restores the terminal, releases the swap file and returns the exit code.
#pragma once

#include <string>

struct ProgramEnding {
  int ExitCode = 0;
};

// Ends the run with the given exit code (throws ProgramEnding).
[[noreturn]] void EndProgram(int exit_code);

// An unexpected I/O error on a named file: one line "Runtime error N: FILE: text"
// goes to stderr (unless stderr is the caller's line), and the run ends with N.
[[noreturn]] void FatalIoError(int error_number, const std::string& file_name);

// An error that stops the run with its own text: the line goes to stderr as
// FatalIoError's does, and the run ends with exit_code.
[[noreturn]] void FatalError(int exit_code, const std::string& line);
