#include "state/switches.h"

#include <cstddef>

#include "platform/ascii.h"
#include "platform/text.h"
#include "state/run_state.h"

namespace {

constexpr std::size_t kMaxText = 255;

// Mode words and switch letters are compared in upper case; only a..z change.

bool IsSwitchWithLetter(const std::string& argument, char letter) {
  if (argument.size() < 2) return false;
  if (argument[0] != '/' && argument[0] != '-') return false;
  return Upper(argument[1]) == letter;
}

}  // namespace

uint16_t FindSwitch(std::string_view letter) {
  if (letter.size() != 1) return 0;
  const char wanted = Upper(letter[0]);
  for (std::size_t n = CommandLine.size(); n >= 1; --n) {
    if (IsSwitchWithLetter(CommandLine[n - 1], wanted)) return static_cast<uint16_t>(n);
  }
  return 0;
}

bool SwitchPresent(std::string_view letter) { return FindSwitch(letter) != 0; }

std::string SwitchValue(std::string_view letter) {
  const uint16_t at = FindSwitch(letter);
  if (at == 0) return {};
  const std::string& argument = CommandLine[at - 1];
  // The argument is a 255-character text; its first three characters go whatever they are.
  const std::string_view text = std::string_view(argument).substr(0, kMaxText);
  if (text.size() <= 3) return {};
  return UpperCase(text.substr(3));
}

std::string QuotedSwitchValue(std::string_view letter) {
  const uint16_t at = FindSwitch(letter);
  if (at == 0) return {};
  std::string result;
  int quotes = 0;
  for (std::size_t n = at; n <= CommandLine.size(); ++n) {
    const std::string& argument = CommandLine[n - 1];
    // The value is built in a 255-character text, as every text of the program.
    result += argument;
    result += ' ';
    if (result.size() > kMaxText) result.resize(kMaxText);
    for (char c : argument)
      if (c == '"') ++quotes;
    if (quotes >= 2) break;
  }
  result.erase(0, result.size() < 4 ? result.size() : 4);
  result.resize(result.size() < 2 ? 0 : result.size() - 2);
  return result;
}
