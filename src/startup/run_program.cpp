#include "startup/run_program.h"

#include "childexec/swap.h"
#include "editor/edit_buffer.h"
#include "help/help_screens.h"
#include "newsdb/news_database.h"
#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "reading/item_renderer.h"
#include "startup/board_files.h"
#include "startup/connection_setup.h"
#include "startup/console_choice.h"
#include "startup/help_dispatch.h"
#include "startup/mode_table.h"
#include "startup/run_log_lines.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/open_files.h"
#include "state/reader_progress.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"
#include "terminal/pipe_output.h"

namespace {

constexpr std::size_t kMaxText = 255;

// A caller may be on stdin/stdout: until DOOR.SYS says whether the connection
// is local, the local console is kept in memory and drawn only if it turns out
// to be local (or if the run ends before a connection was opened). PACK reads
// no drop file and always runs at local speed.
bool MayHaveRemoteCaller(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  const std::string word = UpperCase(CutTo(arguments[0], kMaxText));
  const ModeRow& mode = ModeRowFor(word);
  return mode.OpensDoor && mode.ReadsDropFile && !SwitchPresent("N") && !SwitchPresent("#");
}

void ChooseConsoleAtStart(const std::vector<std::string>& arguments) {
  if (MayHaveRemoteCaller(arguments)) {
    HoldLocalConsole();
  } else {
    DrawLocalConsole();
  }
}

}  // namespace

void RunProgram(const std::vector<std::string>& arguments) {
  plat::InstallSignalHandlers();
  CommandLine = arguments;
  ChooseConsoleAtStart(arguments);

  ShowTitleBanner();
  ShowLocal("", 1);
  if (arguments.empty()) {
    ShowSyntaxScreen();
    return;
  }
  ModeWord = UpperCase(CutTo(arguments[0], kMaxText));
  ModeArgument = arguments.size() > 1 ? UpperCase(CutTo(arguments[1], kMaxText)) : "";

  OpenBoardFiles();
  if (OpensDoorConnection(ModeWord)) SetUpDoorConnection();
  if (WantsLocalConnection()) SetUpLocalConnection();
  CloseBoardFiles();
  LogRunStart();
  if (DoorState.Active == 1) KitFlushInput();

  DispatchHelp();
  DispatchMode();
}

void ResetProgramState() {
  ResetRunState();
  ResetDoorState();
  ResetBoardRecords();
  ResetNewsConfig();
  ResetNewsDatabase();
  ResetOpenFiles();
  ResetSwapControl();
  ResetNewsItem();
  ResetReaderProgress();
  ResetItemRenderer();
  ResetLineEditor();
  plat::ResetSignalState();
  plat::ResetRunLog();
  plat::ConsoleReset();
}

void FinishRun() {
  ReleaseHeldConsole();
  plat::ConsoleFlush();
  plat::ConsoleRestoreTerminal();
  if (plat::LineAttached()) {
    plat::LineFlush();
    plat::LineRestore();
  }
  ReleaseSwap();
}
