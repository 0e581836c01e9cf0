#include "reading/read_mode.h"

#include <cerrno>

#include "access/acs.h"
#include "newsdb/day_number.h"
#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "reading/item_renderer.h"
#include "session/close_and_exit.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/open_files.h"
#include "state/reader_progress.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

// The caller's record fills the items' placeholders: USERS.DAT is opened once
// more for the mode, and the record read once for the pass. Without the file
// the run ends at once, silently.
void ReopenUserFile() {
  plat::CloseFile(OpenFiles.UsersDat);
  const std::string path = plat::ResolvePath(RenegadeConfig.DataPath + "USERS.DAT");
  OpenFiles.UsersDat = plat::OpenRegularForReading(path);
  if (OpenFiles.UsersDat < 0) EndProgram(0);
  BeginUserRecordPass();
}

// Clears the screen, shows a closing string with its codes filled in and ends.
[[noreturn]] void CloseWith(std::size_t string_number, bool restore_screen) {
  KitClearScreen();
  if (restore_screen) RestoreScreen();
  CloseWithModeString(string_number);
}

}  // namespace

bool ItemSelectedForReading() {
  if (NewsItem.Deleted || !EvaluateAcs(NewsItem.ReadAcs)) return false;
  return DayNumber(NewsItem.PostDate) >= DayNumber(DoorState.LastCallDate) || NewsItem.EveryTime ||
         IgnoreDates == 1;
}

void ReadMode() {
  ReopenUserFile();
  if (NewsConfig.ClearScreen) KitClearScreen();

  const int32_t records = CountNewsItems();
  ReaderProgress.ShownCount = 0;
  ReaderProgress.SelectedCount = 0;
  ScanNewsItems([] {
    if (ItemSelectedForReading()) ++ReaderProgress.SelectedCount;
  });
  if (ReaderProgress.SelectedCount == 0) CloseWith(kNoUnreadString, true);

  ShowLargeBanner();
  ShowCaller("", 2);
  DoorState.LineCount = 250;
  PagePause(kPauseNoLineEnd);

  // One forward pass over the text file; an item's lines are skipped over
  // unless it is shown.
  StartNewsTextPass();
  std::vector<std::string> lines;  // kept for the pass: its strings are reused item after item
  NewsIndexPass index;
  for (int32_t position = 0; position < records; ++position) {
    // The descriptor is kept for the run, so the index cannot shrink under the
    // pass; a record that is gone all the same is an input error.
    if (!ReadNewsItemInPass(index, position)) FatalIoError(EIO, IndexFileName);
    ItemRenderer.PauseDone = false;
    if (!ItemSelectedForReading()) continue;
    LoadNewsItemLinesInto(lines);
    LoadItemLinesSwapping(lines);
    ++ReaderProgress.ShownCount;
    ShowItem();
  }
  EndUserRecordPass();
  CloseWith(kReadDoneString, false);
}
