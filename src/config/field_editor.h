// The on-screen field editor of SETUP and the string utility: a coloured bar of
// fill characters at the cursor, the field's text in it, and the editing keys
// Backspace, Del, Left, Right, Home, End, Ins (insert or overwrite), Ctrl-X and
// Ctrl-Y (empty the field), Esc (back to the initial text) and Enter.
//
// The model: the text, the cursor position (1 = the field's first place), the
// maximum length, the untouched flag (set while the initial text is shown and
// nothing has been done to it; the first typed character then replaces it) and
// the insert state. The PC kept that state in its keyboard flags; here the field
// keeps it itself, starting every field in insert mode, and mirrors it into the
// console model. FieldEditorKey applies one key to the model and draws its
// effect on the local console; EditField reads the keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FieldEditorRecord {
  std::string Initial;
  std::string Text;
  std::string Accepted;  // the characters that may be typed
  int MaxLength = 0;
  bool UpperCase = false;
  uint8_t Fill = ' ';
  int Position = 1;  // 1 = the field's first place
  bool Untouched = false;
  bool Insert = true;
  int StartColumn = 1;  // the field's first place, relative to the window
  int StartRow = 1;
};

enum class FieldOutcome { Editing, Finished };

// Every character from the blank (32) to code 254: what SETUP's fields accept.
std::string SetupFieldCharacters();

// Draws the bar at the cursor in the given colours, writes the initial text and
// puts the field in insert mode with an underline cursor.
FieldEditorRecord BeginField(std::string_view initial, std::string_view accepted, int max_length,
                             bool upper_case, int background, int foreground, uint8_t fill);
// Applies one key; an extended key is 0 with its scan code in `scan`.
FieldOutcome FieldEditorKey(FieldEditorRecord& field, int key, int scan = 0);
// Edits one field at the cursor and returns the result (the initial text after
// Esc). The background is black again afterwards; the cursor keeps its shape.
std::string EditField(std::string_view initial, std::string_view accepted, int max_length,
                      bool upper_case, int background, int foreground, uint8_t fill);
// EditField as SETUP calls it: its characters, white on blue, blanks as fill.
std::string EditSetupField(std::string_view initial, int max_length);
