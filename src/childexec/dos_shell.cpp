/*
 * Hands the local screen to a command interpreter through RunChildProgram, or shows a remote
 * caller a refusal. Both branches then share the same window reset, folder return and clock
 * restart.
 */
#include "childexec/dos_shell.h"

#include <cerrno>
#include <string>

#include "childexec/child_run.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "state/news_config.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

std::string ShellProgram() {
  std::string program = plat::GetEnv("COMSPEC");
  if (program.empty()) program = plat::GetEnv("SHELL");
  return program;
}

void RunDosShell() {
  KitSetClockRunning(false);
  const std::string folder = plat::CurrentFolder();
  if (DoorState.Baud != 0) {
    ShowCaller("", 1);
    ShowCaller("|15Sorry this option is only used in local mode.", 1);
    DoorState.LineCount = 250;
    PagePause(kPauseOneLineEnd);
    DrawStatusLine();
  } else {
    plat::ConsoleClearScreen();
    RestoreScreen();
    const std::string banner(
        "|CL|16|15Type '|07EXIT◄┘|15' to return to BELLCAST (v1.21) Beta-01|07"_cp);
    RunChildProgram({.Program = ShellProgram(),
                     .SwapMethod = SwapMethodChoice::FromConfig,
                     .RunningLine = banner});
    // RunningLineBackground stays at -1 above, so RunChildProgram restores no colour; black is set
    // here for the clear that follows.
    LocalTextBackground(0);
  }
  // Ending the window one row short keeps the status line on the last row out of the clear.
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows - 1);
  plat::ConsoleClearScreen();
  if (!plat::ChangeFolder(folder)) FatalIoError(errno != 0 ? errno : ENOENT, folder);
  KitSetClockRunning(true);
}
