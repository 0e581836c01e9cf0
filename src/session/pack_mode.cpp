/*
 * Puts the pack's progress and result on the local screen. PackOnScreen hands a PackScreen to
 * PackNewsDatabaseOn, which reports through it, and then turns the outcome into a notice.
 * QuickPack and PackMode differ in what follows: the first also closes the news files so that
 * start-up can go on.
 */
#include "session/pack_mode.h"

#include <string>

#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "session/close_and_exit.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/pipe_output.h"

namespace {

std::string Rule() { return RuleLine(80) + "|03"; }

class PackScreen : public PackWatch {
 public:
  void Searching() override {
    ShowTitleBanner();
    ShowLocal("", 1);
    ShowLocal("|CL|11Searching news file |03..|11 Please wait.  |11(" + TextFileName + ")", 2);
    ShowLocal(Rule(), 1);
  }
  void Removed(int32_t item) override {
    ShowLocal("|CL|03Deleting item #|11" + NumberToText(item) + " |03from database.", 1);
  }
  void Scanned(int32_t removed) override {
    // Sets the lines of the removed items apart from the totals; with none removed there is
    // nothing to separate.
    if (removed > 0) ShowLocal("", 1);
    if (removed == 0) ShowLocal("|CL|15No items removed.", 2);
    ShowLocal(Rule(), 1);
    ShowLocal("|08 ** |15 " + NumberToText(removed) + "|07 items removed.", 2);
    ShowLocal("|CL|09■ |11Closing files; Thanks for choosing Bellcast."_cp, 1);
  }
};

}  // namespace

PackOutcome PackOnScreen(std::string_view today_mmddyy) {
  PackScreen screen;
  const PackOutcome outcome = PackNewsDatabaseOn(today_mmddyy, screen);
  switch (outcome) {
    case PackOutcome::NoIndex:
      ShowLocal(std::string("|09    ■ |11The specified datafile does not exist. ("_cp) +
                    IndexFileName + ")",
                1);
      // Returns before the colour is set; both callers then go to CloseAndExit, which sets it.
      return outcome;
    case PackOutcome::TooLong:
      ShowLocal(
          "|09    ■ |11Packed, the news text would pass line 65535; it was not rebuilt.  Remove "
          "or shorten items first."_cp,
          1);
      break;
    case PackOutcome::Packed:
      break;
  }
  LocalTextColor(7);
  return outcome;
}

// CloseAndExit does not return, so the closing below happens only when an index was found.
void QuickPack() {
  if (PackOnScreen(plat::TodayMmDdYy()) == PackOutcome::NoIndex) CloseAndExit();
  CloseNewsText();
  CloseNewsIndex();
  ShowLocal("", 1);
}

void PackMode() {
  if (PackOnScreen(plat::TodayMmDdYy()) == PackOutcome::NoIndex) CloseAndExit();
}
