/*
 * Checks the emulation encoders by table, then the kit's output operations on an open line. The
 * kit tests compare two results of each operation: the bytes that reached the far end and the
 * local console model. Sent() drains the line, so an expectation covers only what was written
 * since the previous call, and the order of the steps matters.
 */
#include "terminal/doorkit/emulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/kit_fixture.h"
#include "support/temp_folder.h"
#include "terminal/pipe_output.h"

namespace {

// One step from attribute `from` to `to`; with `known` false, `from` must not influence the bytes.
// Emulations are 0 plain, 1 ANSI, 2 AVATAR and 3 RIP.
struct ChangeCase {
  uint8_t emulation;
  bool known;
  uint8_t from, to;
  std::string bytes;
};

TEST(Emulation, AttributeChangeTable) {
  const ChangeCase cases[] = {
      {1, false, 7, 7, "\x1b[0;37;40m"},
      {1, true, 7, 7, ""},
      {1, true, 7, 15, "\x1b[1m"},
      {1, true, 15, 7, "\x1b[0;37;40m"},    // bright off needs a reset
      {1, true, 7, 1, "\x1b[34m"},          // PC blue is ANSI 4
      {1, true, 7, 4, "\x1b[31m"},          // PC red is ANSI 1
      {1, true, 7, 0x1E, "\x1b[1;33;44m"},  // yellow on blue
      {1, true, 0x1E, 0x16, "\x1b[0;33;44m"},
      {1, true, 7, 0x87, "\x1b[5m"},
      {1, true, 0x87, 0x07, "\x1b[0;37;40m"},
      {1, true, 0x03, 0x63, "\x1b[43m"},  // background brown
      {3, true, 7, 14, "\x1b[1;33m"},     // RIP speaks ANSI
      {2, false, 7, 7, std::string("\x16\x01\x07", 3)},
      {2, true, 7, 7, ""},
      {2, true, 7, 0x1E, std::string("\x16\x01\x1e", 3)},
      {2, true, 7, 0x8F, std::string("\x16\x01\x0f\x16\x02", 5)},
      {0, false, 7, 15, ""},
  };
  // The casts to int make a failure print numbers; a uint8_t would be streamed as a character.
  for (const auto& c : cases)
    EXPECT_EQ(AttributeChange(c.emulation, c.known, c.from, c.to), c.bytes)
        << int(c.emulation) << " " << int(c.from) << "->" << int(c.to);
}

TEST(Emulation, ClearAndCursorTable) {
  EXPECT_EQ(ClearScreenBytes(0), "\x0c");
  EXPECT_EQ(ClearScreenBytes(2), "\x0c");
  EXPECT_EQ(ClearScreenBytes(1), "\x1b[2J\x1b[H");
  EXPECT_EQ(ClearScreenBytes(3), "\x1b[2J\x1b[H");
  EXPECT_EQ(ClearToEndOfLineBytes(1), "\x1b[K");
  EXPECT_EQ(ClearToEndOfLineBytes(2), std::string("\x16\x07", 2));
  EXPECT_EQ(ClearToEndOfLineBytes(0), "");
  EXPECT_EQ(CursorMoveBytes(1, 3, 'U'), "\x1b[3A");
  EXPECT_EQ(CursorMoveBytes(1, 2, 'R'), "\x1b[2C");
  // A lower-case direction is accepted as well.
  EXPECT_EQ(CursorMoveBytes(1, 1, 'l'), "\x1b[1D");
  EXPECT_EQ(CursorMoveBytes(2, 2, 'D'), std::string("\x16\x04\x16\x04", 4));
  EXPECT_EQ(CursorMoveBytes(0, 2, 'D'), "");
  EXPECT_EQ(CursorMoveBytes(1, 2, 'X'), "");
}

class KitOutput : public KitFixture {};

// Opens the kit directly, not through OpenRemote, which would already have sent and drained the
// first full colour that is checked here.
TEST_F(KitOutput, AnsiOverTheLine) {
  KitOpen(1, 38400, 38400, "JOHN DOE", "Johnny", 3600, 1, 0);
  EXPECT_EQ(DoorState.Active, 1);
  KitSetAttribute(7);
  EXPECT_EQ(Sent(), "\x1b[0;37;40m");
  KitSetForeground(14);
  // Background 17 comes out as colour 1: the bytes say 44 and the cell holds 0x1E, blue behind
  // yellow without blink.
  KitSetBackground(17);
  KitWrite("Hi");
  EXPECT_EQ(Sent(), "\x1b[1;33m\x1b[44mHi");
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Attr, 0x1E);
  EXPECT_EQ(plat::ConsoleCellAt(2, 1).Char, 'i');
  KitSetForeground(14);  // nothing changed, nothing sent
  EXPECT_EQ(Sent(), "");
  KitClearToEndOfLine();
  EXPECT_EQ(Sent(), "\x1b[K");
  // A value other than 1, so that the check below proves that clearing the screen resets the
  // count.
  DoorState.LineCount = 9;
  KitClearScreen();
  EXPECT_EQ(Sent(), "\x1b[2J\x1b[H");
  EXPECT_EQ(DoorState.LineCount, 1);
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Char, ' ');
  // Two line ends after the text take both the line count and the cursor row from 1 to 3.
  KitWriteLine("ab", 2);
  EXPECT_EQ(Sent(), "ab\r\n\r\n");
  EXPECT_EQ(DoorState.LineCount, 3);
  EXPECT_EQ(plat::ConsoleCursorRow(), 3);
}

