// READ: the mode the board runs at every logon. It shows, one after another,
// the items the caller may read that are not deleted and are new since the
// last call (posted on or after it, by day numbers), shown every time, or all
// of them with /I; then the closing string and the end of the run.
#pragma once

// Whether the current item meets READ's selection rule for the caller online.
bool ItemSelectedForReading();
// The whole mode; ends the run through CloseAndExit (or the kit).
[[noreturn]] void ReadMode();
