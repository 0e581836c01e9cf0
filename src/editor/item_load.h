// The load of an existing item into the EditBuffer, for the line editor's
// editing run of EDIT mode.
#pragma once

// Loads the item last read from the index (NewsDatabase.Position - 1): shows
// "Retrieving Message.", waits 100 ms, clears the screen, puts the record in
// NewsItem and its stored lines (at most 200) into slots 1, 2, ... The index is
// left just after the record.
void LoadItemIntoBuffer();
