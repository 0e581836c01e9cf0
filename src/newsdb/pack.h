// Pack: marks expired items deleted (pass 1), then copies the live items into
// new files, contiguous from line 0 (pass 2), and swaps them in whole. Its
// messages go to the local console only.
#pragma once

#include <string_view>

// Packs the database named by IndexFileName/TextFileName with today's date.
// False when the index does not exist (its notice shown, nothing changed): the
// caller then ends the run through CloseAndExit.
bool PackNewsDatabase();
// The same with the date given as "mm/dd/yy" (the date seam for tests).
bool PackNewsDatabaseOn(std::string_view today_mmddyy);
// The /Z quick pack of start-up: pack, close the news files, one empty local
// line. A missing index ends the run through CloseAndExit after its notice.
void QuickPack();
// The PACK mode: pack; a missing index ends the run through CloseAndExit.
void PackMode();
