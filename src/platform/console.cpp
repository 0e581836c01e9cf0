// The console model: cells, attribute, cursor and window, written as the PC's
// screen library writes: CR, LF, BS and BEL act, every other byte is a glyph.
#include "platform/console.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/console_state.h"

namespace plat {

ConsoleRecord Console;

namespace {

ConsoleCell Blank() { return ConsoleCell{' ', Console.Attr}; }

void Touch() { Console.Changed = true; }

// Scrolls the window's rows up by one; the new bottom row is blank.
void ScrollWindowUp() {
  auto& c = Console;
  // A window of the screen's whole width turns its rows' slots: the top row's
  // cells become the new bottom row. Otherwise each row's part inside the
  // window moves up in one copy.
  const auto width = static_cast<std::size_t>(c.WindowRight - c.WindowLeft + 1);
  if (width == kScreenColumns) {
    uint8_t* const slots = c.RowSlot.data();
    const uint8_t top = slots[c.WindowTop - 1];
    std::memmove(slots + (c.WindowTop - 1), slots + c.WindowTop,
                 static_cast<std::size_t>(c.WindowBottom - c.WindowTop));
    slots[c.WindowBottom - 1] = top;
  } else {
    for (int row = c.WindowTop; row < c.WindowBottom; ++row)
      std::memmove(c.Row(row).data() + (c.WindowLeft - 1),
                   c.Row(row + 1).data() + (c.WindowLeft - 1), sizeof(ConsoleCell) * width);
  }
  std::fill_n(c.Row(c.WindowBottom).begin() + (c.WindowLeft - 1), width, Blank());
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
  for (auto& row : c.RowStore) row.fill(ConsoleCell{});
  c.RowSlot = IdentityRowSlots();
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
  c.Row(c.CursorRow)[c.CursorColumn - 1] = ConsoleCell{ch, c.Attr};
  Touch();
  if (c.CursorColumn < c.WindowRight) {
    ++c.CursorColumn;
  } else {  // writing the window's last column moves to the next line
    c.CursorColumn = c.WindowLeft;
    LineFeed();
  }
}

namespace {

// CR, LF, BS and BEL act; every other byte is a glyph. (One test for the
// glyphs, which are nearly every byte written.)
constexpr uint32_t kActingBytes = 1u << '\r' | 1u << '\n' | 1u << '\b' | 1u << '\a';
bool IsActingByte(uint8_t ch) { return ch < 32 && (kActingBytes >> ch & 1u) != 0; }

// Stores glyphs from text into cells, up to count of them or the first acting
// byte; returns how many were stored. Sixteen at a time while none of them is
// below 32 (no acting byte can be among them).
std::size_t StoreGlyphs(ConsoleCell* cells, const char* text, std::size_t count, uint8_t attr) {
  static_assert(sizeof(ConsoleCell) == 2 && offsetof(ConsoleCell, Char) == 0);
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i below_space = _mm_set1_epi8(31);
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  for (; count - n >= 16; n += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v)) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + n), _mm_unpacklo_epi8(v, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + n + 8), _mm_unpackhi_epi8(v, attrs));
  }
  // A piece of eight to fifteen: two blocks of eight, the second ending at
  // count (over cells the first stored with the same glyphs).
  if (count >= 8 && count < 16) {
    const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text));
    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + count - 8));
    const __m128i both = _mm_unpacklo_epi64(head, tail);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(both, below_space), both)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells), _mm_unpacklo_epi8(head, attrs));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + count - 8),
                       _mm_unpacklo_epi8(tail, attrs));
      return count;
    }
  }
  // The last few after whole blocks: one more block ending at count, over
  // cells the blocks before stored with the same glyphs.
  if (n < count && count - n < 16 && n >= 16) {
    const std::size_t at = count - 16;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v)) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at), _mm_unpacklo_epi8(v, attrs));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + at + 8), _mm_unpackhi_epi8(v, attrs));
      return count;
    }
  }
#endif
  for (; n < count; ++n) {
    const auto ch = static_cast<uint8_t>(text[n]);
    if (IsActingByte(ch)) break;
    cells[n] = ConsoleCell{ch, attr};
  }
  return n;
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  auto& c = Console;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto ch = static_cast<uint8_t>(text[i]);
    if (IsActingByte(ch)) {
      // Backspace, blank, backspace (how a prompt is wiped) from a column past
      // the window's left edge and inside it: the cell left of the cursor
      // becomes a blank and the cursor stands on it.
      if (ch == '\b' && text.size() - i >= 3 && text[i + 1] == ' ' && text[i + 2] == '\b' &&
          c.CursorColumn > c.WindowLeft && c.CursorColumn <= c.WindowRight) {
        --c.CursorColumn;
        c.Row(c.CursorRow)[c.CursorColumn - 1] = ConsoleCell{' ', c.Attr};
        Touch();
        i += 3;
        continue;
      }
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
    ConsoleCell* const cells = c.Row(c.CursorRow).data() + (c.CursorColumn - 1);
    const std::size_t run = StoreGlyphs(cells, text.data() + i, end - i, c.Attr);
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
  const auto width = static_cast<std::size_t>(c.WindowRight - c.WindowLeft + 1);
  // The window's first row is blanked cell by cell; the rest are copies of its part.
  const ConsoleRow& first = c.Row(c.WindowTop);
  std::fill_n(c.Row(c.WindowTop).begin() + (c.WindowLeft - 1), width, Blank());
  for (int row = c.WindowTop + 1; row <= c.WindowBottom; ++row)
    std::memcpy(c.Row(row).data() + (c.WindowLeft - 1), first.data() + (c.WindowLeft - 1),
                sizeof(ConsoleCell) * width);
  c.CursorColumn = c.WindowLeft;
  c.CursorRow = c.WindowTop;
  Touch();
}

void ConsoleClearToEndOfLine() {
  auto& c = Console;
  if (c.CursorColumn >= 1 && c.CursorColumn <= c.WindowRight)
    std::fill_n(c.Row(c.CursorRow).begin() + (c.CursorColumn - 1),
                c.WindowRight - c.CursorColumn + 1, Blank());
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
  return Console.Row(row)[column - 1];
}

std::string ConsoleRowText(int row) {
  std::string text;
  if (row < 1 || row > kScreenRows) return text;
  for (const auto& cell : Console.Row(row)) text.push_back(static_cast<char>(cell.Char));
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
