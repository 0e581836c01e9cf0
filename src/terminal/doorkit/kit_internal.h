// Helpers shared by the kit's own files; not for the rest of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// False (and DoorState.ErrorCode 1) while the kit is closed; else ErrorCode 0.
bool KitBegin();
// Whether a remote caller's line carries the kit's output.
bool KitHasLine();
// Bytes to the caller's line as they are (nothing without a line).
void KitSend(std::string_view bytes);
// Before an operation that acts from the caller's cursor: when a character
// was just written in column 80, an ANSI caller's cursor is put back there
// (where an 80-column terminal has it; a wider one stands in column 81).
void KitPlaceAtEdge();
// Brings the caller's colours in line with the local console's attribute.
void KitSyncColour();
// Flushes the caller's line and the local console (before every wait and ending).
void KitFlushOutput();
// Counts the time passed since the last count into DoorState.SecondsLeft
// (whole seconds, while the clock runs).
void KitCountTime();
// Carries out a display file's ANSI and AVATAR/0 codes on the local console.
void MirrorDisplayBytes(std::string_view bytes);
// A drop file's lines (LF or CR LF, blanks around each removed, up to a DOS
// end-of-file mark), padded with empty lines to count.
std::vector<std::string> KitDropFileLines(std::string_view content, std::size_t count);
// Checks the DOOR32.SYS comm type and handle DoorState holds and sets the
// caller's line from them; false (and DoorState.Kit.DropNote) when the handle
// is not open or not of its type.
bool KitCheckDoor32Handle();
