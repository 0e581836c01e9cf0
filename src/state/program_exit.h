// The common exits of the modes. Pack, the reader, the editor and ADD end the
// run through them, so they are declared here, low in the layers; the start-up
// layer implements them (startup/close_and_exit.cpp), the one call that goes
// upward, resolved when the program is linked.
#pragma once

// Clears the status row, shows the closing line, closes the board files, the
// news index and the configuration, and ends the run with exit code 0.
[[noreturn]] void CloseAndExit();
// Closes the scratch text file and the news text file; local text colour 7.
void CloseTextFiles();
