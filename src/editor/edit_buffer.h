// The line editor's working records: the EditBuffer (the text being typed and
// the cursor state) and the PendingItem (the option fields of the item being
// posted or edited). Both are program-wide and belong to one editing run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "newsdb/news_database.h"  // kMaxItemLines

// Slot 0 is the colour fallback, 1-200 the text (an item's kMaxItemLines), 201-202 overflow.
inline constexpr int kEditorMaxLines = kMaxItemLines;
inline constexpr int kEditorOverflowLine = kEditorMaxLines + 1;
inline constexpr int kEditorLastSlot = kEditorMaxLines + 2;
inline constexpr int kEditorSlots = kEditorLastSlot + 1;
inline constexpr std::size_t kEditorLineMax = 255;  // stored characters of one slot

// StartEditBuffer sets every field above WrapDone back to its start value
// here, one by one: a field added to the record is added there too.
struct EditBufferRecord {
  std::array<std::string, kEditorSlots> Lines;
  uint8_t LineCount = 0;      // message lines, slots 1..LineCount
  uint16_t CurrentLine = 1;   // the slot being typed into
  uint16_t RawColumn = 1;     // cursor column plus 3 for every colour code of the line
  int ForeColor = 3;          // 1-15
  int BackColor = 16;         // 16-23
  bool NoStore = false;       // the key of this pass is not stored
  bool AfterCommand = false;  // a command ran in this pass (or a Tab in the last one)
  bool Finished = false;      // the editing run is over (saved or aborted)
  bool PostAnother = false;   // a new item was saved and the poster wants another
  bool HelpPending = false;   // the command prompt opens again at once (after ?)
  char Key = ' ';             // the key of the pass; commands may reset it to a space
  // Kept for the whole program run, not only one editing run:
  bool WrapDone = false;   // a word wrap happened: lines with codes no longer break early
  std::string SharedText;  // the last text entered for a box or a centred line
};

struct PendingItemRecord {
  std::string Title;         // at most 60
  std::string Author;        // at most 36
  std::string ReadAcs;       // at most 255 (saved cut to 30)
  uint8_t DeletionDays = 0;  // 0 = manual deletion
  uint8_t PauseSeconds = 0;
  uint8_t Abortable = 0;
  uint8_t EveryTime = 0;
  uint8_t TitleConfirmed = 0;  // a title (or the untitled choice) was accepted
  uint8_t AskedFromMenu = 0;   // the options menu asked for the title; never cleared in a run
};

extern EditBufferRecord EditBuffer;
extern PendingItemRecord PendingItem;

// Both records back to their start values (ResetProgramState calls it).
void ResetLineEditor();
// A fresh buffer for an editing run: slots 1-202 emptied, slot 0 the default
// colour string ("|" NewsConfig.EditorColor as two digits "|16"); the
// program-run fields are kept.
void StartEditBuffer();
// Message lines 1..LineCount.
std::vector<std::string> MessageLines();
// Appends text to a slot, cut at 255 characters.
void AppendToSlot(int slot, std::string_view text);
// NewsItem.PostDate := today as "mm/dd/yy", NewsItem.PostTime := now as "hh:mm".
void StampNewsDate();
// NewsItem's option fields from PendingItem; SpecialAccess from the poster's
// access now; Deleted cleared. The line fields are left alone.
void FillNewsItem();
