// A help screen is a fixed list of pipe-coded lines for the local console,
// each with its count of line ends. A rule is "|08" and a run of '─' (0xC4),
// sometimes followed by a tail such as "|07".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct HelpLine {
  std::string_view Text;  // the line, or a rule's tail
  int RuleLength = 0;     // > 0: a rule of this many '─' comes before the tail
  uint16_t LineEnds = 1;
};

constexpr HelpLine HelpText(std::string_view text, uint16_t line_ends) {
  return HelpLine{text, 0, line_ends};
}
constexpr HelpLine HelpRule(int length, uint16_t line_ends, std::string_view tail = {}) {
  return HelpLine{tail, length, line_ends};
}

// Writes the lines with ShowLocal, in order.
void ShowHelpLines(std::span<const HelpLine> lines);
// The lines as plain CP437 text: colour codes removed, trailing blanks dropped,
// a '\n' for every line end.
std::string HelpLinesText(std::span<const HelpLine> lines);
