#include "terminal/pipe_output.h"

#include <string>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "terminal/text.h"

namespace {

constexpr uint16_t kNoLineEnd = 90;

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

void ShowLocal(std::string_view text, uint16_t line_ends) {
  ShowLocalOnly(text, line_ends);
}
