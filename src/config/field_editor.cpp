/*
 * Edits one line of text in place on the local console. BeginField records where the cursor stands
 * and draws the bar; each key then goes through FieldEditorKey, which changes the
 * FieldEditorRecord and draws the result, until Enter or Esc finishes the field. Position counts
 * from 1 and may stand one past the text, so the character under the cursor is Text[Position - 1].
 * Drawing goes by StartColumn and StartRow, which Emit corrects when the window scrolls, so text
 * that may reach the last row has to be written through Emit.
 */
#include "config/field_editor.h"

#include <algorithm>

#include "config/cursor_shape.h"
#include "config/setup_keys.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/key_decoder.h"

namespace {

constexpr int kBackspace = 8, kEnter = 13, kEsc = 27, kCtrlX = 24, kCtrlY = 25;

int Length(const FieldEditorRecord& f) { return static_cast<int>(f.Text.size()); }

int WindowWidth() {
  int left, top, right, bottom;
  plat::ConsoleGetWindow(left, top, right, bottom);
  return right - left + 1;
}

// Window column and row of a place of the field; a long text runs on into the
// next rows as the writing did.
void PlaceOf(const FieldEditorRecord& f, int position, int& column, int& row) {
  const int width = WindowWidth();
  // Counts cells from the left edge of the window, from 0. With StartColumn 3 and a width of 80,
  // position 79 gives offset 80, which is column 1 of the next row.
  const int offset = f.StartColumn - 1 + position - 1;
  column = offset % width + 1;
  row = f.StartRow + offset / width;
}

void GoToPlace(const FieldEditorRecord& f, int position) {
  int column, row;
  PlaceOf(f, position, column, row);
  plat::ConsoleGotoXY(column, row);
}

// Writes text that starts at place `from`. When the writing scrolled the window
// (a text running past its last row), the field's first place moved up with it.
void Emit(FieldEditorRecord& f, int from, std::string_view text) {
  plat::ConsoleWrite(text);
  int column, row;
  PlaceOf(f, from + static_cast<int>(text.size()), column, row);
  // The row the text should end on, less the row the cursor is really on. For 100 characters from
  // column 3 of row 25 in a window of 80 by 25, the text should end on row 26 but the cursor is on
  // 25, so StartRow becomes 24.
  const int scrolled = row - plat::ConsoleWhereY();
  if (scrolled > 0) f.StartRow -= scrolled;
}

void EmitChar(FieldEditorRecord& f, int from, char c) { Emit(f, from, std::string_view(&c, 1)); }

// Fill characters over the whole field, the cursor back at its first place.
void BlankField(FieldEditorRecord& f) {
  GoToPlace(f, 1);
  // The initial text is not cut to MaxLength, so the bar covers whichever of the two is longer.
  Emit(f, 1,
       std::string(static_cast<std::size_t>(std::max(f.MaxLength, Length(f))),
                   static_cast<char>(f.Fill)));
  GoToPlace(f, 1);
}

// The field drawn again from its first place, the cursor back where it was.
void Redraw(FieldEditorRecord& f) {
  // The cursor is hidden so that it is not seen running over the field. Showing it again keeps its
  // form, so the insert or overwrite shape survives a redraw.
  SetCursorShape(kCursorHidden);
  BlankField(f);
  Emit(f, 1, f.Text);
  GoToPlace(f, f.Position);
  SetCursorShape(kCursorShown);
}

// The second test matters for an initial text longer than MaxLength: Right and Del stop working
// beyond the maximum even though text follows.
bool AtEnd(const FieldEditorRecord& f) {
  return f.Position > Length(f) || f.Position > f.MaxLength;
}

void ExtendedKey(FieldEditorRecord& f, int scan) {
  switch (scan) {
    case plat::kKeyLeft:
      // Moving counts as touching the field, so the next typed character edits the text and does
      // not replace it.
      f.Untouched = false;
      if (f.Position > 1) {
        --f.Position;
        GoToPlace(f, f.Position);
      }
      return;
    case plat::kKeyRight:
      f.Untouched = false;
      if (!AtEnd(f)) {
        // Writing the character again moves the cursor on by one cell, also across the end of a
        // row.
        EmitChar(f, f.Position, f.Text[static_cast<std::size_t>(f.Position - 1)]);
        ++f.Position;
      }
      return;
    case plat::kKeyHome:
      f.Untouched = false;
      f.Position = 1;
      GoToPlace(f, 1);
      return;
    case plat::kKeyEnd:
      f.Untouched = false;
      if (f.Position <= Length(f))
        Emit(f, f.Position, f.Text.substr(static_cast<std::size_t>(f.Position - 1)));
      f.Position = Length(f) + 1;
      return;
    case plat::kKeyIns:
      f.Untouched = false;
      f.Insert = !f.Insert;
      plat::ConsoleSetInsertState(f.Insert);
      SetCursorShape(f.Insert ? kCursorUnderline : kCursorBlock);
      return;
    case plat::kKeyDel:
      f.Untouched = false;
      if (!AtEnd(f)) {
        f.Text.erase(static_cast<std::size_t>(f.Position - 1), 1);
        Redraw(f);
      }
      return;
    default:
      return;  // other extended keys (Up, Down, PgUp, function keys) do nothing here
  }
}

void TypedKey(FieldEditorRecord& f, int key) {
  if (f.Accepted.find(static_cast<char>(key)) == std::string::npos) return;
  // A full field refuses more characters, except while it is untouched, when the new character
  // replaces the whole text.
  if (Length(f) >= f.MaxLength && !f.Untouched) return;
  const char c = static_cast<char>(key);
  if (f.Untouched) {
    // Must come before the text changes, since the width to blank depends on the length of the old
    // text.
    BlankField(f);
    f.Text.assign(1, c);
    f.Untouched = false;
    EmitChar(f, 1, c);
    f.Position = 2;
    return;
  }
  const auto at = static_cast<std::size_t>(f.Position - 1);
  if (f.Insert) {
    // Noted before the insertion, which makes the text longer. At the end one character is enough;
    // elsewhere all that follows has moved and the field is drawn again.
    const bool at_end = f.Position > Length(f);
    f.Text.insert(at, 1, c);
    if (at_end) {
      EmitChar(f, f.Position, c);
      ++f.Position;
    } else {
      // Moves on first, because Redraw leaves the cursor at Position.
      ++f.Position;
      Redraw(f);
    }
    return;
  }
  if (at < f.Text.size()) {
    f.Text[at] = c;
  } else {
    f.Text.push_back(c);
  }
  EmitChar(f, f.Position, c);
  ++f.Position;
}

}  // namespace

