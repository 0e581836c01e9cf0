#include "terminal/pipe_output.h"

#include <string>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "state/board_records.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/prompts.h"
#include "terminal/text.h"

namespace {

constexpr uint16_t kNoLineEnd = 90;
constexpr uint16_t kFileMode = 90, kCutMode = 95, kReaderMode = 100;

// Value of the colour code at text[i] (a bar, 0/1/2 and one more character),
// or -1 when there is none there. `highest` is 23 locally and 24 for the caller.
int ColourCodeAt(std::string_view text, std::size_t i, int highest) {
  if (text[i] != '|' || i + 2 >= text.size()) return -1;
  const char c1 = text[i + 1];
  if (c1 != '0' && c1 != '1' && c1 != '2') return -1;
  const int value = TextToNumber(text.substr(i + 1, 2));
  return value <= highest ? value : -1;
}

// Writes the pipe-coded text on the local console, without the sysop log copy.
void ShowLocalOnly(std::string_view text, uint16_t line_ends) {
  if (text.substr(0, 3) == "|CL") {
    text.remove_prefix(3);
    const int column = 40 - VisibleWidth(text) / 2;
    if (column >= 1) plat::ConsoleGotoXY(column, plat::ConsoleWhereY());
  }
  std::string run;  // ordinary characters are written in runs
  for (std::size_t i = 0; i < text.size();) {
    const int value = ColourCodeAt(text, i, 23);
    if (value < 0) {
      run += text[i++];
      continue;
    }
    plat::ConsoleWrite(run);
    run.clear();
    if (value < 16) {
      LocalTextColor(value);
    } else {
      LocalTextBackground(value - 16);
    }
    i += 3;
  }
  plat::ConsoleWrite(run);
  if (line_ends != kNoLineEnd)
    for (uint16_t n = 0; n < line_ends; ++n) plat::ConsoleNewLine();
}

}  // namespace

void LocalTextColor(int colour) { plat::ConsoleSetTextColor(colour); }

void LocalTextBackground(int colour) { plat::ConsoleSetTextBackground(colour & 7); }

void ShowLocalQuiet(std::string_view text, uint16_t line_ends) { ShowLocalOnly(text, line_ends); }

void ShowLocal(std::string_view text, uint16_t line_ends) {
  ShowLocalOnly(text, line_ends);
  // Sysop-only text never reaches a remote caller; the sysop can still read it
  // as a plain line on stderr (the platform decides whether stderr is safe).
  if (plat::LineAttached()) {
    const std::string plain = StripColorCodes(text);
    if (!plain.empty()) plat::SysopLog(plain);
  }
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Ordinary characters to the caller (kit open) or the local console.
void ShowPlain(std::string_view text, bool kit_open) {
  if (text.empty()) return;
  if (kit_open) {
    KitWrite(text);
  } else {
    plat::ConsoleWrite(text);
  }
}

}  // namespace

void ShowCaller(std::string_view text, uint16_t mode) {
  const bool kit_open = DoorState.Active != 0;
  bool centred = false;
  if (text.substr(0, 3) == "|CL") {
    text.remove_prefix(3);
    centred = true;
    if (kit_open) {
      KitSetBackground(TextToNumber(LastBackgroundCode(text)));
      KitClearToEndOfLine();
      const int blanks = 40 - VisibleWidth(text) / 2;
      if (blanks >= 1) KitWrite(std::string(static_cast<std::size_t>(blanks), ' '));
    }
  }
  std::string run;  // ordinary characters not yet written
  auto flush = [&] {
    ShowPlain(run, kit_open);
    run.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (mode == kFileMode && c == '^') {
      flush();
      // A caret with a digit is a scheme colour; a caret without one is not shown.
      if (i + 1 < text.size() && IsDigit(text[i + 1])) {
        const uint8_t attr = SchemeRecord.Color(text[i + 1] - '0');
        if (kit_open) {
          KitSetAttribute(attr);
        } else {
          plat::ConsoleSetAttr(attr);
        }
        i += 2;
      } else {
        i += 1;
      }
      continue;
    }
    if (mode == kFileMode && text.substr(i, 3) == "%PA") {
      flush();
      DoorState.LineCount = 255;
      PagePause("0");
      i += 3;
      continue;
    }
    if (const int value = ColourCodeAt(text, i, 24); value >= 0) {
      flush();
      if (value < 16) {
        if (kit_open)
          KitSetForeground(value);
        else
          LocalTextColor(value);
      } else {
        if (kit_open)
          KitSetBackground(value);
        else
          LocalTextBackground(value - 16);
      }
      i += 3;
      continue;
    }
    if (mode == kCutMode) {
      // Written one by one: the local cursor column decides each character.
      if (plat::ConsoleCursorColumn() < plat::kScreenColumns)
        ShowPlain(text.substr(i, 1), kit_open);
    } else {
      run += c;
    }
    ++i;
  }
  flush();
  if (mode == kReaderMode && centred) {
    for (int guard = 0; plat::ConsoleCursorColumn() < plat::kScreenColumns && guard < 80; ++guard)
      ShowPlain(" ", kit_open);
    KitWrite(" ");
  }
  if (mode == kFileMode || mode == kCutMode || mode == kReaderMode) return;
  for (uint16_t n = 0; n < mode; ++n) {
    if (kit_open) {
      KitWriteLine("", 1);
    } else {
      plat::ConsoleNewLine();
    }
  }
}
