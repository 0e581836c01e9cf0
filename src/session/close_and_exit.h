// The common exits of the modes: PACK, the reader, the editor, ADD and the
// start-up end the run through them. They live in session, the lowest layer
// that holds both the screen and every file they close (the news index and
// text files are newsdb's, the board files state's).
#pragma once

#include <cstddef>

// Clears the status row, shows the closing line, closes the board files, the
// news index and the configuration, and ends the run with exit code 0.
[[noreturn]] void CloseAndExit();
// The same, ending with the given exit code.
[[noreturn]] void CloseAndExitWith(int exit_code);

// Exit codes of a run that did not do what it was asked, for the scripts that
// run the program and cannot read its screen. Both lie above every operating
// system error number (the exit code of an unexpected file error).
inline constexpr int kExitNothingPosted = 200;   // ADD: no file to post, or nothing could be posted
inline constexpr int kExitOwnFileRefused = 201;  // OUTPUT or PUBLISH onto one of its own files
// Shows closing string n of NewsConfig.ModeStrings (kNoItemsString...) with its
// percent codes filled in and one line end, waits delay_ms, then CloseAndExit.
[[noreturn]] void CloseWithModeString(std::size_t n, int delay_ms = 175);
// Closes the scratch text file and the news text file; local text colour 7.
void CloseTextFiles();