std::string SetupFieldCharacters() {
  std::string set;
  for (int c = 32; c <= 254; ++c) set.push_back(static_cast<char>(c));
  return set;
}

FieldEditorRecord BeginField(std::string_view initial, std::string_view accepted, int max_length,
                             bool upper_case, int background, int foreground, uint8_t fill) {
  FieldEditorRecord f;
  f.Initial = std::string(initial);
  f.Text = f.Initial;
  f.Accepted = std::string(accepted);
  f.MaxLength = max_length;
  f.UpperCase = upper_case;
  f.Fill = fill;
  SetCursorShape(kCursorShown);
  plat::ConsoleSetTextBackground(background);
  plat::ConsoleSetTextColor(foreground);
  f.StartColumn = plat::ConsoleWhereX();
  f.StartRow = plat::ConsoleWhereY();
  // The bar, then back to its first place (the PC stepped back with backspaces).
  Emit(f, 1,
       std::string(static_cast<std::size_t>(std::max(max_length, 0)), static_cast<char>(fill)));
  GoToPlace(f, 1);
  f.Position = Length(f) + 1;
  // An empty field has nothing to replace, so typing into it takes the normal path from the start.
  f.Untouched = !f.Text.empty();
  Emit(f, 1, f.Text);
  f.Insert = true;
  plat::ConsoleSetInsertState(true);
  SetCursorShape(kCursorUnderline);
  return f;
}

FieldOutcome FieldEditorKey(FieldEditorRecord& f, int key, int scan) {
  // A key of 0 is left alone because it marks an extended key. Going through unsigned char keeps
  // codes above 127 from turning negative.
  if (f.UpperCase && key > 0 && key < 256)
    key = static_cast<unsigned char>(Upper(static_cast<char>(key)));
  switch (key) {
    case kBackspace:
      if (f.Position > 1) {
        f.Untouched = false;
        --f.Position;
        f.Text.erase(static_cast<std::size_t>(f.Position - 1), 1);
        plat::ConsoleWriteChar(kBackspace);
        Redraw(f);
      }
      return FieldOutcome::Editing;
    case kEsc:
      // Esc finishes the field just as Enter does; a caller gets the initial text back and no sign
      // that the edit was given up.
      f.Text = f.Initial;
      return FieldOutcome::Finished;
    case kEnter:
      return FieldOutcome::Finished;
    case kCtrlX:
    case kCtrlY:
      f.Untouched = false;
      f.Text.clear();
      f.Position = 1;
      BlankField(f);
      return FieldOutcome::Editing;
    case 0:
      ExtendedKey(f, scan);
      return FieldOutcome::Editing;
    default:
      TypedKey(f, key);
      return FieldOutcome::Editing;
  }
}

std::string EditField(std::string_view initial, std::string_view accepted, int max_length,
                      bool upper_case, int background, int foreground, uint8_t fill) {
  FieldEditorRecord field =
      BeginField(initial, accepted, max_length, upper_case, background, foreground, fill);
  for (;;) {
    const int key = ReadSetupKey();
    // The scan code is a second key in the queue and must be taken here, or it would be read as a
    // typed character.
    const int scan = key == 0 ? ReadSetupKey() : 0;
    if (FieldEditorKey(field, key, scan) == FieldOutcome::Finished) break;
  }
  plat::ConsoleSetTextBackground(0);
  return field.Text;
}

std::string EditSetupField(std::string_view initial, int max_length) {
  return EditField(initial, SetupFieldCharacters(), max_length, false, 1, 15, ' ');
}
