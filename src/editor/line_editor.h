// The line editor: a message typed line by line into the EditBuffer, with
// word wrap, colour codes, macro keys and the command prompt ("/" at column 1).
#pragma once

// POST: editing runs for new items (EditFlag 0), the first with the large
// banner. A run ends the program (save and no more items, abort, hang-up) or,
// after "post another", starts the next run.
void LineEditor();
// One editing run for a new item; show_banner false after "post another".
// Returns when the save asked for another item.
void RunNewItemEditor(bool show_banner);
// EDIT: an editing run on the item last read from the index (EditFlag 1): its
// lines are loaded, the header shown, the keys handled until the save or the
// abort sets EditBuffer.Finished; the record is then written back (its
// deletion mark cleared) and the routine returns.
void EditExistingItem();
// The editor's header: blue title bar, the help line for a new or an existing
// item, the ruler; the cursor ends at column 1.
void ShowEditorHeader();
// The keystroke loop, until EditBuffer.Finished.
void EditorKeystrokeLoop();
// One pass of the loop: one key (or the command prompt opened again after ?).
void EditorKeystrokePass();
// The cursor column as the terminal layer reports it (1 = leftmost).
int EditorCursorColumn();
// EditBuffer.RawColumn from the cursor column and the current line's codes.
void RecomputeRawColumn();
