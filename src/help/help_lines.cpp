#include "help/help_lines.h"

#include <string>

#include "terminal/pipe_output.h"
#include "terminal/text.h"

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
