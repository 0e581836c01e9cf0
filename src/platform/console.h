// The local console: an in-memory 80 x 25 PC text screen. Cells hold a CP437
// character and an attribute (foreground low 4 bits, background next 3, blink
// top bit). Writing wraps at the window's right edge (writing the last column
// moves the cursor to the next line) and a line end on the window's last row
// scrolls the window's rows only, as on a PC. CR, LF, BS (no erase) and BEL act;
// every other byte is a glyph. Coordinates are 1-based screen columns and rows
// unless a routine says "relative to the window"; the cursor stays inside the
// window.
// When the console is Drawn (local runs), ConsoleFlush sends only the cells that
// changed since the last draw to stdout, with SGR colours, in UTF-8 when the
// locale's character set is UTF-8 and as CP437 bytes otherwise. When stdout is
// no terminal, each finished row goes out as a plain line instead (no escape
// sequences; UTF-8, or the nearest ASCII when the locale is not UTF-8); the
// row the cursor is on goes out up to the cursor at a flush, and is ended at
// ConsoleRestoreTerminal. Held and Memory send nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct ConsoleCell {
  uint8_t Char = ' ';
  uint8_t Attr = 7;
};

enum class ConsoleOutput : uint8_t {
  Memory,  // never drawn (a remote caller owns stdout, or a test)
  Held,    // not drawn yet; switching to Drawn later draws the whole screen
  Drawn,   // drawn on the terminal on stdout (or as plain lines when it is no tty)
};

// Blank screen, attr 7, window 1..80 x 1..25, cursor 1,1, output Memory, no keys waiting.
void ConsoleReset();
// Chooses how the model reaches stdout; switching to Drawn draws the whole screen.
void ConsoleSetOutput(ConsoleOutput o);
ConsoleOutput ConsoleGetOutput();
void ConsoleFlush();  // draw what changed (Drawn only); cheap when nothing did
// Where a drawn console goes instead of stdout, whether that is a terminal (else
// plain lines) and whether glyphs go out as UTF-8 (else CP437 bytes on a
// terminal, ASCII in plain lines). For tests.
void ConsoleSetDrawTarget(int fd, bool terminal, bool utf8);
bool ConsoleDrawsOnTerminal();  // Drawn, and stdout (the target) is a terminal

void ConsoleWrite(std::string_view cp437_text);  // at the cursor; CR, LF, BS, BEL act as on a PC
void ConsoleWriteChar(uint8_t c);
void ConsoleNewLine();           // CR LF
void ConsoleClearScreen();       // clears the window, cursor to its top left
void ConsoleClearToEndOfLine();  // from the cursor to the window's right edge
void ConsoleSetWindow(int left, int top, int right, int bottom);
void ConsoleGetWindow(int& left, int& top, int& right, int& bottom);
void ConsoleGotoXY(int column, int row);  // relative to the window, as on a PC
int ConsoleWhereX();                      // column relative to the window
int ConsoleWhereY();                      // row relative to the window
int ConsoleCursorColumn();                // absolute screen column 1..80
int ConsoleCursorRow();                   // absolute screen row 1..25
void ConsoleSetTextColor(int fg);         // 0..15 (16+ adds blink)
void ConsoleSetTextBackground(int bg);    // 0..7
void ConsoleSetAttr(uint8_t attr);
uint8_t ConsoleAttr();
ConsoleCell ConsoleCellAt(int column, int row);  // absolute position
std::string ConsoleRowText(int row);             // the 80 characters of a row (CP437), for tests
// The cursor: its form (drawn as the terminal's blinking underline or block; a
// half block shows as a block) and whether it is shown.
enum class CursorForm : uint8_t { Underline, HalfBlock, Block };
void ConsoleSetCursorForm(CursorForm form);
CursorForm ConsoleCursorForm();
void ConsoleSetCursorShape(bool block_cursor);  // Block or Underline
bool ConsoleCursorBlock();                      // the form is not Underline
void ConsoleShowCursor(bool visible);
bool ConsoleCursorVisible();
bool ConsoleInsertState();
void ConsoleSetInsertState(bool on);

// The local keyboard (the terminal on stdin when the console is Drawn).
// Keys come as on a PC: an ordinary key is its CP437 byte; an extended key is
// 0 followed by its scan code (72 up, 80 down, 75 left, 77 right, 71 Home,
// 79 End, 82 Ins, 83 Del, 73 PgUp, 81 PgDn, 59.. F1..). 0x7F reads as 8.
// Pressing Ins flips ConsoleInsertState, as the PC's BIOS does.
bool ConsoleKeyPressed();
// The next key 0..255, waiting for it (the console is flushed first). -1 when no
// key can come (no keyboard attached and none queued, or stdin at end of file),
// -2 when SIGHUP or SIGTERM arrived.
int ConsoleReadKey();
// Feeds raw terminal bytes through the key decoder, as if typed (tests, scripted keys).
void ConsolePushKeyBytes(std::string_view bytes);
// No more keys can come from the local keyboard: none is attached, or stdin
// reached end of file or failed (a terminal that went away, /dev/null).
bool ConsoleKeyboardGone();

// Takes stdin as the local keyboard (raw mode when it is a tty); called by
// startup. ConsoleRestoreTerminal finishes the drawing (colours reset, cursor on
// a fresh line) and gives the tty its own mode back; it also runs at exit.
void ConsoleAttachTerminal();
void ConsoleRestoreTerminal();
// Around a child program: the tty's own mode and back to raw mode. After the
// suspension the next flush draws the whole screen again.
void ConsoleSuspendTerminal();
void ConsoleResumeTerminal();

}  // namespace plat
