#include "session/news_notices.h"

#include <string>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/text.h"
#include "state/run_state.h"
#include "terminal/pipe_output.h"

void ShowNewsOpening(const NewsOpening& opening) {
  if (opening.Outcome == NewsOpened::NotCreated) {
    ShowLocal("|08> |15" + ProperCase(TextFileName) + "|07 is bad or invalid.  Please try again.",
              1);
    EndProgram(0);
  }
  if (opening.Outcome == NewsOpened::Opened) return;
  ShowLocal(
      "|08> |15" + ProperCase("Bellcast") + ".dat |07data file missing.  Attempting to create ...",
      1);
  if (!opening.IndexKeptAs.empty()) {
    const std::string kept = "The old index was kept as " + opening.IndexKeptAs + ".";
    ShowLocal("|08> |07" + kept, 1);
    // The database is opened before a caller's line is taken over, so the
    // notice above is the sysop's only in a local session; the line on stderr
    // reaches the sysop of a caller's run as well (it is left out where stderr
    // is the caller's line or the sysop's own terminal).
    plat::StartupNote(TextFileName + " missing; " + kept);
  }
  plat::Delay(1000);
  if (opening.Outcome == NewsOpened::TextNotCreated) {
    ShowLocal(
        "|08> |07Error accessing file:  Perhaps you used a file extension.  Please try again.", 1);
    EndProgram(0);
  }
}

void OpenNewsDatabaseForMode() { ShowNewsOpening(OpenNewsDatabase()); }

void ShowAppendRefused(AppendOutcome outcome) {
  if (outcome == AppendOutcome::Damaged) ShowDatabaseDamaged();
  if (outcome == AppendOutcome::Full) ShowDatabaseFull();
}

void ShowDatabaseFull() {
  ShowCaller(
      "|09■ |11The news database is full: no item can start beyond line 65535.  Nothing was "
      "saved; pack the database first."_cp,
      1);
}

void ShowDatabaseDamaged() {
  ShowCaller(
      "|09■ |11Nothing saved: the news index does not match the text file; PACK rebuilds it."_cp,
      1);
}

void ShowItemChangedElsewhere() {
  ShowCaller("|09■ |11This item was changed or moved by another node.  Nothing was saved."_cp, 1);
}
