// The console model: cells, attribute, cursor and window, written as the PC's
// screen library writes: CR, LF, BS and BEL act, every other byte is a glyph.
#include "platform/console.h"

#include <algorithm>

#include "platform/console_state.h"

namespace plat {

ConsoleRecord Console;

namespace {

ConsoleCell Blank() { return ConsoleCell{' ', Console.Attr}; }

void Touch() { Console.Changed = true; }

// Scrolls the window's rows up by one; the new bottom row is blank.
void ScrollWindowUp() {
  auto& c = Console;
  // Each row's part inside the window moves up in one copy: the cost is one
  // block move per line, not one step per cell.
  const auto width = static_cast<std::size_t>(c.WindowRight - c.WindowLeft + 1);
  for (int row = c.WindowTop; row < c.WindowBottom; ++row)
    std::copy_n(c.Cells[row].begin() + (c.WindowLeft - 1), width,
                c.Cells[row - 1].begin() + (c.WindowLeft - 1));
  for (int col = c.WindowLeft; col <= c.WindowRight; ++col)
    c.Cells[c.WindowBottom - 1][col - 1] = Blank();
  Touch();
}

void LineFeed() {
  auto& c = Console;
  ConsoleLineFinished(c.CursorRow);
  if (c.CursorRow < c.WindowBottom) {
    ++c.CursorRow;
  } else {
    ScrollWindowUp();
  }
  Touch();
}

}  // namespace

void ConsoleReset() {
  auto& c = Console;
  c.Attr = 7;
  for (auto& row : c.Cells) row.fill(ConsoleCell{});
  c.WindowLeft = c.WindowTop = 1;
  c.WindowRight = kScreenColumns;
  c.WindowBottom = kScreenRows;
  c.CursorColumn = c.CursorRow = 1;
  c.InsertState = false;
  c.Form = CursorForm::Underline;
  c.FormSet = false;
  c.CursorVisible = true;
  c.PendingBells = 0;
  c.KeyQueue.clear();
  c.Keys.Pending.clear();
  c.KeyboardGone = false;
  c.Output = ConsoleOutput::Memory;
  c.TargetChosen = false;
  ConsoleDrawReset();
  Touch();
}

ConsoleOutput ConsoleGetOutput() { return Console.Output; }

void ConsoleWriteChar(uint8_t ch) {
  auto& c = Console;
  switch (ch) {
    case '\r':
      c.CursorColumn = c.WindowLeft;
      Touch();
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (c.CursorColumn > c.WindowLeft) --c.CursorColumn;
      Touch();
      return;
    case '\a':
      ++c.PendingBells;
      Touch();
      return;
    default:
      break;
  }
  c.Cells[c.CursorRow - 1][c.CursorColumn - 1] = ConsoleCell{ch, c.Attr};
  Touch();
  if (c.CursorColumn < c.WindowRight) {
    ++c.CursorColumn;
  } else {  // writing the window's last column moves to the next line
    c.CursorColumn = c.WindowLeft;
    LineFeed();
  }
}

void ConsoleWrite(std::string_view text) {
  auto& c = Console;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto ch = static_cast<uint8_t>(text[i]);
    if (ch == '\r' || ch == '\n' || ch == '\b' || ch == '\a') {
      ConsoleWriteChar(ch);
      ++i;
      continue;
    }
    // A run of characters that fits on the cursor's row is stored in one go;
    // the character that fills the window's last column goes the long way
    // (it moves the cursor to the next line).
    const auto room = c.CursorColumn < c.WindowRight && c.CursorColumn >= 1
                          ? static_cast<std::size_t>(c.WindowRight - c.CursorColumn)
                          : std::size_t{0};
    const std::size_t end = std::min(text.size(), i + room);
    ConsoleCell* const cells = c.Cells[c.CursorRow - 1].data() + (c.CursorColumn - 1);
    const uint8_t attr = c.Attr;
    std::size_t run = 0;
    for (std::size_t at = i; at < end; ++at, ++run) {
      const auto next = static_cast<uint8_t>(text[at]);
      if (next == '\r' || next == '\n' || next == '\b' || next == '\a') break;
      cells[run] = ConsoleCell{next, attr};
    }
    if (run == 0) {
      ConsoleWriteChar(ch);
      ++i;
      continue;
    }
    c.CursorColumn += static_cast<int>(run);
    i += run;
    Touch();
  }
}

