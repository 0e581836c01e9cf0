#include "config/field_editor.h"

#include <algorithm>
#include <cctype>

#include "config/cursor_shape.h"
#include "config/setup_keys.h"
#include "platform/console.h"
#include "platform/key_decoder.h"

namespace {

constexpr int kBackspace = 8, kEnter = 13, kEsc = 27, kCtrlX = 24, kCtrlY = 25;

int Length(const FieldEditorRecord& f) { return static_cast<int>(f.Text.size()); }

void WriteRepeated(uint8_t c, int count) {
  if (count > 0)
    plat::ConsoleWrite(std::string(static_cast<std::size_t>(count), static_cast<char>(c)));
}

void GoToPlace(const FieldEditorRecord& f, int position) {
  plat::ConsoleGotoXY(f.StartColumn, f.StartRow);
  if (position > 1) {
    // Across the end of a row as the writing did: the window may be narrower than the field.
    int left, top, right, bottom;
    plat::ConsoleGetWindow(left, top, right, bottom);
    const int width = right - left + 1;
    const int offset = f.StartColumn - 1 + position - 1;
    plat::ConsoleGotoXY(offset % width + 1, f.StartRow + offset / width);
  }
}

// Fill characters over the whole field, the cursor back at its first place.
void BlankField(const FieldEditorRecord& f) {
  GoToPlace(f, 1);
  WriteRepeated(f.Fill, std::max(f.MaxLength, Length(f)));
  GoToPlace(f, 1);
}

// The field drawn again from its first place, the cursor back where it was.
void Redraw(const FieldEditorRecord& f) {
  SetCursorShape(kCursorHidden);
  BlankField(f);
  plat::ConsoleWrite(f.Text);
  GoToPlace(f, f.Position);
  SetCursorShape(kCursorShown);
}

bool AtEnd(const FieldEditorRecord& f) {
  return f.Position > Length(f) || f.Position > f.MaxLength;
}

void ExtendedKey(FieldEditorRecord& f, int scan) {
  switch (scan) {
    case plat::kKeyLeft:
      f.Untouched = false;
      if (f.Position > 1) {
        --f.Position;
        plat::ConsoleWriteChar(kBackspace);
      }
      return;
    case plat::kKeyRight:
      f.Untouched = false;
      if (!AtEnd(f)) {
        plat::ConsoleWriteChar(
            static_cast<uint8_t>(f.Text[static_cast<std::size_t>(f.Position - 1)]));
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
        plat::ConsoleWrite(f.Text.substr(static_cast<std::size_t>(f.Position - 1)));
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
  if (Length(f) >= f.MaxLength && !f.Untouched) return;
  const char c = static_cast<char>(key);
  if (f.Untouched) {
    BlankField(f);
    f.Text.assign(1, c);
    f.Untouched = false;
    plat::ConsoleWriteChar(static_cast<uint8_t>(c));
    f.Position = 2;
    return;
  }
  const auto at = static_cast<std::size_t>(f.Position - 1);
  if (f.Insert) {
    const bool at_end = f.Position > Length(f);
    f.Text.insert(at, 1, c);
    ++f.Position;
    if (at_end) {
      plat::ConsoleWriteChar(static_cast<uint8_t>(c));
    } else {
      Redraw(f);
    }
    return;
  }
  if (at < f.Text.size()) {
    f.Text[at] = c;
  } else {
    f.Text.push_back(c);
  }
  plat::ConsoleWriteChar(static_cast<uint8_t>(c));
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
  WriteRepeated(fill, max_length);
  WriteRepeated(kBackspace, max_length);
  f.Position = Length(f) + 1;
  f.Untouched = !f.Text.empty();
  plat::ConsoleWrite(f.Text);
  f.Insert = true;
  plat::ConsoleSetInsertState(true);
  SetCursorShape(kCursorUnderline);
  return f;
}

FieldOutcome FieldEditorKey(FieldEditorRecord& f, int key, int scan) {
  if (f.UpperCase && key != 0) key = std::toupper(key);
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
    const int scan = key == 0 ? ReadSetupKey() : 0;
    if (FieldEditorKey(field, key, scan) == FieldOutcome::Finished) break;
  }
  plat::ConsoleSetTextBackground(0);
  return field.Text;
}

std::string EditSetupField(std::string_view initial, int max_length) {
  return EditField(initial, SetupFieldCharacters(), max_length, false, 1, 15, ' ');
}
