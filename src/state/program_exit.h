// The common exits of the modes. Pack, the reader, the editor and ADD end the
// run through them, so they are declared here, low in the layers; the start-up
// layer implements them (startup/close_and_exit.cpp), the one call that goes
// upward, resolved when the program is linked.
#pragma once

// Clears the status row, shows the closing line, closes the board files, the
// news index and the configuration, and ends the run with exit code 0.
[[noreturn]] void CloseAndExit();
// The same, ending with the given exit code.
[[noreturn]] void CloseAndExitWith(int exit_code);

// Exit codes of a run that did not do what it was asked, for the scripts that
// run the program and cannot read its screen. Both lie above every operating
// system error number (the exit code of an unexpected file error).
inline constexpr int kExitNothingPosted = 200;   // ADD: no file to post, or nothing could be posted
inline constexpr int kExitOwnFileRefused = 201;  // an export or import onto the program's own file
// Closes the scratch text file and the news text file; local text colour 7.
void CloseTextFiles();
