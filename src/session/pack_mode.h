// The PACK mode's screen over the pack (newsdb/pack.h), which shows nothing
// itself. Its lines go to the local console only.
#pragma once

#include <string_view>

#include "newsdb/pack.h"

// Packs with the date given as "mm/dd/yy" (the date seam for tests), showing
// the title banner, the search line, one line for each dropped item and the
// totals; a missing index shows its notice, a text that would pass line 65535
// its own, and nothing changed but the expiry marks.
PackOutcome PackOnScreen(std::string_view today_mmddyy);
// The /Z quick pack of start-up: pack, close the news files, one empty local
// line. A missing index ends the run through CloseAndExit after its notice.
void QuickPack();
// The PACK mode: pack with today's date; a missing index ends the run through
// CloseAndExit.
void PackMode();
