// KitReadLine: a line typed by the caller (or the sysop), echoed through the kit;
// ReadTypedLine: the same editing with the echo on the local console or nowhere.
#include <algorithm>

#include "platform/ascii.h"
#include "platform/console.h"
#include "terminal/doorkit/doorkit.h"

namespace {

constexpr char kBackspace = 8, kTab = 9, kEnter = 13, kCtrlX = 24, kCtrlY = 25;
constexpr std::size_t kTabBlanks = 5;

using Echo = void (*)(std::string_view);

void NoEcho(std::string_view) {}

void EraseLast(std::string& line, std::size_t count, Echo echo) {
  for (std::size_t i = 0; i < count && !line.empty(); ++i) {
    line.pop_back();
    echo("\b \b");
  }
}

// The line editing both sides share: keys from KitReadKey (the kit's queue,
// the local keyboard and, with the kit open, the caller), what is typed shown
// through echo.
std::string ReadEditedLine(uint8_t max_length, bool upper_case, Echo echo) {
  std::string line;
  for (;;) {
    char key = KitReadKey();
    if (key == 0) {  // an extended key (0 and its scan code) is not part of a line
      KitReadKey();
      continue;
    }
    if (upper_case) key = Upper(key);
    switch (key) {
      case kEnter:
        return line;
      case kBackspace:
        EraseLast(line, 1, echo);
        continue;
      case kCtrlX:
        EraseLast(line, line.size(), echo);
        continue;
      case kCtrlY: {
        // The last word: trailing blanks, then back to the blank before it.
        std::size_t keep = line.find_last_not_of(' ');
        keep = keep == std::string::npos ? 0 : line.find_last_of(' ', keep);
        keep = keep == std::string::npos ? 0 : keep + 1;
        EraseLast(line, line.size() - keep, echo);
        continue;
      }
      case kTab: {
        const std::size_t blanks =
            std::min(kTabBlanks, max_length - std::min<std::size_t>(max_length, line.size()));
        line.append(blanks, ' ');
        echo(std::string(blanks, ' '));
        continue;
      }
      default:
        break;
    }
    if (line.size() >= max_length) continue;
    if (DoorState.AllowedKeys.find(key) == std::string::npos) continue;
    line += key;
    echo(std::string(1, key));
  }
}

void LocalEcho(std::string_view text) { plat::ConsoleWrite(text); }

}  // namespace

std::string KitReadLine(uint8_t max_length, bool upper_case) {
  return ReadEditedLine(max_length, upper_case, KitWrite);
}

std::string ReadTypedLine(uint8_t max_length, bool upper_case, LineEcho echo) {
  switch (echo) {
    case LineEcho::Kit:
      return ReadEditedLine(max_length, upper_case, KitWrite);
    case LineEcho::Local:
      return ReadEditedLine(max_length, upper_case, LocalEcho);
    case LineEcho::None:
      break;
  }
  return ReadEditedLine(max_length, upper_case, NoEcho);
}
