// Feeds arbitrary command lines (arguments split at NUL bytes) to the switch
// queries: they never read beyond an argument, FindSwitch names a switch with
// the letter, and every value stays within its 255 characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "state/run_state.h"
#include "state/switches.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ResetRunState();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= input.size() && CommandLine.size() < 64) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    CommandLine.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  for (const char letter : std::string_view("NPLHZITFSKDAE#x-")) {
    const std::string key(1, letter);
    const uint16_t at = FindSwitch(key);
    Check(at <= CommandLine.size());
    if (at != 0) {
      const std::string& argument = CommandLine[at - 1];
      Check(argument.size() >= 2 && (argument[0] == '/' || argument[0] == '-'));
      Check(Upper(argument[1]) == Upper(letter));
    }
    Check(SwitchPresent(key) == (at != 0));
    Check(SwitchValue(key).size() <= 255);
    Check(QuotedSwitchValue(key).size() <= 255);
  }
  Check(FindSwitch("") == 0 && FindSwitch("NN") == 0);
  ResetRunState();
  return 0;
}
