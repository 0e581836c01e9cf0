#include "startup/connection_setup.h"

#include <string>

#include "platform/caller_line.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "session/close_and_exit.h"
#include "startup/board_files.h"
#include "startup/console_choice.h"
#include "startup/mode_table.h"
#include "state/board_records.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

constexpr std::size_t kDoorNameLength = 35;
constexpr std::size_t kUserNameLength = 36;

const ModeRow& Mode() { return ModeRowFor(ModeWord); }

// The local console is drawn on the terminal when the connection is local, and
// lives in memory only while a remote caller owns stdin/stdout.
void ChooseConsoleForConnection() {
  if (KitLocalConnection()) {
    DrawLocalConsole();
  } else {
    KeepLocalConsoleInMemory();
  }
}

// What DOOR32.SYS does not carry comes from the caller's record, as a local
// run fills it.
void FillDoor32GapsFromUser() {
  DoorState.TotalCalls = RenegadeUser.TotalCalls;
  DoorState.LastCallDate = RenegadeUser.LastCallDate;
  DoorState.PageLength = RenegadeUser.PageLength;
}

// A caller whose record number is not in USERS.DAT: an empty record (never
// another user's flags and access) carrying the names the drop file gives.
void UseDropFileNames() {
  RenegadeUser = RenegadeUserRecord{};
  RenegadeUser.RealName = CutTo(DoorState.RealName, kUserNameLength);
  const std::string& alias = DoorState.Kit.DropAlias;
  RenegadeUser.Handle = alias.empty() ? RenegadeUser.RealName : CutTo(alias, kUserNameLength);
}

// The caller's line options of the command line: /U a UTF-8 terminal, /O telnet
// negotiation on a socket. Neither changes a local session.
void PrepareCallerLine() {
  if (KitLocalConnection() || !plat::LineAttached()) return;
  if (SwitchPresent("U")) plat::LineUseUtf8(DoorState.Emulation == kEmulationAvatar);
  if (SwitchPresent("O")) plat::LineOfferTelnetOptions();
}

void FillDoorStateFromUser(int32_t user_number) {
  DoorState.Handle = BlankControlBytes(CutTo(RenegadeUser.Handle, kDoorNameLength));
  DoorState.RealName = BlankControlBytes(CutTo(RenegadeUser.RealName, kDoorNameLength));
  DoorState.TotalCalls = RenegadeUser.TotalCalls;
  DoorState.SecondsLeft = 60 * static_cast<int32_t>(RenegadeUser.MinutesLeft);
  DoorState.UserNumber = user_number;
  DoorState.LastCallDate = RenegadeUser.LastCallDate;
  DoorState.SecurityLevel = RenegadeUser.SecurityLevel;
  DoorState.PageLength = RenegadeUser.PageLength;
}

}  // namespace

void SetUpDoorConnection() {
  IgnoreDates = SwitchPresent("I") && TakesIgnoreDates(ModeWord);
  DropFilePath = SwitchValue("P");
  if (!DropFilePath.empty() && DropFilePath.back() != '\\')
    DropFilePath = CutTo(DropFilePath + "\\", 255);
  if (SwitchPresent("N") || SwitchPresent("#")) return;

  if (Mode().ReadsDropFile) {
    KitReadDoorSys(DropFilePath);
    if (!DoorState.Kit.DropNote.empty()) plat::StartupNote(DoorState.Kit.DropNote);
    if (DoorState.ErrorCode == kKitFileNotFound) {
      ShowLocal(
          "|CL|15Bellcast|07 cannot locate the door drop file - |15" + DropFilePath + "DOOR.SYS",
          1);
      plat::NoteEndingReason(DoorState.Kit.DropFile == DropFileKind::None
                                 ? "drop file missing: no DOOR.SYS or DOOR32.SYS in " +
                                       plat::AbsolutePath(DropFilePath)
                                 : "drop file unusable: " + DoorState.Kit.DropNote);
      EndProgram(0);
    }
  }
  if (ReadUserRecord(DoorState.UserNumber)) {
    if (DoorState.Kit.DropFile == DropFileKind::Door32Sys) FillDoor32GapsFromUser();
  } else if (DoorState.Kit.DropFile != DropFileKind::None) {
    UseDropFileNames();
  }
  LoadCallerScheme();
  if ((RenegadeUser.Flags & (kUserFlagA | kUserFlagV)) != 0 ||
      (RenegadeUser.Flags2 & kUserFlag2R) != 0)
    DoorState.Emulation = kEmulationAnsi;
  KitReopen(0);
  ChooseConsoleForConnection();
  PrepareCallerLine();

  // On a first call the board writes the same date as first and last call:
  // every item is then new for the caller.
  DoorState.FirstCallDate = RenegadeUser.FirstCallDate;
  if (DoorState.LastCallDate == DoorState.FirstCallDate) {
    DoorState.LastCallDate = "01/01/80";
    DoorState.FirstCallDate = "01/01/80";
  }
  if (Mode().DrawsStatusLine) DrawStatusLine();
}

bool WantsLocalConnection() {
  const bool local = SwitchPresent("N");
  return (local && !Mode().LocalOnly) || (!local && Mode().LocalWithoutN);
}

void SetUpLocalConnection() {
  const std::string user = SwitchValue("#");
  if (user.empty() && !Mode().LocalWithoutN) {
    ShowCaller("|07   The |15/n|07 parameter requires a user number specification.  You can"_cp, 1);
    ShowCaller("|07   do this by typing : |15 Bellcast [mode] /n /#:1 |07 for user #1."_cp, 1);
    plat::NoteEndingReason("invalid command line (/N without /#:)");
    EndProgram(0);
  }
  if (user.empty()) return;  // the mode (OUTPUT) reports the missing user number itself

  const int32_t number = TextToNumber(user);
  if (!ReadUserRecord(number)) {
    ShowCaller("|15   Error:  |07User does not exist.  |07Please try again..."_cp, 1);
    plat::NoteEndingReason("user " + user + " does not exist in USERS.DAT");
    CloseAndExit();
  }
  LoadCallerScheme();
  FillDoorStateFromUser(number);
  KitOpen(0, 0, 0, DoorState.RealName, DoorState.Handle, DoorState.SecondsLeft, kEmulationAnsi, 0);
  // The kit may put its own start values in while it opens; the user's stay.
  FillDoorStateFromUser(number);
  if (Mode().DrawsStatusLine) DrawStatusLine();
}
