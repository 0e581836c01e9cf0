/*
 * Checks the bytes the console sends when it draws, by pointing the draw target at a pipe and
 * comparing what comes out. The tests choose the kind of target first, then an output state, then
 * write, and read the pipe through Sent(). A bare Sent() right after the switch to Drawn throws
 * away the first full draw, so that the later expectations see only what changed. The console is
 * one global record, so the fixture resets it before and after each test.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/console.h"

namespace {

using namespace plat;

// Draws into a pipe and reads back what was sent.
class ConsoleDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleReset();
    // Without O_NONBLOCK the read in Sent() would block on an empty pipe, as this process holds
    // the write end open itself.
    ASSERT_EQ(pipe2(fds_, O_NONBLOCK | O_CLOEXEC), 0);
    // Writer and reader are the same thread, so a draw has to fit into the pipe before anything is
    // read; this asks for 1 MiB.
    fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20);
  }
  void TearDown() override {
    ConsoleReset();
    close(fds_[0]);
    close(fds_[1]);
  }
  void Target(bool terminal, bool utf8) { ConsoleSetDrawTarget(fds_[1], terminal, utf8); }
  // Drains the pipe, so each call returns only what was sent since the call before. The loop ends
  // when read finds the pipe empty and returns -1.
  std::string Sent() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(ConsoleDrawing, MemoryAndHeldSendNothing) {
  Target(true, true);
  ConsoleWrite("hello");
  ConsoleFlush();
  ConsoleSetOutput(ConsoleOutput::Held);
  ConsoleWrite(" world");
  ConsoleFlush();
  EXPECT_EQ(Sent(), "");
}

TEST_F(ConsoleDrawing, HeldToDrawnDrawsTheWholeScreen) {
  Target(true, true);
  ConsoleSetOutput(ConsoleOutput::Held);
  ConsoleWrite("hello");
  ConsoleGotoXY(1, 25);
  ConsoleWrite("bottom");
  ConsoleSetOutput(ConsoleOutput::Drawn);
  const std::string sent = Sent();
  // rfind with position 0 tests for a prefix: colours reset, cursor home and screen cleared must
  // come before the first cell.
  EXPECT_EQ(sent.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(sent.find("hello"), std::string::npos);
  EXPECT_NE(sent.find("bottom"), std::string::npos);
  // 80 columns by 25 rows are 2000 cells, and each takes at least one byte.
  EXPECT_GE(sent.size(), 2000u);                          // every cell went out
  // "bottom" starts in column 1 and has six letters, which puts the cursor in column 7. The
  // sequence itself is seven bytes long, hence the substr.
  EXPECT_EQ(sent.substr(sent.size() - 7), "\x1b[25;7H");  // the cursor where the model has it
}

TEST_F(ConsoleDrawing, OnlyChangedCellsAreSentTheSecondTime) {
  Target(true, true);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  Sent();
  ConsoleGotoXY(10, 5);
  ConsoleSetAttr(0x1E);  // yellow on blue
  ConsoleWrite("Hi");
  ConsoleFlush();
  // GotoXY takes the column first, the escape sequence the row. Attribute 0x1E splits into
  // foreground 14, bright yellow (93), and background 1, blue (44).
  EXPECT_EQ(Sent(), "\x1b[5;10H\x1b[0;93;44mHi");  // the cursor already stands behind "Hi"
  ConsoleFlush();
  EXPECT_EQ(Sent(), "");  // nothing changed: nothing sent
  ConsoleGotoXY(1, 1);
  ConsoleFlush();
  EXPECT_EQ(Sent(), "\x1b[1;1H");
}

TEST_F(ConsoleDrawing, PcColoursMapToAnsiColours) {
  Target(true, true);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  Sent();
  // The PC counts blue as bit 0 and red as bit 2, ANSI the other way round, so 1 becomes 34 and 4
  // becomes 31. Bit 3 selects the bright range (0x0C gives 91) and bit 7 is blink (0x8F ends in
  // ;5).
  struct Case {
    uint8_t attr;
    const char* sgr;
  } cases[] = {{0x01, "\x1b[0;34;40m"}, {0x04, "\x1b[0;31;40m"}, {0x0C, "\x1b[0;91;40m"},
               {0x47, "\x1b[0;37;41m"}, {0x16, "\x1b[0;33;44m"}, {0x8F, "\x1b[0;97;40;5m"}};
  for (const auto& c : cases) {
    ConsoleGotoXY(1, 1);
    ConsoleSetAttr(c.attr);
    ConsoleWrite("x");
    ConsoleFlush();
    EXPECT_NE(Sent().find(c.sgr), std::string::npos) << int(c.attr);
  }
}

TEST_F(ConsoleDrawing, GlyphsGoOutAsUtf8OrCp437) {
  Target(true, true);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  Sent();
  ConsoleWrite("\xFE\xC4\x10");
  ConsoleFlush();
  EXPECT_NE(Sent().find("■─►"), std::string::npos);
  ConsoleReset();
  Target(true, false);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  Sent();
  ConsoleWrite("\xFE\xC4\x10");
  ConsoleFlush();
  // 0x10 is a control byte to a terminal, so without UTF-8 it goes out as '>', while the two high
  // bytes are sent as they are.
  EXPECT_NE(Sent().find("\xFE\xC4>"), std::string::npos);
}

TEST_F(ConsoleDrawing, ScrollingRedrawsOnlyTheRowsThatChanged) {
  Target(true, true);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  ConsoleGotoXY(1, 25);
  ConsoleWrite("status");
  // The window leaves row 25 out, so the line end on row 24 scrolls rows 1 to 24 only and carries
  // the "a" up to row 23.
  ConsoleSetWindow(1, 1, 80, 24);
  ConsoleFlush();
  Sent();
  ConsoleGotoXY(1, 24);
  ConsoleWrite("a\r\n");
  ConsoleFlush();
  const std::string sent = Sent();
  EXPECT_EQ(sent.find("status"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[23;1Ha"), std::string::npos);
}

TEST_F(ConsoleDrawing, CursorFormAndVisibilityAreSentWhenTheyChange) {
  Target(true, true);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  EXPECT_EQ(Sent().find(" q"), std::string::npos);  // the terminal's cursor is left alone
  ConsoleSetCursorForm(CursorForm::Block);
  ConsoleShowCursor(false);
  ConsoleFlush();
  EXPECT_EQ(Sent(), "\x1b[1 q\x1b[?25l");
  ConsoleSetCursorForm(CursorForm::Underline);
  ConsoleShowCursor(true);
  ConsoleFlush();
  EXPECT_EQ(Sent(), "\x1b[3 q\x1b[?25h");
  ConsoleSetCursorForm(CursorForm::HalfBlock);
  ConsoleFlush();
  // HalfBlock and Block share the terminal's form 1, which is why the change to Block below sends
  // nothing.
  EXPECT_EQ(Sent(), "\x1b[1 q");
  ConsoleSetCursorForm(CursorForm::Block);
  ConsoleFlush();
  EXPECT_EQ(Sent(), "");  // the same on the terminal
  ConsoleShowCursor(false);
  ConsoleWrite("x");
  ConsoleRestoreTerminal();  // the ending gives the terminal its own cursor back
  const std::string sent = Sent();
  EXPECT_NE(sent.find("\x1b[0m\x1b[0 q\x1b[?25h\r\n"), std::string::npos) << sent;
}

TEST_F(ConsoleDrawing, WithoutATerminalFinishedLinesGoOutAsPlainText) {
  Target(false, true);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  ConsoleSetTextColor(14);
  ConsoleWrite("\xFE Posting item\r\n");
  ConsoleWrite("second   \r\n\r\n");
  // CR LF becomes a single LF, trailing blanks are dropped, and the text colour leaves no escape
  // sequence behind.
  EXPECT_EQ(Sent(), "■ Posting item\nsecond\n\n");
  ConsoleWrite("Prompt: ");
  EXPECT_EQ(Sent(), "");
  ConsoleFlush();  // a partial line goes out when the program waits
  EXPECT_EQ(Sent(), "Prompt: ");
  ConsoleWrite("Y\r\n");
  // The eight columns of the prompt are already out, so only the rest of the row follows.
  EXPECT_EQ(Sent(), "Y\n");
  ConsoleWrite(std::string(85, 'w'));
  // The 80th letter wraps and so finishes its row; the other five wait for a line end, a flush or
  // the ending.
  EXPECT_EQ(Sent(), std::string(80, 'w') + "\n");
  ConsoleRestoreTerminal();  // the ending closes the partial line
  EXPECT_EQ(Sent(), "wwwww\n");
}

// A cron log under LANG=C must stay readable (iconv -f utf-8, less): no CP437 bytes.
TEST_F(ConsoleDrawing, PlainLinesWithoutAUtf8LocaleAreAscii) {
  Target(false, false);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  ConsoleWrite("\xFE Closing files.\r\n\xC4\xC4\xC4 \xDB\xB0 \xF9\xB3\xF9\r\n");
  EXPECT_EQ(Sent(), "* Closing files.\n--- #. .|.\n");
}

TEST_F(ConsoleDrawing, AOwnTerminalWithoutAUtf8LocaleStillGetsCp437) {
  Target(true, false);
  ConsoleSetOutput(ConsoleOutput::Drawn);
  ConsoleWrite("\xFE\xC4");
  ConsoleFlush();
  const std::string sent = Sent();
  EXPECT_NE(sent.find("\xFE\xC4"), std::string::npos) << sent;
}

TEST_F(ConsoleDrawing, PlainTextHeldScreenComesOutWhenDrawn) {
  Target(false, false);
  ConsoleSetOutput(ConsoleOutput::Held);
  ConsoleGotoXY(1, 3);
  ConsoleWrite("Unable to find DOOR.SYS\r\n");
  ConsoleWrite("bye");
  ConsoleSetOutput(ConsoleOutput::Drawn);
  // The two blank rows above row 3 produce no empty lines, and the unfinished "bye" goes out with
  // the switch, without a flush.
  EXPECT_EQ(Sent(), "Unable to find DOOR.SYS\nbye");
}

}  // namespace
