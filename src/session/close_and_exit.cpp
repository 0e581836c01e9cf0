#include "session/close_and_exit.h"

#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/run_log.h"
#include "state/news_config.h"
#include "state/open_files.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"
#include "terminal/pipe_output.h"

void CloseAndExit() { CloseAndExitWith(0); }

void CloseAndExitWith(int exit_code) {
  plat::NoteEndingReason("closing message");
  ClearStatusRow();
  ShowLocal("", 1);
  ShowLocal("|CL|09■ |11Closing files.  Thanks for choosing Bellcast.|07"_cp, 1);
  // Files that are not open (the board files are closed before a mode runs) are skipped.
  CloseBoardFiles();
  CloseNewsIndex();
  CloseConfigFile();
  LocalTextColor(7);
  EndProgram(exit_code);
}

void CloseTextFiles() {
  // The scratch file of a text rebuild is written and closed inside the rebuild.
  CloseNewsText();
  LocalTextColor(7);
}

void CloseWithModeString(std::size_t n, int delay_ms) {
  ShowCaller(ExpandPercentCodes(NewsConfig.ModeStrings.at(n)), 1);
  if (delay_ms > 0) plat::Delay(delay_ms);
  CloseAndExit();
}
