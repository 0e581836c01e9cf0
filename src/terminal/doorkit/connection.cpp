// Opening and closing the kit's connection, and the time-left clock.
#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/kit_internal.h"

namespace {
constexpr std::size_t kNameLength = 35;
}

bool KitLocalConnection() { return DoorState.Baud == 0; }

void KitOpen(int32_t port, int32_t speed, int32_t /*locked_speed*/, const std::string& real_name,
             const std::string& handle, int32_t seconds_left, uint8_t emulation,
             uint8_t status_row) {
  DoorState.ComPort = port;
  DoorState.Baud = speed;
  DoorState.RealName = CutTo(real_name, kNameLength);
  DoorState.Handle = CutTo(handle, kNameLength);
  DoorState.SecondsLeft = seconds_left;
  DoorState.Emulation = emulation;
  DoorState.Kit.StatusRow = status_row;
  DoorState.Kit.CallerAttrKnown = false;
  if (KitLocalConnection()) {
    // The terminal is the local console; a console held for a door run is now drawn.
    if (plat::ConsoleGetOutput() == plat::ConsoleOutput::Held)
      plat::ConsoleSetOutput(plat::ConsoleOutput::Drawn);
  } else {
    // stdin/stdout, or the DOOR32.SYS handle, are the caller's line (unless a
    // line is attached already, as tests do with a socket pair); the local
    // console lives in memory only.
    if (!plat::LineAttached()) plat::LineAttach(DoorState.Kit.LineInFd, DoorState.Kit.LineOutFd);
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
  }
  DoorState.Kit.ClockRunning = true;
  DoorState.Kit.ClockMarkMs = plat::MonotonicMs();
  DoorState.Active = 1;
  DoorState.ErrorCode = kKitOk;
  plat::SetWaitWatch(KitWatchWait);  // every delay watches carrier and time from now on
}

void KitReopen(uint8_t status_row) {
  KitOpen(DoorState.ComPort, DoorState.Baud, DoorState.Baud, DoorState.RealName, DoorState.Handle,
          DoorState.SecondsLeft, DoorState.Emulation, status_row);
}

void KitCountTime() {
  KitInternalsRecord& kit = DoorState.Kit;
  if (!kit.ClockRunning) return;
  const int64_t now = plat::MonotonicMs();
  const int64_t seconds = (now - kit.ClockMarkMs) / 1000;
  if (seconds <= 0) return;
  DoorState.SecondsLeft = static_cast<int32_t>(DoorState.SecondsLeft - seconds);
  kit.ClockMarkMs += seconds * 1000;
}

void KitSetClockRunning(bool running) {
  KitCountTime();
  DoorState.Kit.ClockRunning = running;
  DoorState.Kit.ClockMarkMs = plat::MonotonicMs();
}

void KitSetDtr(bool raised) {
  if (!KitBegin() || KitLocalConnection() || !KitHasLine()) return;
  KitFlushOutput();
  if (raised) {
    plat::LineSetDtr(true);
  } else {
    plat::LineHangUp();
  }
}

void ClearStatusRow() {
  const int column = plat::ConsoleCursorColumn(), row = plat::ConsoleCursorRow();
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows);
  plat::ConsoleSetTextBackground(0);
  plat::ConsoleGotoXY(1, plat::kScreenRows);
  plat::ConsoleClearToEndOfLine();
  plat::ConsoleGotoXY(column, row);
}

void KitShutdown() {
  plat::NoteEndingReason("hang-up");
  if (DoorState.Active) KitFlushOutput();
  if (KitHasLine()) plat::LineDetach();
  ClearStatusRow();
  plat::ConsoleSetTextColor(7);
  plat::ConsoleFlush();
  DoorState.Active = 0;
  EndProgram(0);
}
