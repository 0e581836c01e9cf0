// Drawing the console model on its terminal: only the cells that changed since
// the last draw are sent (cursor moves, SGR colours, glyphs in UTF-8 or CP437).
// When the draw target is no terminal, finished rows go out as plain lines.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/cp437.h"

namespace plat {

namespace {

// PC colour number (0-7) to ANSI colour number: PC 1 is blue, ANSI 1 red.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

bool LocaleIsUtf8() {
  static const bool utf8 = [] {
    std::setlocale(LC_CTYPE, "");
    const char* set = nl_langinfo(CODESET);
    return set != nullptr && (std::strcmp(set, "UTF-8") == 0 || std::strcmp(set, "utf8") == 0);
  }();
  return utf8;
}

namespace {

void ChooseTarget() {
  auto& c = Console;
  if (c.TargetChosen) return;
  c.TargetFd = STDOUT_FILENO;
  c.TargetIsTerminal = isatty(STDOUT_FILENO) == 1;
  c.TargetUtf8 = LocaleIsUtf8();
  c.TargetChosen = true;
}

void WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(Console.TargetFd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the terminal is gone; nothing more can be shown
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AppendGlyph(std::string& out, uint8_t ch) {
  if (Console.TargetUtf8) {
    out += cp437::GlyphUtf8(ch);
  } else if (ch < 0x20 || ch == 0x7F) {
    // A CP437 terminal cannot show the glyphs of the control positions.
    out.push_back(cp437::NearestAscii(ch));
  } else {
    out.push_back(static_cast<char>(ch));
  }
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void AppendSgr(std::string& out, uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  out += "\x1b[0;";
  AppendNumber(out, fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]);
  out.push_back(';');
  AppendNumber(out, 40 + kAnsiColour[bg]);
  if (attr & 0x80) out += ";5";
  out.push_back('m');
}

void AppendMove(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row);
  out.push_back(';');
  AppendNumber(out, column);
  out.push_back('H');
}

bool SameCell(const ConsoleCell& a, const ConsoleCell& b) {
  return a.Char == b.Char && a.Attr == b.Attr;
}

// The terminal form of what changed since the last draw; updates Console.Drawn.
std::string RenderChanges() {
  auto& c = Console;
  auto& d = c.Drawn;
  std::string out;
  if (!d.Known) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    d.CursorColumn = d.CursorRow = 1;
    d.Attr = -1;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      const ConsoleCell& cell = c.Row(row)[col - 1];
      ConsoleCell& shown = d.Cells[row - 1][col - 1];
      if (d.Known && SameCell(cell, shown)) continue;
      if (d.CursorColumn != col || d.CursorRow != row) AppendMove(out, col, row);
      if (d.Attr != cell.Attr) {
        AppendSgr(out, cell.Attr);
        d.Attr = cell.Attr;
      }
      AppendGlyph(out, cell.Char);
      shown = cell;
      // After the last column the terminal's cursor position is uncertain.
      d.CursorColumn = col < kScreenColumns ? col + 1 : 0;
      d.CursorRow = col < kScreenColumns ? row : 0;
    }
  }
  d.Known = true;
  for (; c.PendingBells > 0; --c.PendingBells) out.push_back('\a');
  const bool block = c.Form != CursorForm::Underline;  // a half block shows as a block
  if (c.FormSet && (!d.FormSent || block != (d.Form != CursorForm::Underline))) {
    // DECSCUSR: 1 blinking block, 3 blinking underline (the PC's cursors blink).
    out += block ? "\x1b[1 q" : "\x1b[3 q";
    d.Form = c.Form;
    d.FormSent = true;
  }
  if (c.CursorVisible != d.CursorVisible) {
    out += c.CursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    d.CursorVisible = c.CursorVisible;
  }
  if (d.CursorColumn != c.CursorColumn || d.CursorRow != c.CursorRow) {
    AppendMove(out, c.CursorColumn, c.CursorRow);
    d.CursorColumn = c.CursorColumn;
    d.CursorRow = c.CursorRow;
  }
  return out;
}

bool DrawingPlain() { return Console.Output == ConsoleOutput::Drawn && !Console.TargetIsTerminal; }

// The glyphs of a row's columns [from, to) (0-based), as plain text: UTF-8, or
// the nearest ASCII when the locale is not UTF-8 (a log or a file is no CP437
// terminal, and raw PC bytes would make it unreadable).
std::string PlainText(int row, int from, int to) {
  std::string out;
  for (int col = from; col < to; ++col) {
    const uint8_t ch = Console.Row(row)[col].Char;
    if (Console.TargetUtf8) {
      out += cp437::GlyphUtf8(ch);
    } else {
      out.push_back(cp437::NearestAscii(ch));
    }
  }
  return out;
}

int TrimmedLength(int row) {
  int len = kScreenColumns;
  while (len > 0 && Console.Row(row)[len - 1].Char == ' ') --len;
  return len;
}

// Ends a plain line that was written without its line end.
void ClosePartialLine(std::string& out) {
  auto& d = Console.Drawn;
  if (d.PlainRow != 0) out.push_back('\n');
  d.PlainRow = 0;
  d.PlainColumns = 0;
}

// Writes the cursor row up to the cursor, as far as it has not gone out yet.
void FlushPartialLine(std::string& out) {
  auto& c = Console;
  auto& d = c.Drawn;
  const int row = c.CursorRow;
  const int upto = c.CursorColumn - 1;
  if (d.PlainRow != row) {
    if (upto == 0) return;
    ClosePartialLine(out);
    d.PlainRow = row;
    d.PlainColumns = 0;
  }
  if (upto > d.PlainColumns) {
    out += PlainText(row, d.PlainColumns, upto);
    d.PlainColumns = upto;
  }
}

}  // namespace

