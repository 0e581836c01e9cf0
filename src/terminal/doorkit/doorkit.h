// The door-kit operations, over the platform's local console and caller's line.
// While the kit is closed (DoorState.Active 0) every output operation does
// nothing and sets DoorState.ErrorCode to 1. Everything sent to the caller is
// mirrored on the local console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/doorkit/door_state.h"

void KitReadDoorSys(const std::string& folder);   // ErrorCode 9 when it cannot be opened
void KitOpen(int32_t port, int32_t speed, int32_t locked_speed, const std::string& real_name,
             const std::string& handle, int32_t seconds_left, uint8_t emulation, uint8_t status_row);
void KitReopen(uint8_t status_row);
void KitWrite(std::string_view text);
void KitWriteLine(std::string_view text, uint16_t count);
void KitClearScreen();
void KitClearToEndOfLine();
void KitSetAttribute(uint8_t attribute);
void KitSetForeground(int colour);
void KitSetBackground(int colour);
char KitReadKey();                     // ends the run on carrier loss, time or inactivity
std::string KitReadLine(uint8_t max_length, bool upper_case);
bool KitKeyWaiting();
void KitFlushInput();
void KitStuffKeys(std::string_view keys);
void KitSetDtr(bool raised);
void KitSetClockRunning(bool running);
void KitShowFile(const std::string& file_name);
void KitCursor(int count, char direction);
void KitWriteDoorSys(const std::string& folder);
void KitWriteDorinfo(const std::string& folder);
[[noreturn]] void KitShutdown();

// Whether the connection is local (DOOR.SYS COM0 or speed 0, or KitOpen with
// speed 0): the terminal is then the local console.
bool KitLocalConnection();
