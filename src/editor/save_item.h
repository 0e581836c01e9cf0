// The save of the line editor (command S): the save question, the empty
// message refusal, and the store of a new item with its "post another"
// question. The store of an existing item is the item editor's.
#pragma once

// Command S.
void SaveCommand();
// NewsItem.PostDate := today as "mm/dd/yy", NewsItem.PostTime := now as "hh:mm".
void StampNewsDate();
// NewsItem's option fields from PendingItem; SpecialAccess from the poster's
// access now; Deleted cleared. The line fields are left alone.
void FillNewsItem();