void ConsoleSetDrawTarget(int fd, bool terminal, bool utf8) {
  Console.TargetFd = fd;
  Console.TargetIsTerminal = terminal;
  Console.TargetUtf8 = utf8;
  Console.TargetChosen = true;
  ConsoleDrawReset();
}

bool ConsoleDrawsOnTerminal() {
  return Console.Output == ConsoleOutput::Drawn && Console.TargetIsTerminal;
}

void ConsoleDrawReset() {
  Console.Drawn = ConsoleDrawnRecord{};
  Console.Changed = true;
}

void ConsoleLineFinished(int row) {
  if (!DrawingPlain()) return;
  auto& d = Console.Drawn;
  std::string out;
  const int len = TrimmedLength(row);
  if (d.PlainRow == row) {
    if (len > d.PlainColumns) out += PlainText(row, d.PlainColumns, len);
  } else {
    ClosePartialLine(out);
    out += PlainText(row, 0, len);
  }
  out.push_back('\n');
  d.PlainRow = 0;
  d.PlainColumns = 0;
  WriteOut(out);
}

void ConsoleBeforeClear() {
  if (!DrawingPlain()) return;
  std::string out;
  FlushPartialLine(out);
  ClosePartialLine(out);
  WriteOut(out);
}

void ConsoleDrawAll() {
  auto& c = Console;
  ConsoleDrawReset();
  if (c.TargetIsTerminal) {
    WriteOut(RenderChanges());
  } else {
    // The rows above the cursor as lines (from the first that holds text), then
    // the cursor row up to the cursor.
    std::string out;
    int first = 1;
    while (first < c.CursorRow && TrimmedLength(first) == 0) ++first;
    for (int row = first; row < c.CursorRow; ++row) {
      out += PlainText(row, 0, TrimmedLength(row));
      out.push_back('\n');
    }
    FlushPartialLine(out);
    WriteOut(out);
  }
  c.Changed = false;
}

void ConsoleSetOutput(ConsoleOutput o) {
  const ConsoleOutput before = Console.Output;
  Console.Output = o;
  if (o == ConsoleOutput::Drawn && before != ConsoleOutput::Drawn) {
    ChooseTarget();
    ConsoleDrawAll();
  }
}

void ConsoleFlush() {
  auto& c = Console;
  if (c.Output != ConsoleOutput::Drawn || !c.Changed) return;
  c.Changed = false;
  if (c.TargetIsTerminal) {
    WriteOut(RenderChanges());
  } else {
    std::string out;
    FlushPartialLine(out);
    c.PendingBells = 0;
    WriteOut(out);
  }
}

void ConsoleFinishDrawing() {
  auto& c = Console;
  if (c.Output != ConsoleOutput::Drawn) return;
  if (!c.Drawn.Known && !c.Changed) return;  // finished already, nothing drawn since
  ConsoleFlush();
  std::string out;
  if (c.TargetIsTerminal) {
    // Leave the terminal in its own colours with the cursor on a fresh line.
    out += "\x1b[0m";
    if (c.Drawn.FormSent) out += "\x1b[0 q";  // the terminal's own cursor again
    if (!c.Drawn.CursorVisible) out += "\x1b[?25h";
    c.Drawn.Attr = -1;
    if (c.CursorColumn != 1) {
      out += "\r\n";
      c.Drawn.CursorColumn = c.Drawn.CursorRow = 0;
    }
  } else {
    ClosePartialLine(out);
  }
  c.Drawn.Known = false;  // a child program or the shell may draw next
  WriteOut(out);
}

}  // namespace plat
