// KitReadLine: a line typed by the caller (or the sysop), echoed through the kit.
#include <algorithm>

#include "terminal/doorkit/doorkit.h"

namespace {

constexpr char kBackspace = 8, kTab = 9, kEnter = 13, kCtrlX = 24, kCtrlY = 25;
constexpr std::size_t kTabBlanks = 5;

void EraseLast(std::string& line, std::size_t count) {
  for (std::size_t i = 0; i < count && !line.empty(); ++i) {
    line.pop_back();
    KitWrite("\b \b");
  }
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string KitReadLine(uint8_t max_length, bool upper_case) {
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
        EraseLast(line, 1);
        continue;
      case kCtrlX:
        EraseLast(line, line.size());
        continue;
      case kCtrlY: {
        // The last word: trailing blanks, then back to the blank before it.
        std::size_t keep = line.find_last_not_of(' ');
        keep = keep == std::string::npos ? 0 : line.find_last_of(' ', keep);
        keep = keep == std::string::npos ? 0 : keep + 1;
        EraseLast(line, line.size() - keep);
        continue;
      }
      case kTab: {
        const std::size_t blanks =
            std::min(kTabBlanks, max_length - std::min<std::size_t>(max_length, line.size()));
        line.append(blanks, ' ');
        KitWrite(std::string(blanks, ' '));
        continue;
      }
      default:
        break;
    }
    if (line.size() >= max_length) continue;
    if (DoorState.AllowedKeys.find(key) == std::string::npos) continue;
    line += key;
    KitWrite(std::string(1, key));
  }
}
