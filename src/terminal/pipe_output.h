// Pipe-coded output: ShowLocal to the local console only, ShowCaller through
// the kit when it is open (else the local console).
#pragma once

#include <cstdint>
#include <string_view>

// Count of line ends; 90 (and 0) means none.
void ShowLocal(std::string_view text, uint16_t line_ends);
// Mode 0, 1, 2: that many line ends; 90 file mode; 95 cut at 79 columns; 100 reader line.
void ShowCaller(std::string_view text, uint16_t mode);
// Local text colour and background (the screen library's TextColor/TextBackground).
void LocalTextColor(int colour);
void LocalTextBackground(int colour);
