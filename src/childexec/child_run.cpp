/*
 * Wraps one child run in its swap space, local notices and clean-up. PrepareSwap, RunSwapped and
 * ReleaseSwap share the global SwapControl, so their order matters.
 */
#include "childexec/child_run.h"

#include "childexec/swap.h"
#include "platform/console.h"
#include "platform/system_info.h"
#include "state/news_config.h"
#include "state/open_files.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

void ShowRunningLine(const ChildRun& run) {
  if (run.RunningLine.empty()) return;
  if (run.RunningLineBackground < 0) {
    ShowLocal(run.RunningLine, 0);
    return;
  }
  const uint8_t attribute = plat::ConsoleAttr();
  LocalTextBackground(run.RunningLineBackground);
  ShowLocal(run.RunningLine, 0);
  plat::ConsoleSetAttr(attribute);
}

}  // namespace

uint16_t RunChildProgram(const ChildRun& run) {
  if (run.SwapMethod == SwapMethodChoice::FromConfig)
    SwapControl.UseEms = NewsConfig.SwapMethod == 1 ? 1 : 0;
  // The sequence goes on after a failure: with nothing allocated, RunSwapped returns 1 without
  // starting the program, and the steps below still run.
  if (!PrepareSwap(plat::HeapBytesInUse(), RunSwapFileName()))
    ShowLocal("Unable to allocate swap space.", 1);
  ShowSwapMessage();
  ShowRunningLine(run);
  plat::ChildOutcome outcome;
  const uint16_t result = RunSwapped(run.Program, run.CommandTail, run.Folder, &outcome);
  ForgetHeldUserRecord();  // the child may have changed USERS.DAT
  if (run.LineEndToCallerAfter) ShowCaller("", 1);
  ReleaseSwap();
  DrawStatusLine();
  // Comes last because it may end the run; by then the swap file is already removed.
  KitWatchAfterChild(outcome.End);
  return result;
}
