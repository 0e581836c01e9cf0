// ADD: posts the text file named by the second argument as a new item, with
// the options from the switches /T /F /S /K /D /A /E or the autopost defaults
// of NewsConfig, and shows the status screen on the local console.
#pragma once

#include <string_view>

// Runs ADD with the database open and ends the run through CloseAndExit, also
// after the centred "File not found" notice (nothing posted).
void AddMode();
// The same with the posting date "mm/dd/yy" and time "hh:mm" given (the date
// seam for tests).
void AddModeAt(std::string_view date_mmddyy, std::string_view time_hhmm);
