// The door kit's state: one record for the run, owned by the kit. The program
// reads it and sets a few fields; ResetDoorState puts the kit's start values back.
#pragma once

#include <cstdint>
#include <string>

struct DoorStateRecord {
  std::string RealName;               // at most 35
  std::string Handle;                 // at most 35
  std::string LastCallDate = "01/01/80";
  std::string FirstCallDate = "01/01/80";
  int32_t UserNumber = 0;
  int32_t SecurityLevel = 0;
  int32_t TotalCalls = 0;
  uint8_t PageLength = 25;
  uint8_t Emulation = 0;              // 0 plain, 1 ANSI, 2 AVATAR, 3 RIP
  int32_t SecondsLeft = 0;
  std::string Environment;            // "Linux v" + kernel release, at most 15
  uint8_t Multitasker = 0;
  uint8_t ShareLoaded = 1;
  uint16_t LineCount = 1;
  uint8_t GiveUpSlices = 1;
  uint16_t InactivitySeconds = 180;
  uint8_t Node = 1;
  std::string AllowedKeys;            // the 95 printable characters
  uint8_t ErrorCode = 0;              // 0 ok, 1 not open, 9 file not found, 10 not in this emulation
  uint8_t Active = 0;
  int32_t ComPort = 0;
  int32_t Baud = 0;
};

extern DoorStateRecord DoorState;

void ResetDoorState();
