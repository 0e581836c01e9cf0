#include "config/edit_macros.h"

#include "config/config_file.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "state/news_config.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

constexpr char kMacroKeys[] = {'D', 'E', 'F', 'R'};

// A line typed at the local keyboard (the kit is closed): printable
// characters up to max_length, Backspace, Enter.
std::string ReadLocalLine(std::size_t max_length) {
  std::string line;
  for (;;) {
    const auto key = static_cast<unsigned char>(KitReadKey());
    if (key == 13) return line;
    if (key == 0) {
      KitReadKey();  // the scan code of an extended key
      continue;
    }
    if (key == 8) {
      if (!line.empty()) {
        line.pop_back();
        plat::ConsoleWrite("\b \b");
      }
      continue;
    }
    // Enter and Backspace are handled above, so they still work when the line is full.
    if (key < 32 || key == 255 || line.size() >= max_length) continue;
    line += static_cast<char>(key);
    plat::ConsoleWriteChar(key);
  }
}

void ShowScreen() {
  if (DoorState.Active == 1) {
    KitClearScreen();
  } else {
    plat::ConsoleClearScreen();
  }
  const std::string rule = "|08" + Repeat("─"_cp, 5) + Repeat("═"_cp, 23) + Repeat("─"_cp, 50);
  ShowCaller(rule, 1);
  ShowCaller("|15      Macro Definitions", 1);
  ShowCaller(rule, 1);
  for (int i = 0; i < 4; ++i) {
    ShowCaller(Format(" |15%d.  |10Ctrl-%c|02: |15", i + 1, kMacroKeys[i]), 0);
    ShowCaller(NewsConfig.Macros[static_cast<std::size_t>(i)], 1);
  }
  ShowCaller(RuleLine(78), 2);
  ShowCaller("|08(|15Q=Quit|08, |151|08-|154|08) |07Macro Modification |08: |11", 0);
}

}  // namespace

void EditMacros() {
  for (;;) {
    ShowScreen();
    char key;
    for (;;) {
      key = KitReadKey();
      if (key == 0) {
        KitReadKey();  // an extended key's scan code (PgDn is 81, "Q") is no choice
        continue;
      }
      if (key == 'q') key = 'Q';
      if ((key >= '1' && key <= '4') || key == 'Q') break;
    }
    ShowCaller(std::string(1, key), 0);
    plat::Delay(150);
    if (key == 'Q') break;
    ShowCaller("", 2);
    ShowCaller("|07Please enter the macro below, and press |15<return> |07when done: ", 1);
    ShowCaller("|08> |15", 0);
    const std::string text = DoorState.Active == 1 ? KitReadLine(250, false) : ReadLocalLine(255);
    if (!text.empty()) NewsConfig.Macros[static_cast<std::size_t>(key - '1')] = text;
  }
  // A read-only Bellcast.CFG keeps its macros; the changed ones last for this run.
  if (ConfigurationReadOnly()) {
    ShowCaller("", 1);
    ShowCaller("|09■ |11Bellcast.CFG is read-only: the macros were not saved."_cp, 1);
    plat::Delay(1000);
  } else {
    TrySaveConfiguration();
  }
  LocalTextColor(7);
}
