// VIEW: the caller browses the news database. Every item the caller may read is
// listed with its number, title, author, access condition and date; the caller
// picks one by its list number to read it in full, and the list comes back
// until the caller quits with Q.
#pragma once

#include <cstdint>

// Draws the list (top, column titles unless /R, one line per readable item);
// returns the number of items listed.
int32_t DrawViewList();
// The record position of the n-th item the caller may read (from 1), or -1.
int32_t ListedItemPosition(int32_t list_number);
// The whole mode; ends the run through CloseAndExit (or the kit).
[[noreturn]] void ViewMode();
