#include "startup/help_dispatch.h"

#include "help/help_screens.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/mode_table.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/pipe_output.h"

namespace {

// A mode's help screen on a cleared local screen under the title banner; ends
// the run.
[[noreturn]] void ShowTopic(const ModeRow& mode) {
  plat::ConsoleClearScreen();
  ShowTitleBanner();
  if (mode.HelpEmptyLineFirst) ShowLocal("", 1);
  mode.HelpScreen();
  EndProgram(0);
}

}  // namespace

void DispatchHelp() {
  // ADD without a file name and PUBLISH without a folder show their help screens too.
  if (const ModeRow& mode = ModeRowFor(ModeWord); mode.HelpWithoutArgument && ModeArgument.empty())
    ShowTopic(mode);
  if (ModeWord != "HELP") return;
  if (ModeArgument.empty()) {
    ShowSyntaxScreen();
    EndProgram(0);
  }
  const ModeRow& topic = ModeRowFor(ModeArgument);
  if (topic.HelpScreen) ShowTopic(topic);
  ShowHelpNotFound();
  EndProgram(0);
}
