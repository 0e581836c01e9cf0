// The save of an existing item's text (the item editor's E, then the line
// editor's S): the update-date question, the record filled from the options,
// then the whole database rebuilt at once (newsdb/item_rewrite.h). A save that
// another node's change makes unsafe is refused with a one-line notice and
// nothing stored; the text stays in the editor, to be exported or abandoned.
#pragma once

// Runs after the save question was answered yes for a non-empty message. Sets
// EditBuffer.Finished when the item is stored; otherwise typing goes on.
void SaveExistingItem();
