// The modes and how each is reached: the first row that matches ModeWord (and
// whose conditions hold) runs; anything else ends with the invalid-parameters
// message.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct ModeRow {
  std::string_view Word;
  uint8_t Compared;    // characters of ModeWord compared; 0 = the whole word
  bool OpensDoor;      // the door connection is opened when ModeWord is exactly Word
  bool NeedsKit;       // runs only when the kit is open (DoorState.Active 1)
  bool NeedsArgument;  // runs only with a second command-line argument
  void (*Before)();    // the start-up's preparation of the mode, or nullptr
  void (*Run)();       // the mode itself; nullptr marks the end of the table
  void (*After)();     // what follows when the mode returns, or nullptr
};

// The rows in the order they are tested, without the end marker.
std::span<const ModeRow> ModeTable();
// Whether the door connection is opened for this mode word (exact match).
bool OpensDoorConnection(std::string_view mode_word);
// Runs the first matching mode, or shows the invalid-parameters message.
void DispatchMode();
// "Invalid, Missing, or Conflicting parameters." and its second line, centred.
void ShowInvalidParameters();
