// Input and output for the screens that work with the kit open or closed (the
// macro screen, the item editor's helpers, SETUP's sub-screens): each goes
// through the door kit when it is open (DoorState.Active 1) and to the local
// console and keyboard otherwise. Text itself goes out through ShowCaller,
// which follows the same rule.
#pragma once

#include <cstdint>
#include <string>

// One key: KitReadKey, which reads the caller and the local keyboard with the
// kit open and the local keyboard alone with it closed.
char ActiveReadKey();
// One line of at most max_length characters, upper-cased as typed when asked,
// with KitReadLine's editing keys. What is typed is echoed when echo is true:
// through the kit (to the caller, mirrored locally) when it is open, else on
// the local console.
std::string ActiveReadLine(uint8_t max_length, bool upper_case = false, bool echo = true);
// Clears the screen: KitClearScreen with the kit open, else the local window.
void ActiveClearScreen();
