/*
 * Writes the news items chosen by READ's own rule, ItemSelectedForReading, to a text file and ends
 * the run. The file name is checked first, then the /# switch, and only then does the pass over
 * the database start. ShowItem runs between BeginItemExport and EndItemExport, and each item is
 * closed with an end line of its own.
 */
#include "reading/output_mode.h"

#include <cerrno>

#include "newsdb/news_database.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "reading/item_renderer.h"
#include "reading/own_files.h"
#include "reading/read_mode.h"
#include "session/close_and_exit.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

namespace {

const std::string kRule = RuleLine(79);

// Creates (or empties) the export file; -1 when that is not possible.
int CreateExportFile(const std::string& path) { return plat::CreateTruncated(path); }

}  // namespace

void OutputMode() {
  // The export never goes over one of the program's own files.
  if (const std::string refusal = OwnFileRefusal(ModeArgument); !refusal.empty()) {
    ShowLocal(refusal, 1);
    EndProgram(kExitOwnFileRefused);
  }
  const std::string path = plat::ResolvePath(ModeArgument);
  const int32_t records = CountNewsItems();
  if (records >= 1) {
    // A trial creation, closed again at once, so that a bad name gets the syntax line instead of
    // the I/O error of the second creation below. With no records the trial is skipped.
    const int fd = CreateExportFile(path);
    if (fd < 0) {
      ShowLocal(
          "|07 Invalid/Bad filename.  |07The Syntax is:  |15BELLCAST OUTPUT [filename] [option(s)]",
          1);
      EndProgram(0);
    }
    plat::CloseChecked(fd);
  }
  if (SwitchValue("#").empty()) {
    ShowLocal(
        "|07 Missing Parameter: |15/#:[user number] |07 must be completed.  Please try again.", 1);
    EndProgram(0);
  }
  ShowLocal("|CL|11Searching news database |03... |11Please Wait.  (Export to|03: |09" +
                ModeArgument + "|11)",
            2);
  ShowLocal(kRule, 2);

  EditFlag = 1;
  const int fd = CreateExportFile(path);
  if (fd < 0) FatalIoError(errno, ModeArgument);
  BeginItemExport(fd, ModeArgument);

  // One forward pass over both files: each exported item's lines are read as
  // the pass reaches them, so every record is exported, not only the first 256.
  int32_t exported = 0;
  StartNewsTextPass();
  for (int32_t position = 0; position < records; ++position) {
    // An unreadable record ends the pass, not the run: the items before it stay exported and
    // counted.
    if (!ReadNewsItem(position)) break;
    if (!ItemSelectedForReading()) continue;
    LoadItemLines(LoadNewsItemLines());
    ShowItem();
    ++exported;
    // The screen gives the place in the database, the file a running count: with positions 0 and 2
    // selected, the screen shows #1 and #3, the end lines #1 and #2.
    ShowLocal(std::string("|CL|08 · |15Exporting news item #"_cp) + NumberToText(position + 1) +
                  std::string("|08 · "_cp),
              1);
    WriteExportLine("--- End of news item #" + NumberToText(exported) + ".");
    WriteExportLine("");
  }

  ShowLocal("", 1);
  ShowLocal(kRule, 1);
  ShowCaller(
      "|15    |08> |15News Export Complete.  " + NumberToText(exported) + " |07item(s) exported.",
      2);
  EndItemExport();
  if (!plat::CloseChecked(fd)) FatalIoError(errno, ModeArgument);
  ShowLocal("|CL|09■ |11Closing output file|03."_cp, 1);
  CloseAndExit();
}
