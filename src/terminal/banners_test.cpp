/*
 * Runs the banner and status-line code against a console held in memory, then reads back
 * characters and attributes cell by cell. Columns and rows count from 1, and an attribute holds
 * the background in its high digit and the text colour in its low one. The large banner is also
 * checked as bytes sent to the caller. The status tests go on to move the cursor or scroll after
 * drawing, because the window left behind matters as much as the text.
 */
#include "terminal/banners.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "support/console_text.h"
#include "support/kit_fixture.h"
#include "terminal/doorkit/doorkit.h"

namespace {

using plat::ConsoleCellAt;
using plat::ConsoleRowText;

const std::string kRule80(80, "─"_cp[0]);

class Banners : public KitFixture {};

TEST_F(Banners, TitleBanner) {
  // Leaves the cursor in column 9 of row 1; without the clear, the rule would start there and the
  // row 1 check would fail.
  plat::ConsoleWrite("old text");
  ShowTitleBanner();
  EXPECT_EQ(ConsoleRowText(1), kRule80);
  EXPECT_EQ(ConsoleCellAt(1, 1).Attr, 8);
  const std::string title(
      "  BELLCAST (v1.21) ß.01 ▐ Released: 08/14/95 ▌ File Display & System News Door"_cp);
  EXPECT_EQ(ConsoleRowTrimmed(2), title);
  EXPECT_EQ(ConsoleCellAt(3, 2).Attr, 15);     // B
  EXPECT_EQ(ConsoleCellAt(25, 2).Attr, 15);    // the half block
  // Background 7 and text colour 0 give 7 * 16 + 0 = 0x70.
  EXPECT_EQ(ConsoleCellAt(27, 2).Attr, 0x70);  // black on light grey
  // The closing half block is back on background 0; a label background left on would show here as
  // 0x78.
  EXPECT_EQ(ConsoleCellAt(46, 2).Attr, 8);
  EXPECT_EQ(ConsoleCellAt(48, 2).Attr, 15);
  EXPECT_EQ(ConsoleRowText(3).substr(0, 2), "  ");
  EXPECT_EQ(ConsoleCellAt(3, 3).Attr, 7);
  EXPECT_NE(ConsoleRowText(3).find("Bellcast for Linux"), std::string::npos);
  EXPECT_EQ(ConsoleCellAt(3, 4).Attr, 8);
  EXPECT_NE(ConsoleRowText(4).find("Bellcast for Linux"), std::string::npos);
  EXPECT_LE(ConsoleRowTrimmed(4).size(), 78u);
  EXPECT_EQ(ConsoleRowText(5), kRule80);
  // The last rule filled row 5 to column 80, so the cursor wrapped without a line end.
  EXPECT_EQ(plat::ConsoleCursorRow(), 6);
  EXPECT_EQ(plat::ConsoleAttr() & 0x0F, 7);
}

TEST_F(Banners, LargeBannerOnTheCallersScreen) {
  OpenRemote(1);
  ShowLargeBanner();
  const std::string sent = Sent();
  // Position 0 is required, not just presence: anything sent before the clear would be wiped from
  // the caller's screen.
  EXPECT_EQ(sent.find("\x1b[2J\x1b[H"), 0u) << "starts with a clear screen";
  const std::string rule78(78, "─"_cp[0]);
  EXPECT_EQ(ConsoleRowTrimmed(4), rule78);
  const std::string box[7] = {
      std::string(21, ' ') + std::string("▄ ▄ ▄ "_cp) + std::string(28, "─"_cp[0]) +
          std::string(" ▄ ▄ ▄"_cp),
      std::string(21, ' ') + std::string("█"_cp) + std::string(38, ' ') + std::string("█"_cp),
      std::string(21, ' ') + std::string("█       BELLCAST (v1.21) Beta-01       █"_cp),
      std::string(
          "     █   ██  ███ █████   Bellcast for Linux - free software █████ ███  ██   █"_cp),
      std::string(21, ' ') + std::string("█  System News & File Display Manager  █"_cp),
      std::string(21, ' ') + std::string("█"_cp) + std::string(38, ' ') + std::string("█"_cp),
      std::string(21, ' ') + std::string("▀▀ ▀ "_cp) + std::string(30, "─"_cp[0]) +
          std::string(" ▀ ▀▀"_cp),
  };
  // The box starts on row 6: three line ends put the rule on row 4, and the two after it leave row
  // 5 blank.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(ConsoleRowTrimmed(6 + i), box[i]) << "box row " << i + 1;
  EXPECT_EQ(ConsoleCellAt(26, 6).Attr, 8);   // the dark edge of row 1
  EXPECT_EQ(ConsoleCellAt(30, 8).Attr, 15);  // the title
  EXPECT_EQ(ConsoleCellAt(30, 9).Attr, 7);   // the notice
  EXPECT_EQ(ConsoleCellAt(30, 10).Attr, 8);  // the subtitle
  EXPECT_EQ(ConsoleRowTrimmed(13), "");
  EXPECT_EQ(ConsoleRowTrimmed(14), rule78);
  EXPECT_EQ(ConsoleRowTrimmed(15),
            std::string(24, ' ') + std::string("« Compiled on August 14th, 1995 »"_cp));
  // Columns 25, 27 and 39 hold the opening mark, the C of Compiled and the A of August, one cell
  // for each colour in the line.
  EXPECT_EQ(ConsoleCellAt(25, 15).Attr, 8);
  EXPECT_EQ(ConsoleCellAt(27, 15).Attr, 7);
  EXPECT_EQ(ConsoleCellAt(39, 15).Attr, 15);
  EXPECT_EQ(ConsoleRowTrimmed(16), rule78);
  EXPECT_EQ(plat::ConsoleAttr(), 7);
  // The start value 1 plus the line ends in the order they are written. The closing rule ends no
  // line and adds nothing.
  EXPECT_EQ(DoorState.LineCount, 1 + 3 + 2 + 7 + 1 + 1 + 1);
}

// One caller and what the row must show; speed_column counts from 1 and points at the blank that
// leads the speed text.
struct StatusCase {
  std::string name;
  int32_t baud;
  uint8_t multitasker;
  int speed_column;
  std::string speed;
};

// The names differ in length, up to the limit of 35, yet the speed must begin in column 62 each
// time. Baud 0 stands for a local session, and 0 and 3 are the two ends of the environment table.
TEST_F(Banners, StatusLineTable) {
  const StatusCase cases[] = {
      {"jane doe", 14400, 0, 62, " 14400"},
      {"JOHN SMITH-JONES", 0, 0, 62, " LOCAL"},
      {std::string(35, 'x'), 2400, 3, 62, " 2400"},
  };
  for (const auto& c : cases) {
    // Called again by hand so that each case begins from the fixture's start state, not from the
    // window the previous case left.
    SetUp();
    plat::ConsoleGotoXY(5, 3);
    DoorState.RealName = c.name;
    DoorState.Baud = c.baud;
    DoorState.Node = 3;
    DoorState.Multitasker = c.multitasker;
    DrawStatusLine();
    const std::string row = ConsoleRowText(25);
    EXPECT_EQ(row.substr(0, 24), std::string(" BELLCAST (v1.21) ß.01  "_cp)) << c.name;
    EXPECT_EQ(row.substr(24, c.name.size()), ProperCase(c.name)) << c.name;
    EXPECT_EQ(row.substr(static_cast<std::size_t>(c.speed_column - 1), c.speed.size()), c.speed);
    // Background 1 with text colour 10 is 0x1A, read at the first visible character of the speed.
    EXPECT_EQ(ConsoleCellAt(c.speed_column + 1, 25).Attr, 0x1A) << c.name;
    EXPECT_EQ(ConsoleCellAt(1, 25).Attr & 0x70, 0x10);
    // No piece writes column 80, so its background can come from the clearing of the row alone.
    EXPECT_EQ(ConsoleCellAt(80, 25).Attr & 0x70, 0x10);
    EXPECT_NE(row.find(" N#3"), std::string::npos);
    EXPECT_NE(row.find(c.multitasker == 3 ? "WIN" : "DOS"), std::string::npos);
    // The window is rows 1-24 and the cursor is back where it was.
    EXPECT_EQ(plat::ConsoleCursorColumn(), 5);
    EXPECT_EQ(plat::ConsoleCursorRow(), 3);
    // Thirty line ends from row 3 run past row 24 and force scrolling; a window that included row
    // 25 would push the status line up.
    for (int i = 0; i < 30; ++i) plat::ConsoleNewLine();
    EXPECT_EQ(ConsoleRowText(25), row) << "output stays above the status line";
  }
}

TEST_F(Banners, RestoreScreenAndClearStatusRow) {
  DoorState.RealName = "jane";
  DrawStatusLine();
  plat::ConsoleGotoXY(7, 4);
  plat::ConsoleSetTextBackground(2);
  plat::ConsoleSetTextColor(12);
  RestoreScreen();
  EXPECT_EQ(ConsoleRowTrimmed(25), "");
  EXPECT_EQ(ConsoleCellAt(1, 25).Attr & 0x70, 0x20);  // the current background
  EXPECT_EQ(plat::ConsoleCursorColumn(), 7);
  EXPECT_EQ(plat::ConsoleCursorRow(), 4);
  EXPECT_EQ(plat::ConsoleAttr() & 0x0F, 7);
  plat::ConsoleGotoXY(1, 25);
  // Proves the window is whole again: with rows 1-24 still in force, this text could not land in
  // row 25.
  plat::ConsoleWrite("x");
  EXPECT_EQ(ConsoleCellAt(1, 25).Char, 'x');

  DrawStatusLine();
  plat::ConsoleSetTextBackground(2);
  plat::ConsoleSetTextColor(12);
  ClearStatusRow();
  EXPECT_EQ(ConsoleRowTrimmed(25), "");
  EXPECT_EQ(ConsoleCellAt(1, 25).Attr & 0x70, 0x00);
  // Unlike RestoreScreen, ClearStatusRow leaves the text colour as it was and changes the
  // background to 0.
  EXPECT_EQ(plat::ConsoleAttr() & 0x0F, 12);
}

}  // namespace
