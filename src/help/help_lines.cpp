/*
 * Renders help lines as coloured console output or as plain text, a rule's dashes ahead of its
 * tail in both.
 */
#include "help/help_lines.h"

#include <string>

#include "platform/cp437.h"
#include "platform/text.h"
#include "terminal/pipe_output.h"

void ShowHelpLines(std::span<const HelpLine> lines) {
  for (const HelpLine& line : lines) {
    if (line.RuleLength > 0) {
      ShowLocal(RuleLine(static_cast<std::size_t>(line.RuleLength)) + std::string(line.Text),
                line.LineEnds);
    } else {
      ShowLocal(line.Text, line.LineEnds);
    }
  }
}

std::string HelpLinesText(std::span<const HelpLine> lines) {
  std::string out;
  for (const HelpLine& line : lines) {
    std::string text = Repeat("─"_cp, static_cast<std::size_t>(line.RuleLength));
    // Codes go first, so blanks before a closing code are trimmed too.
    text += StripColorCodes(line.Text);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text;
    // With 0 the next entry continues this line; 2 leaves an empty line.
    out.append(line.LineEnds, '\n');
  }
  return out;
}