void ConsoleNewLine() {
  ConsoleWriteChar('\r');
  ConsoleWriteChar('\n');
}

void ConsoleClearScreen() {
  auto& c = Console;
  ConsoleBeforeClear();
  for (int row = c.WindowTop; row <= c.WindowBottom; ++row)
    for (int col = c.WindowLeft; col <= c.WindowRight; ++col) c.Cells[row - 1][col - 1] = Blank();
  c.CursorColumn = c.WindowLeft;
  c.CursorRow = c.WindowTop;
  Touch();
}

void ConsoleClearToEndOfLine() {
  auto& c = Console;
  for (int col = c.CursorColumn; col <= c.WindowRight; ++col)
    c.Cells[c.CursorRow - 1][col - 1] = Blank();
  Touch();
}

void ConsoleSetWindow(int left, int top, int right, int bottom) {
  // As on the PC, an impossible window is ignored.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom)
    return;
  auto& c = Console;
  c.WindowLeft = left;
  c.WindowTop = top;
  c.WindowRight = right;
  c.WindowBottom = bottom;
  c.CursorColumn = left;
  c.CursorRow = top;
  Touch();
}

void ConsoleGetWindow(int& left, int& top, int& right, int& bottom) {
  left = Console.WindowLeft;
  top = Console.WindowTop;
  right = Console.WindowRight;
  bottom = Console.WindowBottom;
}

void ConsoleGotoXY(int column, int row) {
  auto& c = Console;
  const int x = c.WindowLeft + column - 1;
  const int y = c.WindowTop + row - 1;
  if (column < 1 || row < 1 || x > c.WindowRight || y > c.WindowBottom) return;
  c.CursorColumn = x;
  c.CursorRow = y;
  Touch();
}

int ConsoleWhereX() { return Console.CursorColumn - Console.WindowLeft + 1; }
int ConsoleWhereY() { return Console.CursorRow - Console.WindowTop + 1; }
int ConsoleCursorColumn() { return Console.CursorColumn; }
int ConsoleCursorRow() { return Console.CursorRow; }

void ConsoleSetTextColor(int fg) {
  uint8_t colour = static_cast<uint8_t>(fg);
  if (fg > 15) colour = static_cast<uint8_t>((fg & 0x0F) | 0x80);
  Console.Attr = static_cast<uint8_t>((Console.Attr & 0x70) | colour);
}

void ConsoleSetTextBackground(int bg) {
  Console.Attr = static_cast<uint8_t>((Console.Attr & 0x8F) | ((bg & 0x07) << 4));
}

void ConsoleSetAttr(uint8_t attr) { Console.Attr = attr; }
uint8_t ConsoleAttr() { return Console.Attr; }

ConsoleCell ConsoleCellAt(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return ConsoleCell{};
  return Console.Cells[row - 1][column - 1];
}

std::string ConsoleRowText(int row) {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  for (const auto& cell : Console.Cells[row - 1]) text.push_back(static_cast<char>(cell.Char));
  return text;
}

void ConsoleSetCursorForm(CursorForm form) {
  Console.Form = form;
  Console.FormSet = true;
  Touch();
}

CursorForm ConsoleCursorForm() { return Console.Form; }

void ConsoleSetCursorShape(bool block_cursor) {
  ConsoleSetCursorForm(block_cursor ? CursorForm::Block : CursorForm::Underline);
}

bool ConsoleCursorBlock() { return Console.Form != CursorForm::Underline; }

void ConsoleShowCursor(bool visible) {
  Console.CursorVisible = visible;
  Touch();
}

bool ConsoleCursorVisible() { return Console.CursorVisible; }
bool ConsoleInsertState() { return Console.InsertState; }
void ConsoleSetInsertState(bool on) { Console.InsertState = on; }

}  // namespace plat
