#include "startup/mode_table.h"

#include "autopost/add_mode.h"
#include "newsdb/pack.h"
#include "reading/output_mode.h"
#include "reading/read_mode.h"
#include "reading/view_mode.h"
#include "startup/mode_preludes.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

namespace {

// The modes, tested in this order. A mode joins the program with one row here
// (and the include of its header); a mode word without a row ends with the
// invalid-parameters message. Compared 0 compares the whole word; POST
// compares four characters, so POSTNEWS posts, but the door connection opens
// only for the exact word.
//
// Rows to come, in their place (after ADD, after SETUP, after POST):
//   {"SETUP",  0, false, false, false, PrepareSetupMode,  SetupMode,  nullptr},
//   {"POST",   4, true,  true,  false, PreparePostMode,   LineEditor, nullptr},
//   {"EDIT",   0, true,  true,  false, PrepareEditMode,   EditMode,   nullptr},
constexpr ModeRow kModes[] = {
    // Word  Compared  OpensDoor  NeedsKit  NeedsArgument  Before  Run  After
    {"VIEW", 0, true, true, false, PrepareViewMode, ViewMode, nullptr},
    {"ADD", 0, false, false, true, nullptr, AddMode, nullptr},
    {"PACK", 0, true, true, false, nullptr, PackMode, FinishPackMode},
    {"READ", 0, true, true, false, nullptr, ReadMode, nullptr},
    {"OUTPUT", 0, true, false, false, PrepareOutputMode, OutputMode, nullptr},
    {"", 0, false, false, false, nullptr, nullptr, nullptr},  // end of the table
};

constexpr std::size_t kRowCount = sizeof(kModes) / sizeof(kModes[0]) - 1;

bool WordMatches(const ModeRow& row, std::string_view mode_word) {
  if (row.Compared == 0) return mode_word == row.Word;
  return mode_word.substr(0, row.Compared) == row.Word.substr(0, row.Compared);
}

}  // namespace

std::span<const ModeRow> ModeTable() { return std::span<const ModeRow>(kModes, kRowCount); }

bool OpensDoorConnection(std::string_view mode_word) {
  for (const ModeRow& row : ModeTable())
    if (row.OpensDoor && mode_word == row.Word) return true;
  return false;
}

void ShowInvalidParameters() {
  ShowLocal("|CL|15Invalid, Missing, or Conflicting parameters.  Please try again.", 2);
  LocalTextColor(7);
  ShowLocal("|CLRead documentation on how to use the commandline properly.|07", 1);
}

void DispatchMode() {
  for (const ModeRow& row : ModeTable()) {
    if (!WordMatches(row, ModeWord)) continue;
    if (row.NeedsKit && DoorState.Active != 1) continue;
    if (row.NeedsArgument && ModeArgument.empty()) continue;
    if (row.Before) row.Before();
    row.Run();
    if (row.After) row.After();
    return;
  }
  ShowInvalidParameters();
}
