#include "startup/mode_preludes.h"

#include "help/help_screens.h"
#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/text.h"
#include "session/close_and_exit.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

// The large banner stays until the caller presses a key: the line count is set
// past any page length so that the page pause must prompt.
void BannerWithForcedPause() {
  ShowLargeBanner();
  KitWriteLine("", 1);
  ForcedPause(kPauseOneLineEnd);
}

}  // namespace

void PrepareViewMode() {
  ViewFlag = 1;
  BannerWithForcedPause();
}

void PreparePostMode() {
  KitClearScreen();
  EditFlag = 0;
}

void PrepareSetupMode() {
  plat::Delay(500);
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows);
  plat::ConsoleClearScreen();
}

void PrepareEditMode() {
  ScratchFileName = "BCAST." + NumberToText(DoorState.Node);
  KitClearScreen();
  BannerWithForcedPause();
  EditFlag = 1;
  if (!ReadNewsItem(0)) {
    plat::ConsoleClearScreen();
    CloseNewsIndex();
    KitClearScreen();
    ShowCaller("|09■ |11Sorry no news items found to edit. "_cp, 1);
    plat::Delay(125);
    CloseAndExit();
  }
}

namespace {

// A second argument that is one of OUTPUT's own switches is no file name:
// /N, /I, /Z alone, /#:, /P:, /L:, /H: with their values (a slash or a dash).
bool IsOutputSwitch(std::string_view argument) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return false;
  const char letter = argument[1];
  if (argument.size() == 2 && (letter == 'N' || letter == 'I' || letter == 'Z')) return true;
  return argument.size() >= 3 && argument[2] == ':' &&
         std::string_view("#PLH").find(letter) != std::string_view::npos;
}

}  // namespace

void PrepareOutputMode() {
  if (!ModeArgument.empty() && !IsOutputSwitch(ModeArgument)) return;
  ShowOutputHelp();
  EndProgram(0);
}

void FinishPackMode() { RestoreScreen(); }
