// The save of the line editor (command S): the save question, the empty
// message refusal, and the store of a new item with its "post another"
// question. The store of an existing item is the item editor's.
#pragma once

// Command S.
void SaveCommand();
