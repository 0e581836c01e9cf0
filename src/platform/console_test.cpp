/*
 * Exercises the text-screen model by writing strings and control bytes, then reading back cells,
 * row texts, the cursor and the window. The console is one shared state reached through free
 * functions, so the fixture resets it before and after each test. Coordinates start at 1, column
 * before row. ConsoleCursorColumn and ConsoleCursorRow count from the screen's corner, while
 * ConsoleWhereX and ConsoleWhereY count from the window's. Setting a valid window also moves the
 * cursor to its top left, which several tests rely on when they write without a ConsoleGotoXY.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/console_text.h"

namespace {

using namespace plat;

class ConsoleModel : public ::testing::Test {
 protected:
  void SetUp() override { ConsoleReset(); }
  void TearDown() override { ConsoleReset(); }
};

// The wrap is immediate: after 79 characters the cursor stands on column 80, and the 80th both
// fills that cell and moves the cursor to column 1 of row 2. A wrap held back until the next glyph
// would fail the cursor checks before "c" is written.
TEST_F(ConsoleModel, WritingTheEightiethColumnMovesToTheNextLine) {
  ConsoleWrite(std::string(79, 'a'));
  EXPECT_EQ(ConsoleCursorColumn(), 80);
  EXPECT_EQ(ConsoleCursorRow(), 1);
  ConsoleWrite("b");
  EXPECT_EQ(ConsoleCursorColumn(), 1);
  EXPECT_EQ(ConsoleCursorRow(), 2);
  EXPECT_EQ(ConsoleCellAt(80, 1).Char, 'b');
  ConsoleWrite("c");
  EXPECT_EQ(ConsoleCellAt(1, 2).Char, 'c');
}

// Each step starts from the cursor the last one left. After "abc" the cursor is on column 4; two
// backspaces take it to 2 without erasing, so X replaces only the b and leaves the cursor on 3.
TEST_F(ConsoleModel, ControlCharactersActAsOnAPc) {
  ConsoleWrite("abc\b\bX");
  EXPECT_EQ(ConsoleRowTrimmed(1), "aXc");
  ConsoleWrite("\rZ");
  EXPECT_EQ(ConsoleRowTrimmed(1), "ZXc");
  ConsoleWrite("\nq");  // LF keeps the column
  EXPECT_EQ(ConsoleCellAt(2, 2).Char, 'q');
  ConsoleWrite("\r\b\b");  // BS stops at the window's left edge
  EXPECT_EQ(ConsoleCursorColumn(), 1);
  ConsoleWrite("\a");  // BEL changes no cell
  EXPECT_EQ(ConsoleRowTrimmed(2), " q");
  ConsoleWrite("\x1b");  // other controls are glyphs
  EXPECT_EQ(ConsoleCellAt(1, 2).Char, 0x1B);
}

// Every cell, the cursor and the bells, to compare two ways of writing.
std::string ScreenState() {
  // Cells go in row by row as a character byte and an attribute byte, so two states differ at the
  // same offset when a cell differs. The cursor's column and row follow as decimal text.
  std::string state;
  for (int row = 1; row <= kScreenRows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column) {
      const ConsoleCell cell = ConsoleCellAt(column, row);
      state += static_cast<char>(cell.Char);
      state += static_cast<char>(cell.Attr);
    }
  return state + std::to_string(ConsoleCursorColumn()) + "," + std::to_string(ConsoleCursorRow());
}

TEST_F(ConsoleModel, TextWrittenAtOnceLeavesTheCellsOfOneByteAtATime) {
  // Long runs of glyphs (high bytes and controls that are glyphs among them),
  // acting bytes at every distance from one another, backspace-blank-backspace
  // steps (at the left edge too), wraps and scrolls, in the
  // whole screen and in a narrow window.
  std::string text;
  for (int i = 0; i < 6000; ++i) {
    // 7919 leaves 62 when divided by 97, which shares no factor with it, so any 97 steps in a row
    // meet every kind once, in a scattered but repeatable order. Kinds 4 to 7 give the bytes 12,
    // 15, 18 and 21; the last branch covers 32 to 255.
    const int kind = (i * 7919) % 97;
    if (kind == 0)
      text += '\r';
    else if (kind == 1)
      text += '\n';
    else if (kind == 2)
      text += '\b';
    else if (kind == 3)
      text += '\a';
    else if (kind < 8)
      text += static_cast<char>(kind * 3);  // NUL, ESC and the like
    else if (kind == 8)
      text += "\b \b\b \b\b \b";  // a prompt being wiped
    else
      text += static_cast<char>(32 + (i * 31) % 224);
  }
  for (const bool narrow : {false, true}) {
    // The sizes lie on both sides of 8 and 16, and reach from single bytes to pieces cut only by
    // the attribute changes.
    for (std::size_t piece : {1, 7, 8, 9, 12, 15, 16, 17, 64, 6000}) {
      ConsoleReset();
      if (narrow) ConsoleSetWindow(7, 3, 29, 11);
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % 500 == 0) ConsoleSetAttr(static_cast<uint8_t>(i / 500 + 1));
        ConsoleWriteChar(static_cast<uint8_t>(text[i]));
      }
      // The byte-by-byte result is the reference, taken again for each piece size from a fresh
      // console with the same window.
      const std::string by_byte = ScreenState();
      ConsoleReset();
      if (narrow) ConsoleSetWindow(7, 3, 29, 11);
      for (std::size_t i = 0; i < text.size();) {
        // The attribute changes where it did above: a piece ends there too.
        if (i % 500 == 0) ConsoleSetAttr(static_cast<uint8_t>(i / 500 + 1));
        // The cap at the next multiple of 500 makes i land on each attribute change. With pieces
        // of 7, the one starting at 497 ends at 500 instead of 504; without the cap the test for i
        // % 500 would miss it and the colours would differ from the reference.
        const std::size_t end = std::min({text.size(), i + piece, (i / 500 + 1) * 500});
        ConsoleWrite(std::string_view(text).substr(i, end - i));
        i = end;
      }
      EXPECT_EQ(ScreenState(), by_byte) << "pieces of " << piece << (narrow ? ", narrow" : "");
    }
  }
}

TEST_F(ConsoleModel, ScrollingAtTheBottomMovesTheScreenUp) {
  for (int i = 1; i <= 26; ++i) {
    ConsoleWrite("line " + std::to_string(i));
    if (i < 26) ConsoleNewLine();
  }
  EXPECT_EQ(ConsoleRowTrimmed(1), "line 2");
  EXPECT_EQ(ConsoleRowTrimmed(25), "line 26");
  EXPECT_EQ(ConsoleCursorRow(), 25);
}

TEST_F(ConsoleModel, ScrollingInsideAWindowLeavesTheOtherRowsAlone) {
  ConsoleGotoXY(1, 25);
  ConsoleWrite("status row");
  ConsoleGotoXY(1, 1);
  ConsoleWrite("top row");
  ConsoleSetWindow(1, 2, 80, 24);
  EXPECT_EQ(ConsoleCursorRow(), 2);
  // The window has 23 rows, 2 to 24. A line end follows w30 too, so the last scroll leaves row 24
  // blank and w30 on row 23.
  for (int i = 1; i <= 30; ++i) {
    ConsoleWrite("w" + std::to_string(i));
    ConsoleNewLine();
  }
  EXPECT_EQ(ConsoleRowTrimmed(25), "status row");
  EXPECT_EQ(ConsoleRowTrimmed(1), "top row");
  EXPECT_EQ(ConsoleRowTrimmed(23), "w30");
  EXPECT_EQ(ConsoleRowTrimmed(24), "");
  EXPECT_EQ(ConsoleCursorRow(), 24);
}

TEST_F(ConsoleModel, ScrollsOfWholeWidthAndNarrowWindowsKeepEveryRowInPlace) {
  // The 30 line ends leave r7 to r30 on rows 1 to 24 and row 25 blank, so row n holds r(n + 6)
  // before the windows are set.
  for (int i = 1; i <= 30; ++i) ConsoleWrite("r" + std::to_string(i) + "\r\n");
  ConsoleSetWindow(1, 5, 80, 10);
  // The digits left over from the older rows show which row each text was written on: a4 lands on
  // row 8 over r14 and gives "a44", then two scrolls of the window carry it to row 6. a7 and a8
  // are written on rows a scroll has blanked, so they have no extra digit.
  for (int i = 1; i <= 8; ++i) ConsoleWrite("a" + std::to_string(i) + "\r\n");
  ConsoleSetWindow(1, 11, 40, 13);
  // Only the line end after b3 scrolls these three rows, which drops "b17" and leaves "b28", "b39"
  // and "b4". The window is 40 columns wide, so this scroll must move part of each row.
  ConsoleWrite("b1\r\nb2\r\nb3\r\nb4");
  ConsoleSetWindow(1, 1, 80, 4);
  ConsoleWrite("gone");
  ConsoleClearScreen();
  const std::string rows[] = {"",    "",    "",    "",    "a44", "a55", "a66", "a7",  "a8",
                              "",    "b28", "b39", "b4",  "r20", "r21", "r22", "r23", "r24",
                              "r25", "r26", "r27", "r28", "r29", "r30", ""};
  for (int row = 1; row <= kScreenRows; ++row)
    EXPECT_EQ(ConsoleRowTrimmed(row), rows[row - 1]) << row;
}

TEST_F(ConsoleModel, ANarrowWindowWrapsAtItsRightEdge) {
  ConsoleSetWindow(10, 5, 14, 6);
  ConsoleWrite("abcdefgh");
  // ConsoleRowText gives the row from screen column 1, so the window's left column 10 is index 9.
  EXPECT_EQ(ConsoleRowText(5).substr(9, 5), "abcde");
  EXPECT_EQ(ConsoleRowText(6).substr(9, 3), "fgh");
  EXPECT_EQ(ConsoleCellAt(15, 5).Char, ' ');
  EXPECT_EQ(ConsoleWhereX(), 4);
  EXPECT_EQ(ConsoleWhereY(), 2);
  ConsoleWrite("ij");  // fills row 6, scrolls the two-row window
  EXPECT_EQ(ConsoleRowText(5).substr(9, 5), "fghij");
  EXPECT_EQ(ConsoleRowText(6).substr(9, 5), "     ");
}

TEST_F(ConsoleModel, GotoXYIsRelativeToTheWindow) {
  ConsoleSetWindow(5, 3, 40, 10);
  // Window position (2, 3) is screen column 5 + 2 - 1 = 6 and row 3 + 3 - 1 = 5. The window is 36
  // columns wide, so 37 is the first X outside it.
  ConsoleGotoXY(2, 3);
  EXPECT_EQ(ConsoleCursorColumn(), 6);
  EXPECT_EQ(ConsoleCursorRow(), 5);
  EXPECT_EQ(ConsoleWhereX(), 2);
  EXPECT_EQ(ConsoleWhereY(), 3);
  ConsoleGotoXY(37, 1);  // outside the window: ignored
  EXPECT_EQ(ConsoleWhereX(), 2);
  ConsoleGotoXY(0, 1);
  EXPECT_EQ(ConsoleWhereX(), 2);
  ConsoleSetWindow(50, 1, 40, 2);  // impossible: ignored
  int l, t, r, b;
  ConsoleGetWindow(l, t, r, b);
  EXPECT_EQ(l, 5);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(r, 40);
  EXPECT_EQ(b, 10);
}

TEST_F(ConsoleModel, ClearToEndOfLineUsesTheAttributeAndStopsAtTheWindowEdge) {
  // All 80 columns are filled first, so the x's from column 61 on show that clearing stopped at
  // the window's edge, column 60.
  ConsoleWrite(std::string(80, 'x'));
  ConsoleSetWindow(1, 1, 60, 25);
  ConsoleGotoXY(10, 1);
  ConsoleSetTextBackground(1);
  ConsoleClearToEndOfLine();
  EXPECT_EQ(ConsoleRowText(1), std::string(9, 'x') + std::string(51, ' ') + std::string(20, 'x'));
  EXPECT_EQ(ConsoleCellAt(10, 1).Attr, 0x17);
  EXPECT_EQ(ConsoleCellAt(9, 1).Attr, 0x07);
  EXPECT_EQ(ConsoleCellAt(61, 1).Attr, 0x07);
  EXPECT_EQ(ConsoleWhereX(), 10);  // the cursor stays
}

TEST_F(ConsoleModel, ClearScreenClearsTheWindowOnly) {
  ConsoleWrite("keep me");
  ConsoleSetWindow(1, 2, 80, 25);
  ConsoleWrite("gone");
  ConsoleClearScreen();
  EXPECT_EQ(ConsoleRowTrimmed(1), "keep me");
  EXPECT_EQ(ConsoleRowTrimmed(2), "");
  EXPECT_EQ(ConsoleCursorRow(), 2);
  EXPECT_EQ(ConsoleCursorColumn(), 1);
}

TEST_F(ConsoleModel, ColoursFollowThePcAttributeRules) {
  struct Case {
    // The foreground's low four bits are the colour and 16 adds blink, bit 7 of the attribute: 30
    // on background 1 gives 0x80 + 0x10 + 0x0E = 0x9E. The background keeps three bits, so 15
    // counts as 7 and gives 0x73 with foreground 3.
    int fg, bg;
    uint8_t attr;
  } cases[] = {{15, 0, 0x0F}, {9, 4, 0x49}, {16 + 14, 1, 0x9E}, {3, 7 + 8, 0x73}};
  for (const auto& c : cases) {
    // Starting again from 7 keeps the blink bit of one case out of the next.
    ConsoleSetAttr(7);
    ConsoleSetTextColor(c.fg);
    ConsoleSetTextBackground(c.bg);
    EXPECT_EQ(ConsoleAttr(), c.attr) << c.fg << "/" << c.bg;
  }
  ConsoleSetAttr(0x1E);
  ConsoleWrite("A");
  EXPECT_EQ(ConsoleCellAt(1, 1).Attr, 0x1E);
}

TEST_F(ConsoleModel, InsertStateAndCursorShapeAreKept) {
  EXPECT_FALSE(ConsoleInsertState());
  ConsoleSetInsertState(true);
  EXPECT_TRUE(ConsoleInsertState());
  ConsoleSetCursorShape(true);
  EXPECT_TRUE(ConsoleCursorBlock());
  // The half block counts as a block cursor too, so ConsoleCursorBlock stays true.
  ConsoleSetCursorForm(CursorForm::HalfBlock);
  EXPECT_TRUE(ConsoleCursorBlock());
  ConsoleShowCursor(false);
  EXPECT_FALSE(ConsoleCursorVisible());
  ConsoleReset();
  EXPECT_TRUE(ConsoleCursorVisible());
  EXPECT_FALSE(ConsoleInsertState());
  EXPECT_FALSE(ConsoleCursorBlock());
}

}  // namespace
