// Pipe-coded output: ShowLocal to the local console only, ShowCaller through
// the kit when it is open (else the local console).
#pragma once

#include <cstdint>
#include <string_view>

// Count of line ends; kShowFileMode (and 0) means none.
// While a remote caller is on the line the text also goes, as a plain line, to
// the sysop's log (plat::SysopLog).
void ShowLocal(std::string_view text, uint16_t line_ends);
// ShowLocal without the sysop's log copy, for screen furniture (the status line).
void ShowLocalQuiet(std::string_view text, uint16_t line_ends);
// ShowCaller's modes besides the counts of line ends (0, 1, 2, ...).
inline constexpr uint16_t kShowFileMode = 90;     // display files: ^0-^9 and %PA, no line end
inline constexpr uint16_t kShowCut = 95;          // nothing past column 79, no line end
inline constexpr uint16_t kShowReaderLine = 100;  // a centred line filled to the right edge
// The text through the kit when it is open, else on the local console; mode is
// a count of line ends or one of the modes above.
void ShowCaller(std::string_view text, uint16_t mode);
// ShowCaller(text, 0) into the kit's gathered line (KitGatherText): the
// caller's bytes wait for KitSendGathered. A centred text, or any with the kit
// closed, sends what was gathered and goes out as ShowCaller has it.
void GatherCaller(std::string_view text);
// Local text colour and background (the screen library's TextColor/TextBackground).
void LocalTextColor(int colour);
void LocalTextBackground(int colour);
