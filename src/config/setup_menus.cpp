/*
 * Shows two small menus on the local console, each storing one digit in NewsConfig, and a colour
 * chart that goes out through ShowCaller instead. Both menus wait in ReadMenuKey, which lets
 * through just the keys it is given, so the digit needs no further check.
 */
#include "config/setup_menus.h"

#include <string_view>

#include "config/setup_keys.h"
#include "platform/ascii.h"
#include "state/news_config.h"
#include "terminal/pipe_output.h"

namespace {

constexpr uint16_t kNoLineEnd = 90;

// Reads keys until one of `keys` (letters in either case); returns it upper-cased.
// The key is not echoed.
char ReadMenuKey(std::string_view keys) {
  for (;;) {
    const char key = Upper(static_cast<char>(ReadSetupPlainKey()));
    // Other keys are passed over silently, so the caller gets nothing but a key from its own list.
    if (keys.find(key) != std::string_view::npos) return key;
  }
}

}  // namespace

void DropFileMenu() {
  ShowLocal("|10  Door File(s):|07 ", 2);
  ShowLocal("Q. Quit", 1);
  ShowLocal("0. No dropfile.", 1);
  ShowLocal("1. DOOR.SYS    ", 1);
  ShowLocal("2. DORINFO1.DEF", 2);
  ShowLocal("|08Select: ", kNoLineEnd);
  const char key = ReadMenuKey("012Q");
  // The stored value is the digit itself: '2' - '0' gives 2. Q leaves the field as it was.
  if (key != 'Q') NewsConfig.EditorDropFile = static_cast<uint8_t>(key - '0');
}

void SwapMethodMenu() {
  ShowLocal("|10Swapping Method(s):|07 ", 2);
  ShowLocal("Q. QUIT        ", 1);
  ShowLocal("1. EMS/XMS     ", 1);
  ShowLocal("2. DISK        ", 2);
  ShowLocal("|08Select: ", kNoLineEnd);
  // There is no '0' here, so this menu can store 1 or 2 but not 0.
  const char key = ReadMenuKey("12Q");
  if (key != 'Q') NewsConfig.SwapMethod = static_cast<uint8_t>(key - '0');
}

void ShowPipeColorReference() {
  ShowCaller("", 1);
  ShowCaller("|15Pipe Color Reference:", 2);
  ShowCaller(
      "|01[01] |02[02] |03[03] |04[04] |05[05] |06[06] |07[07] |08[08] |09[09] |10[10] |11[11] "
      "|12[12] |13[13] |14[14] |15[15]",
      0);
}
