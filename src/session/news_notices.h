// What the news database's outcomes look like on the screen: the notices of
// the modes that open, append to and rewrite it.
#pragma once

#include "newsdb/news_database.h"

// Shows what opening the database made (the local notices of a missing text
// file, with the line on stderr for the sysop of a caller's run) and ends the
// run with exit code 0 when the files could not be made.
void ShowNewsOpening(const NewsOpening& opening);
// Opens the database for a mode: OpenNewsDatabase, then ShowNewsOpening.
void OpenNewsDatabaseForMode();
// The notice of a refused append (Damaged or Full), to the caller.
void ShowAppendRefused(AppendOutcome outcome);
// The notice that no item can start beyond line 65535, to the caller.
void ShowDatabaseFull();
// The writers' refusal on a damaged database, to the caller.
void ShowDatabaseDamaged();
// The one-line notice of a text save refused because another run changed or
// moved the item, to the caller.
void ShowItemChangedElsewhere();
