/*
 * Builds the start and end lines of the run log from the mode word, the door state and the
 * switches, and writes them. The texts are put together at the moment of the call, so the start
 * line shows the connection as it then stands. The StartWritten flag in plat::RunLog keeps the
 * start line to one per run.
 */
#include "startup/run_log_lines.h"

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/run_log.h"
#include "startup/mode_table.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/doorkit/doorkit.h"

namespace {

std::string ModeText() { return ModeWord.empty() ? std::string("(no mode)") : ModeWord; }

std::string ConnectionText() {
  // The word must match a row exactly here: POSTNEWS opens no door, so it is logged as no caller.
  if (DoorState.Active != 1) {
    // A door run that stopped before its connection was set up (no drop file).
    if (OpensDoorConnection(ModeWord) && ModeRowFor(ModeWord).ReadsDropFile &&
        !SwitchPresent("N") && !SwitchPresent("#"))
      return "not connected yet";
    return "no caller (local console)";
  }
  // Tested before the switches, so an attached line is logged as remote even when /N or /# is
  // present.
  if (plat::LineAttached()) {
    switch (plat::LineGetKind()) {
      case plat::LineKind::Tty:
        return "remote caller on a terminal line";
      case plat::LineKind::Socket:
        return "remote caller on a socket";
      default:
        return "remote caller on a pipe";
    }
  }
  if (SwitchPresent("N")) return "local session (/N)";
  if (SwitchPresent("#")) return "local session (/#:)";
  // A mode that reads no drop file (PACK) opens a local session of its own.
  if (const ModeRow& mode = ModeRowFor(ModeWord); !mode.ReadsDropFile)
    return "local session (" + std::string(mode.Word) + ")";
  return "local session (drop file)";
}

}  // namespace

std::string RunStartText() {
  std::string text = "node " + std::to_string(DoorState.Node) + ": " + ModeText() + " started";
  if (DoorState.Active == 1) {
    const std::string& name = DoorState.Handle.empty() ? DoorState.RealName : DoorState.Handle;
    text += ", user " + std::to_string(DoorState.UserNumber) + " (" + name + ")";
  }
  return text + ", " + ConnectionText();
}

std::string RunEndText(int exit_code) {
  std::string reason = plat::RunLog.EndingReason;
  // With no noted reason, code 0 gives "normal end (exit code 0)" and code 3 gives "ended (exit
  // code 3)"; a negative code is worded as an abort.
  if (reason.empty()) reason = exit_code == 0 ? "normal end" : "ended";
  const std::string code =
      exit_code < 0 ? "the program aborts" : "exit code " + std::to_string(exit_code);
  return "node " + std::to_string(DoorState.Node) + ": " + ModeText() + " ended: " + reason + " (" +
         code + ")";
}

void LogRunStart() {
  if (plat::RunLog.StartWritten) return;
  plat::RunLog.StartWritten = true;
  plat::RunLog.Node = DoorState.Node;
  // Stamped with the stored start time, because this line may be written only when the run ends.
  plat::WriteRunLogLine(plat::RunLog.StartTime, RunStartText());
  plat::WriteHeldStderrLines();
}

void LogRunEnd(int exit_code) {
  // Does nothing if the start line is already there; otherwise a run that stops early still gets
  // both lines, in order.
  LogRunStart();
  plat::WriteRunLogLine(static_cast<std::time_t>(plat::WallClockSeconds()), RunEndText(exit_code));
}
