// Pipe-coded output: ShowLocal to the local console only, ShowCaller through
// the kit when it is open (else the local console).
#pragma once

#include <cstdint>
#include <string_view>

// Count of line ends; 90 (and 0) means none.
// While a remote caller is on the line the text also goes, as a plain line, to
// the sysop's log (plat::SysopLog).
void ShowLocal(std::string_view text, uint16_t line_ends);
// ShowLocal without the sysop's log copy, for screen furniture (the status line).
void ShowLocalQuiet(std::string_view text, uint16_t line_ends);
// Mode 0, 1, 2: that many line ends; 90 file mode; 95 cut at 79 columns; 100 reader line.
void ShowCaller(std::string_view text, uint16_t mode);
// Local text colour and background (the screen library's TextColor/TextBackground).
void LocalTextColor(int colour);
void LocalTextBackground(int colour);
