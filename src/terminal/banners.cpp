/*
 * Draws fixed screens and the sysop's status row by setting an attribute, writing text and moving
 * on, so the order of calls is the layout. The title banner goes to the local console, while the
 * large banner goes through the kit to the caller. DrawStatusLine and RestoreScreen work as a
 * pair: the first shrinks the local window to keep output off the bottom row, the second widens it
 * again and blanks that row. Both save the cursor first and put it back last, since everything
 * between moves it.
 */
#include "terminal/banners.h"

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

// Takes the first byte of the converted literal: the line glyph is one byte in the console's
// character set, so length counts screen cells.
std::string Rule(std::size_t length) { return std::string(length, "─"_cp[0]); }
std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// The maker's notice inside the large banner's box: exactly 37 characters.
constexpr std::string_view kBoxNotice = "  Bellcast for Linux - free software ";
static_assert(kBoxNotice.size() == 37);

// One piece of a large-banner row: the attribute, then the text.
void Piece(uint8_t attribute, const std::string& text, bool ends_row = false) {
  KitSetAttribute(attribute);
  if (ends_row) {
    KitWriteLine(text, 1);
  } else {
    KitWrite(text);
  }
}

// Status-line text in a colour; never the last cell of the row, whose writing
// would scroll the whole screen.
void StatusPiece(int colour, const std::string& text) {
  // Sets the text colour alone, so the background chosen by the caller stays under every piece.
  plat::ConsoleSetTextColor(colour);
  for (const char c : text) {
    // Checked before each character: the last cell that can be written is column 79, and text that
    // is too long is cut there without notice.
    if (plat::ConsoleCursorColumn() >= plat::kScreenColumns) return;
    plat::ConsoleWriteChar(static_cast<uint8_t>(c));
  }
}

// Needs the whole-screen window and the wanted background set beforehand; both callers widen the
// window first, because the bottom row may lie outside it.
void ClearBottomRow() {
  plat::ConsoleGotoXY(1, plat::kScreenRows);
  plat::ConsoleClearToEndOfLine();
}

}  // namespace

void ShowTitleBanner() {
  const std::string rule = RuleLine(80);
  plat::ConsoleClearScreen();
  ShowLocal(rule, 0);
  ShowLocal("  |15BELLCAST (v1.21) ß.01"_cp, 0);
  ShowLocal("|08 ", 0);
  ShowLocal("|15▐|23|00 Released: 08/14/95 |16"_cp, 0);
  ShowLocal("|08▌"_cp, 0);
  ShowLocal("|16|15 File Display & System News Door", 1);
  ShowLocal("  |07Support and updates: see the README of Bellcast for Linux", 1);
  ShowLocal("  |08Bellcast for Linux - free software, rebuilt for Linux boards", 1);
  // The rule fills all 80 columns and the cursor wraps by itself, hence no line end here; one more
  // would leave a blank row. The colour code leaves later local text in colour 7.
  ShowLocal(rule + "|07", 0);
}

void ShowLargeBanner() {
  // (Built from single bytes: clang 14 crashes on these three as string views.)
  const std::string lower(1, "▄"_cp[0]), full(1, "█"_cp[0]), upper(1, "▀"_cp[0]);
  // The left wall stands in column 22 and the inside is 38 cells wide, so each right wall must
  // land in column 61: 21 + 1 + 38 + 1. Any change to a row's text has to keep that sum.
  const std::string box_side = Blanks(21) + full;
  KitSetAttribute(7);
  KitClearScreen();
  KitSetAttribute(7);
  KitWriteLine("", 3);
  KitSetAttribute(8);
  KitWriteLine(Rule(78), 2);
  // Row 1: the box's top edge.
  Piece(7, Blanks(21) + lower);
  Piece(8, std::string(" ▄ ▄ "_cp) + Rule(28) + std::string(" ▄ ▄"_cp));
  Piece(7, std::string(" ▄"_cp), true);
  // Row 2.
  Piece(7, box_side);
  Piece(7, Blanks(38) + full, true);
  // Row 3: the title.
  Piece(15, box_side);
  Piece(15, "       BELLCAST (v1.21) Beta-01 ");
  Piece(15, Blanks(6) + full, true);
  // Row 4: the wings and the maker's notice.
  Piece(8, std::string("     █   █"_cp));
  Piece(7, std::string("█  ██"_cp));
  Piece(15, std::string("█ █████ "_cp));
  Piece(7, std::string(kBoxNotice));
  Piece(15, std::string("█████ █"_cp));
  Piece(7, std::string("██  █"_cp));
  Piece(8, std::string("█   █"_cp), true);
  // Row 5: the subtitle.
  Piece(15, box_side + " ");
  Piece(8, " System News & File Display Manager  ");
  Piece(15, full, true);
  // Row 6.
  Piece(7, box_side);
  Piece(7, Blanks(38) + full, true);
  // Row 7: the box's bottom edge.
  Piece(7, Blanks(21) + upper);
  Piece(8, std::string("▀ ▀ "_cp) + Rule(30) + std::string(" ▀ ▀"_cp));
  Piece(7, upper, true);
  KitSetAttribute(7);
  KitWriteLine("", 1);
  KitSetAttribute(8);
  KitWriteLine(Rule(78), 1);
  KitSetAttribute(8);
  ShowCaller("|CL|08« |07Compiled on |15August 14th, 1995 |08»"_cp, 1);
  KitSetAttribute(8);
  KitWrite(Rule(78));
  KitSetAttribute(7);
  KitWriteLine("", 0);
}

void DrawStatusLine() {
  const int column = plat::ConsoleCursorColumn(), row = plat::ConsoleCursorRow();
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows);
  plat::ConsoleGotoXY(1, plat::kScreenRows);
  // Set before the clear so that the whole row takes this background, column 80 included, which
  // StatusPiece never writes.
  plat::ConsoleSetTextBackground(1);
  ClearBottomRow();
  plat::ConsoleGotoXY(1, plat::kScreenRows);
  ShowLocalQuiet("|15 BELLCAST (v1.21) ß.01"_cp, 0);
  StatusPiece(9, "  ");
  StatusPiece(7, ProperCase(DoorState.RealName));
  // Pads to a fixed column so the speed does not move with the name. The title and gap take 24
  // columns, so a name of 35 ends in column 59 and still leaves room for padding.
  plat::ConsoleSetTextColor(8);
  while (plat::ConsoleCursorColumn() < 61) plat::ConsoleWriteChar(' ');
  StatusPiece(8, " ");
  StatusPiece(10, DoorState.Baud != 0 ? " " + NumberToText(DoorState.Baud) : " LOCAL");
  StatusPiece(8, "  ");
  StatusPiece(2, " N#" + NumberToText(DoorState.Node));
  StatusPiece(8, "   ");
  static constexpr const char* kEnvironments[] = {"DOS", "DV", "OS/2", "WIN"};
  // Values above 3 share the last entry, which keeps the index inside the table: 7 shows as WIN.
  StatusPiece(11, kEnvironments[std::min<int>(DoorState.Multitasker, 3)]);
  // From here on scrolling stops at row 24 and the status row stays put.
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows - 1);
  plat::ConsoleSetTextColor(7);
  plat::ConsoleSetTextBackground(0);
  // The cursor goes back where it was (inside the smaller window).
  plat::ConsoleGotoXY(column, std::min(row, plat::kScreenRows - 1));
}

void RestoreScreen() {
  const int column = plat::ConsoleCursorColumn(), row = plat::ConsoleCursorRow();
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows);
  ClearBottomRow();
  plat::ConsoleGotoXY(column, row);
  plat::ConsoleSetTextColor(7);
}