TEST_F(KitOutput, AvatarOverTheLine) {
  OpenRemote(2);
  KitSetAttribute(0x1F);
  KitClearScreen();
  KitClearToEndOfLine();
  KitCursor(2, 'R');
  // After the form feed the terminal is back at its own default colour, so the
  // attribute is sent again before the clear to end of line.
  EXPECT_EQ(Sent(), std::string("\x16\x01\x1f\x0c\x16\x01\x1f\x16\x07\x16\x06\x16\x06", 13));
  // The two ^V^F moves are mirrored locally, from column 1 to 3.
  EXPECT_EQ(plat::ConsoleCursorColumn(), 3);
}

TEST_F(KitOutput, PlainTextSendsNoCodes) {
  OpenRemote(0);
  KitSetAttribute(0x1F);
  EXPECT_EQ(DoorState.ErrorCode, 10);
  KitClearToEndOfLine();
  EXPECT_EQ(DoorState.ErrorCode, 10);
  // Unlike the two calls before it, setting a foreground in plain text leaves error code 0, and
  // still no colour bytes are sent.
  KitSetForeground(12);
  EXPECT_EQ(DoorState.ErrorCode, 0);
  KitWrite("x");
  KitClearScreen();
  EXPECT_EQ(Sent(), "x\x0c");
}

TEST_F(KitOutput, OutputGoesOutInLargeWrites) {
  OpenRemote(1);
  // Taken after OpenRemote, so that its writes are not counted.
  const unsigned long calls_before = plat::LineWriteCalls();
  for (int i = 0; i < 2000; ++i) ShowCaller("|14x|07y", 0);
  const std::string sent = Sent();
  // "x", "y", ESC[1;33m and ESC[0;37;40m (bright off needs a reset) each time,
  // and CR LF after each of the 49 rows that the 4000 characters fill before
  // the last (the kit wraps itself, so that a wider terminal shows the same).
  EXPECT_EQ(sent.size(), 2000u * (2 + 7 + 10) + 49u * 2);
  // The 38,098 bytes may take four writes at most; one write per ShowCaller call would make 2000.
  EXPECT_LE(plat::LineWriteCalls() - calls_before, 4u);
}

// The fixture has attached a line but KitOpen was not called: the write reports error 1, and
// neither the caller nor the local screen gets anything.
TEST_F(KitOutput, ClosedKitDoesNothing) {
  KitWrite("x");
  EXPECT_EQ(DoorState.ErrorCode, 1);
  KitWriteLine("y", 1);
  KitClearScreen();
  EXPECT_EQ(DoorState.LineCount, 1);
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Char, ' ');
}

TEST_F(KitOutput, CursorKeptOnTheScreen) {
  OpenRemote(1);
  Sent();
  // The cursor is already on row 1, so the local row stays there although the caller is sent the
  // full count of 5.
  KitCursor(5, 'U');
  EXPECT_EQ(plat::ConsoleCursorRow(), 1);
  // Here the count itself is capped: 200 goes out as 80, and the local cursor stops in the last
  // column.
  KitCursor(200, 'R');
  EXPECT_EQ(plat::ConsoleCursorColumn(), 80);
  EXPECT_EQ(Sent(), "\x1b[5A\x1b[80C");
}

TEST_F(KitOutput, ShowFileByEmulation) {
  const TempFolder temp("doorkit-show");
  const std::string folder = temp.Path().string();
  auto write = [&](const std::string& name, const std::string& bytes) {
    FILE* f = fopen((folder + "/" + name).c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  };
  // The text after the 0x1A byte must not be shown. The two names differ in case from some
  // requests below, so finding them must not depend on case.
  write("welcome.ans", "\x1b[1;31mRed\x1b[0m!\x1aSAUCE");
  write("WELCOME.ASC", "plain");
  OpenRemote(1);
  Sent();
  // Asks for .TXT, yet an ANSI caller gets the .ans file: the emulation decides the extension.
  KitShowFile(folder + "/WELCOME.TXT");
  EXPECT_EQ(DoorState.ErrorCode, 0);
  EXPECT_EQ(Sent(), "\x1b[1;31mRed\x1b[0m!");
  EXPECT_EQ(plat::ConsoleRowText(1).substr(0, 4), "Red!");
  // SGR 1;31 is bright red, PC colour 4 plus the bright bit, hence 0x0C; the '!' after the reset
  // is back at 0x07.
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Attr, 0x0C);
  EXPECT_EQ(plat::ConsoleCellAt(4, 1).Attr, 0x07);
  // Changed on the open kit, so the same folder now yields the .ASC text for a name given without
  // extension.
  DoorState.Emulation = 0;
  KitShowFile(folder + "/welcome");
  EXPECT_EQ(Sent(), "plain");
  DoorState.Emulation = 2;  // no .AVT: the .ASC, after the colour in full (the file changed it)
  KitShowFile(folder + "/welcome");
  EXPECT_EQ(Sent(), std::string("\x16\x01\x07plain", 8));
  KitShowFile(folder + "/missing");
  EXPECT_EQ(DoorState.ErrorCode, 9);
}

}  // namespace
