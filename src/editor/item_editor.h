// EDIT: the sysop's item editor. One screen per news item shows every field;
// keys step through the items (wrapping both ways) or go to one by number,
// toggle the flags, change the fields through the option prompts, show the item
// as callers see it, rewrite its text in the line editor, leave for the shell,
// edit the macros, show the help file, and quit. Before every key acts the
// current item is written back at its place in the index, so each change is
// stored by the time the next key is taken.
#pragma once

#include <cstdint>
#include <string>

// The screen of the current item (NewsItem, record NewsDatabase.Position - 1).
void DrawItemEditorScreen();
// The menu loop, from the record in memory. Never returns: Q ends the run
// through CloseAndExit, the kit on carrier loss or time.
[[noreturn]] void ItemEditorMenu();
