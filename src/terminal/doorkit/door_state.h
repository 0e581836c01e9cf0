// The door kit's state: one record for the run, owned by the kit. The program
// reads it and sets a few fields; ResetDoorState puts the kit's start values back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/key_decoder.h"

// The characters KitReadLine accepts outside number questions, and the
// AllowedKeys start value: every character from the blank (32) to code 254, in
// code order (223 characters). A run starts with the full set, so that a line
// typed before any number question takes accented letters and the PC's glyphs
// as every later one does.
std::string FullAllowedKeys();
// The Environment start value: "Linux v" and the kernel release, at most 15 characters.
std::string KernelEnvironment();

// Which drop file described the caller.
enum class DropFileKind : unsigned char { None, DoorSys, Door32Sys };

// Where the caller's cursor stands after a character was written in column 80.
// An 80-column terminal then waits to wrap (the next character goes to the
// next row); a wider one stands in column 81. The kit sends what makes both
// agree (output.cpp), so nothing depends on the caller's width.
enum class CallerEdge : unsigned char {
  None,     // the cursor is where the local console has it
  Pending,  // column 80 written, nothing sent since that fixes the cursor
  Placed,   // column 80 written and the cursor sent back to column 80
};

// One remembered attribute change: its key (0 = empty) and its bytes. The
// longest change, ANSI's ESC [0;1;5;3x;4xm, takes 14 bytes.
struct ColourChangeSlot {
  uint32_t Key = 0;
  uint8_t Size = 0;
  std::array<char, 15> Bytes{};
};

// The kit's own bookkeeping between operations (not read by the program).
struct KitInternalsRecord {
  bool CallerAttrKnown = false;  // false: the caller's colours are unknown, send them in full
  uint8_t CallerAttr = 7;        // the attribute the caller's terminal shows now
  CallerEdge Edge = CallerEdge::None;
  // The bytes of recent attribute changes, by (emulation, known, from, to):
  // an item's lines switch between the same few colours again and again.
  // 256 slots: the few dozen changes of a reading pass seldom push each other out.
  // Plain bytes, no strings: the record is put back to its start values cheaply.
  std::array<ColourChangeSlot, 256> ColourChanges{};
  std::string LongChange;           // a change too long for a slot (none is)
  std::string StuffedKeys;          // KitStuffKeys queue, taken before any other key
  plat::KeyDecoderRecord LineKeys;  // decodes the caller's escape sequences
  std::string DecodedKeys;  // keys decoded from the caller; those from DecodedPos on not yet taken
  std::size_t DecodedPos = 0;  // the next key to take in DecodedKeys
  int64_t PendingSinceMs = 0;  // when an unfinished escape sequence began
  bool ClockRunning = false;   // the time-left count-down runs
  int64_t ClockMarkMs = 0;     // monotonic time up to which SecondsLeft is counted
  uint8_t StatusRow = 0;       // the status row KitOpen was given (the kit draws none)
  DropFileKind DropFile = DropFileKind::None;  // the drop file KitReadDoorSys read
  std::string DropAlias;                       // the drop file's alias line, empty when none
  std::string DropNote;     // one line for the sysop about the drop file, or empty
  int CommType = 0;         // DOOR32.SYS: 0 stdin/stdout, 1 serial, 2 socket (-1 unreadable)
  int64_t CommHandle = -1;  // DOOR32.SYS: the descriptor of types 1 and 2 (-1 unreadable)
  int LineInFd = 0;         // the remote caller's line: stdin/stdout, or the
  int LineOutFd = 1;        //   DOOR32.SYS handle
};

// DoorState.Emulation: the caller's terminal.
inline constexpr uint8_t kEmulationPlain = 0, kEmulationAnsi = 1, kEmulationAvatar = 2,
                         kEmulationRip = 3;
// DoorState.ErrorCode after a kit operation.
inline constexpr uint8_t kKitOk = 0;
inline constexpr uint8_t kKitNotOpen = 1;          // the kit is closed: nothing was done
inline constexpr uint8_t kKitFileNotFound = 9;     // a drop file or display file is not there
inline constexpr uint8_t kKitNotInEmulation = 10;  // the caller's emulation cannot do it

struct DoorStateRecord {
  std::string RealName;  // at most 35
  std::string Handle;    // at most 35
  std::string LastCallDate = "01/01/80";
  std::string FirstCallDate = "01/01/80";
  int32_t UserNumber = 0;
  int32_t SecurityLevel = 0;
  int32_t TotalCalls = 0;
  uint8_t PageLength = 25;
  uint8_t Emulation = 0;  // 0 plain, 1 ANSI, 2 AVATAR, 3 RIP
  int32_t SecondsLeft = 0;
  std::string Environment = KernelEnvironment();  // at most 15
  uint8_t Multitasker = 0;
  uint8_t ShareLoaded = 1;
  uint16_t LineCount = 1;
  uint8_t GiveUpSlices = 1;
  uint16_t InactivitySeconds = 180;
  uint8_t Node = 1;
  std::string AllowedKeys = FullAllowedKeys();
  uint8_t ErrorCode = 0;  // kKitOk, kKitNotOpen, kKitFileNotFound or kKitNotInEmulation
  uint8_t Active = 0;
  int32_t ComPort = 0;
  int32_t Baud = 0;
  KitInternalsRecord Kit;
};

extern DoorStateRecord DoorState;

// Puts the kit's start values back.
void ResetDoorState();
