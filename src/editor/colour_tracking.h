// Colour tracking of the line editor: which colour codes a stored line holds,
// and the colours in effect at a place of the buffer.
#pragma once

#include <string>
#include <string_view>

// Whether a colour code, as the cursor column counts them, starts at text[i]:
// "|" then "0" or "1" and any character, or "2" and a digit 0-4 (a non-digit
// third character counts as 0).
bool ColumnCodeAt(std::string_view text, std::size_t i);
// How many such codes the text holds (each counts 3 stored characters).
int CountColumnCodes(std::string_view text);
// Whether the text ends with such a code.
bool EndsWithColumnCode(std::string_view text);
// The value of the last foreground code (1-15) and background code (16-23) of
// the text; 0 when there is none.
int LastForeground(std::string_view text);
int LastBackground(std::string_view text);
// Scans slots 0..last forwards (later codes win) into EditBuffer's colours.
void ScanColoursForward(int last);
// Scans from slot `from` back to slot 0, taking the most recent foreground and
// background codes, into EditBuffer's colours.
void ScanColoursBack(int from);
// Sends EditBuffer.ForeColor on EditBuffer.BackColor to the terminal.
void SendEditorColours();
