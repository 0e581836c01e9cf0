#include "help/help_lines.h"

#include <string>

#include "terminal/pipe_output.h"

void ShowHelpLines(std::span<const HelpLine> lines) {
  for (const HelpLine& line : lines) {
    if (line.RuleLength > 0) {
      std::string rule = "|08";
      rule.append(static_cast<std::size_t>(line.RuleLength), '\xC4');
      rule += line.Text;
      ShowLocal(rule, line.LineEnds);
    } else {
      ShowLocal(line.Text, line.LineEnds);
    }
  }
}
