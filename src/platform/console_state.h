// The console's one record, shared by the model (console.cpp), its drawing
// (console_draw.cpp) and the keyboard (console_keys.cpp). Not for other layers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/key_decoder.h"

namespace plat {

using ConsoleRow = std::array<ConsoleCell, kScreenColumns>;
using ConsoleScreen = std::array<ConsoleRow, kScreenRows>;

// What the terminal on the draw descriptor shows, as far as we know. Cells are
// compared with the model on each draw; "known" is false until a full draw.
struct ConsoleDrawnRecord {
  ConsoleScreen Cells{};
  bool Known = false;
  int CursorColumn = 0;  // 0 = unknown (after writing the last column, say)
  int CursorRow = 0;
  int Attr = -1;                            // -1 = unknown
  CursorForm Form = CursorForm::Underline;  // the terminal's own cursor until we change it
  bool FormSent = false;
  bool CursorVisible = true;
  // Plain-text drawing: the row whose beginning was written without a line end,
  // and how many of its columns went out.
  int PlainRow = 0;
  int PlainColumns = 0;
};

// The screen's rows in their order at start: slot n holds row n + 1.
constexpr std::array<uint8_t, kScreenRows> IdentityRowSlots() {
  std::array<uint8_t, kScreenRows> slots{};
  for (int row = 0; row < kScreenRows; ++row) slots[row] = static_cast<uint8_t>(row);
  return slots;
}

struct ConsoleRecord {
  // The cells, a row at a time: screen row r (1-based) is RowStore[RowSlot[r - 1]].
  // Scrolling a window of the screen's whole width turns the slots of its rows
  // instead of moving their cells.
  ConsoleScreen RowStore{};
  std::array<uint8_t, kScreenRows> RowSlot = IdentityRowSlots();
  ConsoleRow& Row(int row) { return RowStore[RowSlot[static_cast<std::size_t>(row - 1)]]; }
  const ConsoleRow& Row(int row) const {
    return RowStore[RowSlot[static_cast<std::size_t>(row - 1)]];
  }
  uint8_t Attr = 7;
  int CursorColumn = 1;  // absolute, 1-based
  int CursorRow = 1;
  int WindowLeft = 1, WindowTop = 1, WindowRight = kScreenColumns, WindowBottom = kScreenRows;
  bool InsertState = false;
  CursorForm Form = CursorForm::Underline;
  bool FormSet = false;  // the program chose a form (else the terminal keeps its own)
  bool CursorVisible = true;
  ConsoleOutput Output = ConsoleOutput::Memory;
  bool Changed = true;  // something changed since the last draw
  int PendingBells = 0;
  // The draw target: stdout unless a test chose another descriptor.
  bool TargetChosen = false;
  int TargetFd = 1;
  bool TargetIsTerminal = false;
  bool TargetUtf8 = true;
  ConsoleDrawnRecord Drawn;
  // The keyboard.
  KeyDecoderRecord Keys;
  std::string KeyQueue;  // decoded keys waiting (extended keys as 0, scan code)
  int64_t PendingSinceMs = 0;
  bool TerminalAttached = false;
  bool KeyboardGone = false;
};

extern ConsoleRecord Console;

// Drawing hooks called by the model.
void ConsoleLineFinished(int row);  // the cursor leaves row by a line end or a wrap
void ConsoleBeforeClear();          // the window is about to be cleared
void ConsoleDrawAll();              // a full draw (Held -> Drawn)
void ConsoleDrawReset();            // forget what the terminal shows
// Leaves a drawn terminal in its own colours on a fresh line (endings, child programs).
void ConsoleFinishDrawing();
bool LocaleIsUtf8();  // the locale's character set is UTF-8

}  // namespace plat
