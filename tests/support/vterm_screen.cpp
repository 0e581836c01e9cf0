// The terminal at the far end: a libvterm screen fed with what the program sends.
#include <vterm.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "support/e2e_harness.h"

namespace e2e {
namespace {

// ANSI colour order (black red green yellow blue magenta cyan white) to PC order.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, uint32_t cp) {
  char buf[8];
  int n = 0;
  if (cp < 0x80) {
    buf[n++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    buf[n++] = static_cast<char>(0xC0 | (cp >> 6));
    buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    buf[n++] = static_cast<char>(0xE0 | (cp >> 12));
    buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    buf[n++] = static_cast<char>(0xF0 | (cp >> 18));
    buf[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  out.append(buf, static_cast<size_t>(n));
}

// PC colour of an indexed vterm colour; -1 when it is no palette index.
int PcColour(const VTermColor& colour) {
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  const int index = colour.indexed.idx;
  // The two colour orders swap the red and blue bits: red is 1 in ANSI and 4 on the PC. Bright
  // colours map the same way with 8 added, so 9 becomes 12.
  if (index < 8) return kAnsiToPc[index];
  if (index < 16) return kAnsiToPc[index - 8] + 8;
  return -1;
}

// libvterm calls this with what the terminal itself sends back, such as answers to cursor position
// queries. user is the string given at registration, replies_ of the Screen, so the Screen must
// stay at its address.
void OnOutput(const char* bytes, size_t length, void* user) {
  static_cast<std::string*>(user)->append(bytes, length);
}

}  // namespace

Screen::Screen(int rows, int columns) : rows_(rows), columns_(columns) {
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &OnOutput, &replies_);
  VTermState* state = vterm_obtain_state(vt_);
  // A PC terminal shows bold colours 30-37 as the bright colours 8-15.
  vterm_state_set_bold_highbright(state, 1);
  VTermScreen* screen = vterm_obtain_screen(vt_);
  // A hard reset, so that the screen starts blank before the first Feed.
  vterm_screen_reset(screen, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::Feed(std::string_view utf8) {
  if (!utf8.empty()) vterm_input_write(vt_, utf8.data(), utf8.size());
}

// Columns and rows count from 1, as in cursor sequences, while libvterm counts from 0. A place
// outside the screen gives a space with the other fields as Cell sets them.
Cell Screen::CellAt(int column, int row) const {
  Cell out;
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  if (row < 1 || row > rows_ || column < 1 || column > columns_ ||
      !vterm_screen_get_cell(vterm_obtain_screen(vt_), pos, &cell)) {
    out.Text = " ";
    return out;
  }
  // 0 is a cell nothing was written to, and -1 is the right half of a wide glyph. Both read as a
  // space, so Text is not empty.
  if (cell.chars[0] == 0 || cell.chars[0] == static_cast<uint32_t>(-1)) {
    out.Text = " ";
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(out.Text, cell.chars[i]);
  }
  out.Bold = cell.attrs.bold;
  out.Blink = cell.attrs.blink;
  out.Reverse = cell.attrs.reverse;
  out.DefaultFg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  out.DefaultBg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  if (!out.DefaultFg) {
    const int pc = PcColour(cell.fg);
    // RGB colours and palette entries from 16 up have no PC number and are reported as light grey,
    // 7; such a background is reported as black, 0.
    out.Fg = pc >= 0 ? pc : 7;
  } else {
    // The default colour has no palette index for the bold setting to brighten, so bold is worked
    // out here: 7 becomes 15.
    out.Fg = out.Bold ? 15 : 7;
  }
  if (!out.DefaultBg) {
    const int pc = PcColour(cell.bg);
    out.Bg = pc >= 0 ? pc : 0;
  }
  return out;
}

// The row's text without its trailing blanks; blanks between words stay. Only characters count, so
// coloured spaces at the end are cut too.
std::string Screen::Row(int row) const {
  std::string text;
  size_t kept = 0;  // length up to the last non-blank cell
  for (int column = 1; column <= columns_; ++column) {
    VTermScreenCell cell{};
    VTermPos pos{row - 1, column - 1};
    if (!vterm_screen_get_cell(vterm_obtain_screen(vt_), pos, &cell)) break;
    if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide glyph
    if (cell.chars[0] == 0) {
      text += ' ';
      // The space is added but kept does not move, so it survives only if something visible
      // follows.
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
    // A space with a combining character on it is visible and counts as text.
    if (!(cell.chars[0] == ' ' && cell.chars[1] == 0)) kept = text.size();
  }
  text.resize(kept);
  return text;
}

// Leaves out blank rows below the last row with text, but keeps those above it as empty lines. A
// blank screen gives an empty string, and no newline ends the text.
std::string Screen::Text() const {
  std::string text;
  int last = 0;
  for (int row = 1; row <= rows_; ++row)
    if (!Row(row).empty()) last = row;
  for (int row = 1; row <= last; ++row) {
    text += Row(row);
    if (row < last) text += '\n';
  }
  return text;
}

int Screen::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int Screen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

// Searches row by row from the top and reports the first match, counting from 1. Text that wraps
// onto the next row is not found, nor are blanks at a row's end, since Row cuts them. Either
// pointer may be null, and without a match neither target is written.
bool Screen::Find(std::string_view utf8, int* column, int* row) const {
  for (int r = 1; r <= rows_; ++r) {
    const std::string text = Row(r);
    const size_t at = text.find(utf8);
    if (at == std::string::npos) continue;
    if (row) *row = r;
    if (column) {
      // Count the code points before the match.
      int col = 1;
      // Bytes of the form 10xxxxxx continue a character and are skipped. With U+2588 before "ab",
      // "b" is at byte 4 but in column 3.
      for (size_t i = 0; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
      *column = col;
    }
    return true;
  }
  return false;
}

// The swap leaves replies_ empty, so each reply is handed out once.
std::string Screen::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

// Rows are numbered from 1 and blank ones are listed too, so the picture matches the positions
// Find and CellAt use.
std::string Screen::Dump() const {
  std::string out;
  char label[64];
  for (int row = 1; row <= rows_; ++row) {
    std::snprintf(label, sizeof label, "%2d|", row);
    out += label;
    out += Row(row);
    out += '\n';
  }
  std::snprintf(label, sizeof label, "cursor: column %d row %d\n", CursorColumn(), CursorRow());
  out += label;
  return out;
}

}  // namespace e2e
