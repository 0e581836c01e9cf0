// The modes and what the start-up does for each: every place that asks about
// the mode word asks this table. The first row that matches ModeWord (and whose
// conditions hold) runs; anything else ends with the invalid-parameters
// message. A mode word without a row of its own (POSTNEWS, FOO) gets the
// answers of OtherWordRow.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct ModeRow {
  std::string_view Word;
  uint8_t Compared = 0;          // characters of ModeWord compared to run it; 0 = the whole word
  bool OpensDoor = false;        // the door connection opens when ModeWord is exactly Word
  bool NeedsKit = false;         // runs only when the kit is open (DoorState.Active 1)
  bool NeedsArgument = false;    // runs only with a second command-line argument
  bool ReadsDropFile = true;     // the door set-up reads DOOR.SYS (PACK does not)
  bool OpensNewsFiles = true;    // the start-up opens the news files (compared by four characters)
  bool QuickPackAllowed = true;  // /Z packs before the mode runs
  bool DrawsStatusLine = true;   // the status line is drawn once a connection opens
  bool LocalOnly = false;        // /N opens no local connection (the kit stays closed)
  bool LocalWithoutN = false;    // /#:n opens a local connection without /N; the mode itself
                                 // reports a missing /#
  // The mode words /I (every item, whatever its date) applies to: none, the word
  // itself, or every word that begins with the first four characters of Word.
  enum class Words : uint8_t { None, Exact, FirstFour };
  Words IgnoreDatesFor = Words::None;
  void (*HelpScreen)() = nullptr;    // its HELP topic, or nullptr
  bool HelpWithoutArgument = false;  // the word alone (no argument) shows its HELP topic
  bool HelpEmptyLineFirst = true;    // an empty line before the help screen (EDIT brings its own)
  void (*Before)() = nullptr;        // the start-up's preparation of the mode, or nullptr
  void (*Run)() = nullptr;           // the mode itself; nullptr while the mode is not built
  void (*After)() = nullptr;         // what follows when the mode returns, or nullptr
};

// The rows in the order they are tested.
std::span<const ModeRow> ModeTable();
// The row whose Word is exactly mode_word, else the row of the other words.
const ModeRow& ModeRowFor(std::string_view mode_word);
// Whether the door connection is opened for this mode word (exact match).
bool OpensDoorConnection(std::string_view mode_word);
// Whether /I applies to this mode word (a row's IgnoreDatesFor).
bool TakesIgnoreDates(std::string_view mode_word);
// Whether the start-up opens the news files: not for a word that begins with
// the first four characters of PACK (PACK, PACKED), nor for PUBLISH itself.
bool OpensNewsFiles(std::string_view mode_word);
// Runs the first matching mode, or shows the invalid-parameters message.
void DispatchMode();
// "Invalid, Missing, or Conflicting parameters." and its second line, centred.
void ShowInvalidParameters();
