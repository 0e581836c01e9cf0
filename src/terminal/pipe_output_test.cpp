/*
 * Checks pipe-coded output at both of its destinations. The LocalOutput tests keep the kit closed
 * and read characters, attributes and the cursor back from a console held in memory. The
 * CallerOutput tests open a remote caller and look at the bytes sent as well as the console's
 * mirror of them; a bare Sent() call there throws away earlier bytes, so that the next one returns
 * just what the tested call produced.
 */
#include "terminal/pipe_output.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "support/console_text.h"
#include "support/kit_fixture.h"

namespace {

using plat::ConsoleCellAt;
using plat::ConsoleRowText;

class LocalOutput : public ::testing::Test {
 protected:
  // Also called by hand inside the table loops, so it must bring the console and the program state
  // back to the start however often it runs.
  void SetUp() override {
    ResetProgramState();
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
  }
};

// Text shown at the start of row 1 through one of the two operations (kit closed).
struct LocalCase {
  const char* name;
  std::string text;
  uint16_t mode;
  std::string row1;  // row 1 with trailing blanks removed
  int column;        // a column to look at
  uint8_t attr;      // its attribute
};

TEST_F(LocalOutput, ShowLocalTable) {
  // Centring starts at column 40 - 5 / 2 = 38 for "Hello", with the colour code not counted in the
  // width. In "|12|20R" the background is 20 - 16 = 4 and the foreground 12, which makes 4 * 16 +
  // 12 = 0x4C.
  const LocalCase cases[] = {
      {"centred white word", "|CL|15Hello", 0, std::string(37, ' ') + "Hello", 38, 15},
      {"code 24 is text locally", "|24a", 0, "|24a", 1, 7},
      {"bar and 3", "|3x", 0, "|3x", 1, 7},
      {"bar and letter", "|ab", 0, "|ab", 1, 7},
      {"bar at the end", "ab|", 0, "ab|", 3, 7},
      {"bar and one character at the end", "ab|1", 0, "ab|1", 4, 7},
      {"1A is foreground 0", "|1AX", 0, "X", 1, 0},
      {"three codes in a row", "|15|16|07X", 0, "X", 1, 7},
      {"background code", "|12|20R", 0, "R", 1, 0x4C},
      {"caret is shown", "a^1b", 0, "a^1b", 2, 7},
      {"lower-case cl is text", "|clX", 0, "|clX", 1, 7},
  };
  for (const auto& c : cases) {
    // Without a fresh start a row would inherit the colours and cursor of the one before, and the
    // rows expecting attribute 7 in row 1 would fail.
    SetUp();
    ShowLocal(c.text, c.mode);
    EXPECT_EQ(ConsoleRowTrimmed(1), c.row1) << c.name;
    EXPECT_EQ(ConsoleCellAt(c.column, 1).Attr, c.attr) << c.name;
  }
}

TEST_F(LocalOutput, ShowLocalLineEnds) {
  ShowLocal("a", 2);
  EXPECT_EQ(plat::ConsoleCursorRow(), 3);
  // 90 is kShowFileMode, not a count, so the cursor stays on row 3 just after the "b".
  ShowLocal("b", 90);
  EXPECT_EQ(plat::ConsoleCursorRow(), 3);
  EXPECT_EQ(plat::ConsoleCursorColumn(), 2);
  ShowLocal("c", 0);
  EXPECT_EQ(plat::ConsoleCursorColumn(), 3);
}

TEST_F(LocalOutput, CentringNeverMovesLeftOfColumnOne) {
  plat::ConsoleGotoXY(5, 1);
  // 40 - 90 / 2 is -5, below column 1, so the cursor isn't moved and the text starts where it
  // stood, at column 5.
  ShowLocal("|CL" + std::string(90, 'w'), 0);
  EXPECT_EQ(ConsoleCellAt(5, 1).Char, 'w');
  EXPECT_EQ(ConsoleCellAt(4, 1).Char, ' ');
}

TEST_F(LocalOutput, ShowCallerWithKitClosedGoesLocalUnpadded) {
  ShowCaller("|CL|15Hi", 1);
  EXPECT_EQ(ConsoleRowTrimmed(1), "Hi");  // no padding with the kit closed
  EXPECT_EQ(plat::ConsoleCursorRow(), 2);
  ShowCaller("|24x", 0);  // 24 is a background code here: background 0
  EXPECT_EQ(ConsoleRowTrimmed(2), "x");
  // Foreground 15 is left over from the "|15" of the first call: colours carry on from one call to
  // the next.
  EXPECT_EQ(ConsoleCellAt(1, 2).Attr, 15);
}

TEST_F(LocalOutput, CaretOutsideFileModeIsShown) {
  for (const uint16_t mode : {0, 95, 100}) {
    SetUp();
    ShowCaller("x^1y^", mode);
    EXPECT_EQ(ConsoleRowTrimmed(1), "x^1y^") << mode;
  }
}

TEST_F(LocalOutput, CutModeStopsAtColumn79) {
  // A character is written only while the cursor is left of column 80. After 79 of them it stands
  // on 80, so the last cell stays blank and nothing wraps to row 2.
  ShowCaller(std::string(100, 'x'), 95);
  EXPECT_EQ(ConsoleRowText(1), std::string(79, 'x') + " ");
  EXPECT_EQ(ConsoleRowTrimmed(2), "");
}

TEST_F(LocalOutput, FileModeCarets) {
  SchemeRecord.Raw[31 + 3] = 0x1E;
  // "^3" sets the scheme colour; the carets before "x" and at the end have no digit and are
  // dropped, while the "x" itself is shown.
  ShowCaller("^3A^xB^", 90);
  EXPECT_EQ(ConsoleRowTrimmed(1), "AxB");
  EXPECT_EQ(ConsoleCellAt(1, 1).Attr, 0x1E);
  EXPECT_EQ(plat::ConsoleCursorRow(), 1);  // mode 90 ends no line
  SchemeRecord.Raw[31 + 3] = 0;
}

// ShowCaller with a remote caller in ANSI: the bytes sent and the local mirror.
class CallerOutput : public KitFixture {};

TEST_F(CallerOutput, CentredWordIsPrecededBy38Blanks) {
  OpenRemote(1);
  Sent();
  ShowCaller("|CL|15Hello", 0);
  const std::string sent = Sent();
  // The order matters: the line is cleared first, then come 40 - 5 / 2 = 38 blanks, and the bright
  // foreground follows only when "|15" is reached.
  EXPECT_NE(sent.find("\x1b[K" + std::string(38, ' ') + "\x1b[1mHello"), std::string::npos) << sent;
  EXPECT_EQ(ConsoleRowText(1).substr(38, 5), "Hello");  // column 39
}

TEST_F(CallerOutput, Code24IsTheBlinkBackground) {
  OpenRemote(1);
  // Gives the kit a known attribute first, so that the blink sequence is the only colour change
  // left to send. In 0x87 the top bit is the blink, over background 0 and foreground 7.
  KitSetAttribute(7);
  Sent();
  ShowCaller("|24x", 0);
  EXPECT_EQ(Sent(), "\x1b[5mx");
  EXPECT_EQ(ConsoleCellAt(1, 1).Attr, 0x87);
}

TEST_F(CallerOutput, LineEndsCountAndReaderLineFillsTheRow) {
  OpenRemote(1);
  DoorState.LineCount = 1;
  ShowCaller("a", 2);
  EXPECT_EQ(DoorState.LineCount, 3);
  Sent();
  plat::ConsoleGotoXY(1, 5);
  // 39 blanks put "Hi" in columns 40 and 41, and more blanks fill the row to its end. The
  // background of "|17" is set before the leading blanks, so they carry it too; the blank in
  // column 80 moves the cursor to row 6.
  ShowCaller("|CL|17Hi", 100);
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(ConsoleCellAt(column, 5).Attr & 0x70, 0x10) << column;
  const std::string sent = Sent();
  EXPECT_EQ(sent.back(), ' ');
  EXPECT_EQ(plat::ConsoleCursorRow(), 6);
}

TEST_F(CallerOutput, ForcedPauseInFileMode) {
  OpenRemote(1);
  StringRecord.PausePrompt = "[Pause]";
  DoorState.PageLength = 24;
  // The key must be queued beforehand, as the pause reads one before "b" is shown.
  KitStuffKeys(" ");
  ShowCaller("a%PAb", 90);
  EXPECT_NE(Sent().find("[Pause]"), std::string::npos);
  // ForcedPause raises the count to 255, past the page length of 24, so the prompt is shown; its
  // default argument "0" then leaves 0 + 1 = 1.
  EXPECT_EQ(DoorState.LineCount, 1);
  // The pause wipes its line back to column 1 ("a" included); "b" follows.
  EXPECT_EQ(ConsoleRowTrimmed(1), "b");
  StringRecord.PausePrompt.clear();
}

}  // namespace
