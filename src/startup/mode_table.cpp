#include "startup/mode_table.h"

#include "autopost/add_mode.h"
#include "config/setup_screen.h"
#include "editor/item_editor.h"
#include "editor/line_editor.h"
#include "help/help_screens.h"
#include "platform/run_log.h"
#include "publish/publish_help.h"
#include "publish/publish_mode.h"
#include "reading/output_mode.h"
#include "reading/read_mode.h"
#include "reading/view_mode.h"
#include "session/pack_mode.h"
#include "startup/mode_preludes.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

namespace {

// The modes, tested in this order. A mode joins the program by filling in its
// row here (and the include of its header); a row whose Run is still nullptr
// is skipped, so its word ends with the invalid-parameters message. POST
// compares four characters, so POSTNEWS posts, but the door connection opens
// only for the exact word.
constexpr ModeRow kModes[] = {
    {.Word = "VIEW",
     .OpensDoor = true,
     .NeedsKit = true,
     .HelpScreen = ShowViewHelp,
     .Before = PrepareViewMode,
     .Run = ViewMode},
    {.Word = "ADD",
     .NeedsArgument = true,
     .LocalOnly = true,
     .HelpScreen = ShowAddHelp,
     .HelpWithoutArgument = true,
     .Run = AddMode},
    {.Word = "SETUP",
     .QuickPackAllowed = false,
     .LocalOnly = true,
     .HelpScreen = ShowSetupHelp,
     .Before = PrepareSetupMode,
     .Run = RunSetup},
    {.Word = "POST",
     .Compared = 4,
     .OpensDoor = true,
     .NeedsKit = true,
     .HelpScreen = ShowPostHelp,
     .Before = PreparePostMode,
     .Run = LineEditor},
    {.Word = "EDIT",
     .OpensDoor = true,
     .NeedsKit = true,
     .HelpScreen = ShowEditHelp,
     .HelpEmptyLineFirst = false,
     .Before = PrepareEditMode,
     .Run = ItemEditorMenu},
    {.Word = "PACK",
     .OpensDoor = true,
     .NeedsKit = true,
     .ReadsDropFile = false,
     .OpensNewsFiles = false,
     .QuickPackAllowed = false,
     .DrawsStatusLine = false,
     .HelpScreen = ShowPackHelp,
     .Run = PackMode,
     .After = FinishPackMode},
    {.Word = "READ",
     .OpensDoor = true,
     .NeedsKit = true,
     .IgnoreDatesFor = ModeRow::Words::FirstFour,
     .HelpScreen = ShowReadHelp,
     .Run = ReadMode},
    {.Word = "OUTPUT",
     .OpensDoor = true,
     .DrawsStatusLine = false,
     .LocalWithoutN = true,
     .IgnoreDatesFor = ModeRow::Words::Exact,
     .HelpScreen = ShowOutputHelp,
     .Before = PrepareOutputMode,
     .Run = OutputMode},
    {.Word = "PUBLISH",
     .NeedsArgument = true,
     .OpensNewsFiles = false,
     .QuickPackAllowed = false,
     .DrawsStatusLine = false,
     .LocalOnly = true,
     .HelpScreen = ShowPublishHelp,
     .HelpWithoutArgument = true,
     .Run = PublishMode},
};

// What a mode word without a row of its own gets.
constexpr ModeRow kOtherWord = {};

bool WordMatches(const ModeRow& row, std::string_view mode_word) {
  if (row.Compared == 0) return mode_word == row.Word;
  return mode_word.substr(0, row.Compared) == row.Word.substr(0, row.Compared);
}

}  // namespace

std::span<const ModeRow> ModeTable() { return kModes; }

const ModeRow& ModeRowFor(std::string_view mode_word) {
  for (const ModeRow& row : kModes)
    if (mode_word == row.Word) return row;
  return kOtherWord;
}

bool OpensDoorConnection(std::string_view mode_word) { return ModeRowFor(mode_word).OpensDoor; }

bool TakesIgnoreDates(std::string_view mode_word) {
  for (const ModeRow& row : kModes) {
    if (row.IgnoreDatesFor == ModeRow::Words::Exact && mode_word == row.Word) return true;
    if (row.IgnoreDatesFor == ModeRow::Words::FirstFour &&
        mode_word.substr(0, 4) == row.Word.substr(0, 4))
      return true;
  }
  return false;
}

bool OpensNewsFiles(std::string_view mode_word) {
  // PACK's test reads four characters (PACKED opens nothing either); PUBLISH,
  // which came later, leaves the files closed for its own word alone, so that
  // every other word starting PUBL opens them as it always did.
  for (const ModeRow& row : kModes)
    if (!row.OpensNewsFiles &&
        (row.Word == "PUBLISH" ? mode_word == row.Word
                               : mode_word.substr(0, 4) == row.Word.substr(0, 4)))
      return false;
  return true;
}

void ShowInvalidParameters() {
  ShowLocal("|CL|15Invalid, Missing, or Conflicting parameters.  Please try again.", 2);
  LocalTextColor(7);
  ShowLocal("|CLRead documentation on how to use the commandline properly.|07", 1);
}

void DispatchMode() {
  for (const ModeRow& row : kModes) {
    if (!row.Run || !WordMatches(row, ModeWord)) continue;
    if (row.NeedsKit && DoorState.Active != 1) continue;
    if (row.NeedsArgument && ModeArgument.empty()) continue;
    if (row.Before) row.Before();
    row.Run();
    if (row.After) row.After();
    return;
  }
  ShowInvalidParameters();
  plat::NoteEndingReason("invalid command line");
}
