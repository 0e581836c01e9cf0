// The door-kit operations, over the platform's local console and caller's line.
// While the kit is closed (DoorState.Active 0) every output operation does
// nothing and sets DoorState.ErrorCode to 1. Everything sent to the caller is
// mirrored on the local console.
//
// KitOpen decides who owns the terminal on stdin/stdout (the local console or
// the caller's line): doc/design-record.md, "Who owns stdin/stdout".
//
// Colours: the local console's attribute is the kit's current colour; the
// caller is sent only the part of it that changed (ANSI SGR or AVATAR ^V^A).
// RIP callers are sent ANSI.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/child.h"
#include "terminal/doorkit/door_state.h"

// Reads <folder>DOOR.SYS (52-line layout) into DoorState; a line that cannot be
// read leaves its field alone. Where there is no DOOR.SYS (or it is empty or
// unreadable), <folder>DOOR32.SYS is read instead (11 lines; its comm type and
// handle name the caller's line). ErrorCode 9 when neither can be used, a
// DOOR32.SYS handle that is not open or not of its type included;
// DoorState.Kit.DropNote then says why, in one line for stderr.
void KitReadDoorSys(const std::string& folder);
// The same for DOOR.SYS text already read (any bytes; never fails).
void KitParseDoorSys(std::string_view content);
// The same for DOOR32.SYS text (any bytes; never fails; the handle is not checked).
void KitParseDoor32Sys(std::string_view content);
// Stores the caller's values, takes the terminal (see above), starts the time-left clock.
void KitOpen(int32_t port, int32_t speed, int32_t locked_speed, const std::string& real_name,
             const std::string& handle, int32_t seconds_left, uint8_t emulation,
             uint8_t status_row);
// KitOpen with the values DoorState holds (after KitReadDoorSys).
void KitReopen(uint8_t status_row);
// The characters as they are, to the caller and the local console.
void KitWrite(std::string_view text);
// KitWrite, then count line ends (CR LF); DoorState.LineCount grows by count.
void KitWriteLine(std::string_view text, uint16_t count);
// A line for the caller built in one pass: KitGatherForeground,
// KitGatherBackground, KitGatherText and KitGatherLineEnds do what
// KitSetForeground, KitSetBackground, KitWrite and KitWriteLine("", count) do
// (the console mirrors each piece as it comes), but keep the caller's bytes
// until KitSendGathered sends them in one piece: the same bytes in the same
// order, one call to the line. Only with the kit open.
void KitGatherForeground(int colour);
void KitGatherBackground(int colour);
void KitGatherText(std::string_view text);
void KitGatherLineEnds(uint16_t count);
void KitSendGathered();
// Form feed (plain, AVATAR) or ESC[2J ESC[H (ANSI); LineCount := 1.
void KitClearScreen();
// ESC[K (ANSI) or ^V^G (AVATAR); plain text: nothing, ErrorCode 10.
void KitClearToEndOfLine();
// The whole attribute; plain text: nothing, ErrorCode 10.
void KitSetAttribute(uint8_t attribute);
// Foreground 0-15, background kept.
void KitSetForeground(int colour);
// Upper four bits := colour mod 16 (24: blink on background 0), foreground kept.
void KitSetBackground(int colour);
// The next key: stuffed keys, then the local keyboard, then the caller (extended
// keys as 0 and the scan code). Flushes output first. While it waits it counts
// the time left down and ends the run (exit code 0, after a notice of its own)
// when the time is used up or no key came for DoorState.InactivitySeconds
// (scaled by BELLCAST_DELAY_SCALE when that is above 0), and without a notice
// when carrier is lost, SIGHUP/SIGTERM came, or (without a caller's line) the
// local keyboard is gone. With the kit closed it reads local keys only.
char KitReadKey();
// A typed line: upper-casing, DoorState.AllowedKeys, backspace, tab, Ctrl-X,
// Ctrl-Y, Enter (not echoed); echoed through KitWrite.
std::string KitReadLine(uint8_t max_length, bool upper_case);
// Where ReadTypedLine shows what is typed: through the kit (KitWrite), on the
// local console only, or nowhere.
enum class LineEcho { Kit, Local, None };
// KitReadLine's editing with the echo chosen; keys come through KitReadKey
// (with the kit closed: its queue and the local keyboard).
std::string ReadTypedLine(uint8_t max_length, bool upper_case, LineEcho echo);
// The watch of every wait (plat::Delay calls it between its slices while the kit
// is open): ends the run on a signal, a hang-up or the caller's time used up.
void KitWatchWait();
// The limits a child program runs under (platform/child.h): the end of the
// caller's time while the clock runs and the inactivity limit (as KitReadKey
// counts them); none while the kit is closed.
plat::ChildLimits KitChildLimits();
// After a child program: ends the run as the watch of a wait would when the
// child was ended by a hang-up, a signal, the caller's time or inactivity
// (with the kit's notice where there is one); returns otherwise.
void KitWatchAfterChild(plat::ChildEnd end);
bool KitKeyWaiting();                      // a key is waiting anywhere, not taken
void KitFlushInput();                      // drops every waiting key, stuffed ones included
void KitStuffKeys(std::string_view keys);  // KitReadKey returns these next
void KitSetDtr(bool raised);               // false hangs up a remote caller; nothing locally
void KitSetClockRunning(bool running);     // stops / restarts the time-left count-down
// <name>.ANS/.AVT/.RIP/.ASC/.MSG by emulation (any extension dropped), sent as
// it is (up to a DOS end-of-file mark) and mirrored locally; ErrorCode 9 when none.
void KitShowFile(const std::string& file_name);
void KitCursor(int count, char direction);        // U, D, L or R; locally kept within 80 x 25
void KitWriteDoorSys(const std::string& folder);  // 52-line DOOR.SYS, CR LF lines
void KitWriteDorinfo(const std::string& folder);  // DORINFO1.DEF, CR LF lines
// Flushes, releases the line, clears the status row, local colour 7, EndProgram(0).
[[noreturn]] void KitShutdown();
// Row 25 (the sysop's status line) given back: window back to the whole
// screen, the row cleared on background 0, the cursor where it was and the
// text colour kept. KitShutdown and the modes' endings call it.
void ClearStatusRow();

// Whether the connection is local (DoorState.Baud 0: a drop file's speed of 0,
// or KitOpen with speed 0): the terminal is then the local console. The port
// line never decides it (boards write COM0: for telnet callers).
bool KitLocalConnection();
