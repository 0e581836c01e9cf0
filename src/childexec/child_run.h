// The one sequence for running a child program (a transfer program, the
// full-screen editor, the command interpreter): the swap method, the swap
// space, the swap notice, the caller's running line, the run on the caller's
// line, the release and the status line.
#pragma once

#include <cstdint>
#include <string>

// Where SwapControl.UseEms comes from for the run.
enum class SwapMethodChoice {
  FromConfig,  // 1 when NewsConfig.SwapMethod is 1, else 0 (the download, the shell)
  AsLeft,      // as an earlier run left it (the full-screen editor)
};

struct ChildRun {
  std::string Program{};
  std::string CommandTail{};  // split at blanks, no shell
  std::string Folder{};       // the child's current folder; "" = ours
  SwapMethodChoice SwapMethod = SwapMethodChoice::FromConfig;
  std::string RunningLine{};          // pipe-coded, on the local console after the swap notice
  int RunningLineBackground = -1;     // 0-7: the line on that local background, and the colour
                                      // in force before it back afterwards; -1: as it is
  bool LineEndToCallerAfter = false;  // ShowCaller "" with one line end when the child is back
};

// The swap method; PrepareSwap of the heap in use with RunSwapFileName() (when it
// fails, the plain local line "Unable to allocate swap space." and the run
// starts nothing); ShowSwapMessage; the running line (no line end);
// RunSwapped; the line end to the caller when asked; ReleaseSwap;
// DrawStatusLine. Returns RunSwapped's result. A child ended by a hang-up, a
// signal, the caller's time or inactivity ends the run then (KitWatchAfterChild).
uint16_t RunChildProgram(const ChildRun& run);
