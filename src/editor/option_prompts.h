// The item option prompts: one small prompt per option of the item being
// posted or edited, and the Item Options menu that lists them all. They work
// on PendingItem (and the news date and author of the current NewsItem).
#pragma once

void AskTitle();         // PendingItem.Title, PendingItem.TitleConfirmed
void AskNewsDate();      // NewsItem.PostDate: mm/dd/yy with automatic slashes
void AskReadAcs();       // PendingItem.ReadAcs
void AskDeletionDays();  // PendingItem.DeletionDays
void AskPause();         // PendingItem.PauseSeconds
void AskEveryTime();     // PendingItem.EveryTime
void AskAbortable();     // PendingItem.Abortable
// The options menu, until Q.
void ItemOptionsMenu();
// "Abort this news message?": Yes ends a new item's posting (CloseAndExit) or
// sets EditBuffer.Finished for an existing item and returns true; No shows
// "|15No" and returns false.
bool AskAbortQuestion();
// Reads keys until Y, N (either case) or Enter; returns 'Y', 'N' or 13.
char ReadAnswerKey();
