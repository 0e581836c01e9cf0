// The caller's terminal emulations: how colours, clearing and cursor moves are
// encoded for plain text, ANSI (RIP callers get ANSI) and AVATAR/0. Pure
// functions; the kit's operations send what they return.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/doorkit/door_state.h"  // the emulation numbers

// True for the emulations that speak ANSI (ANSI itself and RIP).
bool SpeaksAnsi(uint8_t emulation);
// The bytes that take the caller's terminal from attribute `from` to `to`
// (`from_known` false: nothing is assumed, everything is sent). Empty when
// nothing changes or in plain text. ANSI: SGR with the PC colours in ANSI order.
std::string AttributeChange(uint8_t emulation, bool from_known, uint8_t from, uint8_t to);
// Clear screen and home: form feed (plain, AVATAR) or ESC[2J ESC[H (ANSI).
std::string ClearScreenBytes(uint8_t emulation);
// Clear to end of line: ESC[K (ANSI), ^V^G (AVATAR); empty in plain text.
std::string ClearToEndOfLineBytes(uint8_t emulation);
// Cursor `count` places in direction U, D, L or R; empty in plain text.
std::string CursorMoveBytes(uint8_t emulation, int count, char direction);
// The PC colour (0-7) as an ANSI colour number (0-7), and back.
int PcToAnsiColour(int pc);
