// DOOR32.SYS, read where a board writes no DOOR.SYS: eleven lines (comm type,
// handle, speed, board name, user record number, real name, alias, security
// level, minutes left, emulation, node). What it lacks (last-call date, calls,
// page length) the start-up code takes from the caller's user record.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/caller_line.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/drop_fields.h"
#include "terminal/doorkit/kit_internal.h"

namespace {

constexpr std::size_t kNameLength = 35;
// One more than a handle may hold: an alias of 36 characters is whole in DropAlias but loses its
// last character in Handle.
constexpr std::size_t kAliasLength = 36;
// The socket type is also the upper limit when the type line is checked.
constexpr int kCommStdio = 0, kCommSerial = 1, kCommSocket = 2;

// Zero counts as valid here despite the name. Text that is no number, or a negative one, leaves
// the field as it was; a larger number is capped, so node 1000 becomes 255.
template <typename T>
void ReadPositive(const std::string& text, T& field, int64_t highest) {
  if (const auto value = DropNumber(text); value && *value >= 0)
    field = static_cast<T>(std::min(*value, highest));
}

// 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP; the "max graphics" 4 and above are ANSI here.
void ReadEmulation(const std::string& text) {
  if (const auto value = DropNumber(text); value && *value >= 0)
    DoorState.Emulation = static_cast<uint8_t>(*value > 3 ? 1 : *value);
}

// The narrowing loses nothing, because the parser stores no handle above INT32_MAX.
std::string HandleText() { return NumberToText(static_cast<int32_t>(DoorState.Kit.CommHandle)); }

}  // namespace

// Fills the state from the text alone and touches no descriptor; KitCheckDoor32Handle must follow
// before the line is used. Most unreadable or empty lines leave the value already held, while type
// and handle become -1 so that the check can refuse them.
void KitParseDoor32Sys(std::string_view content) {
  const std::vector<std::string> lines = KitDropFileLines(content, 11);
  // Lets the code use the file's own line numbers, from 1. There is no range check, so the list
  // must hold eleven entries.
  auto line = [&](int n) -> const std::string& { return lines[static_cast<std::size_t>(n - 1)]; };
  KitInternalsRecord& kit = DoorState.Kit;
  kit.DropFile = DropFileKind::Door32Sys;
  const auto type = DropNumber(line(1));
  kit.CommType = type && *type >= 0 && *type <= kCommSocket ? static_cast<int>(*type) : -1;
  const auto handle = DropNumber(line(2));
  kit.CommHandle = handle && *handle >= 0 && *handle <= INT32_MAX ? *handle : -1;
  const DropSpeed speed = DropSpeedLine(line(3));
  DoorState.Baud = speed.Baud;
  if (!speed.Readable)
    kit.DropNote =
        "DOOR32.SYS: the speed line (line 3) is not a number; taken as a remote "
        "caller at " +
        NumberToText(speed.Baud);
  ReadPositive(line(5), DoorState.UserNumber, INT32_MAX);
  if (!line(6).empty()) DoorState.RealName = BlankControlBytes(CutTo(line(6), kNameLength));
  kit.DropAlias = BlankControlBytes(CutTo(line(7), kAliasLength));
  // Without an alias the caller goes by the real name. With both empty, Handle keeps its value.
  const std::string& board_name = line(7).empty() ? line(6) : line(7);
  if (!board_name.empty()) DoorState.Handle = BlankControlBytes(CutTo(board_name, kNameLength));
  ReadPositive(line(8), DoorState.SecurityLevel, INT32_MAX);
  // The file gives minutes alone, so the seconds argument is empty; 45 becomes 2700.
  if (const auto seconds = DropSecondsLeft("", line(9))) DoorState.SecondsLeft = *seconds;
  ReadEmulation(line(10));
  ReadPositive(line(11), DoorState.Node, 255);
}

// Needs the values KitParseDoor32Sys stored. On success both line descriptors are set; on failure
// they stay unchanged and DropNote tells the sysop why.
bool KitCheckDoor32Handle() {
  KitInternalsRecord& kit = DoorState.Kit;
  // The handle line is ignored for this type, so even 99 is accepted, and speed 0 stays 0, which
  // makes the session local.
  if (kit.CommType == kCommStdio) {
    kit.LineInFd = 0;
    kit.LineOutFd = 1;
    return true;
  }
  if (kit.CommType < 0) {
    kit.DropNote = "DOOR32.SYS: the comm type (line 1) is not 0, 1 or 2";
    return false;
  }
  const bool socket = kit.CommType == kCommSocket;
  const char* wanted = socket ? "an open socket" : "an open serial line";
  if (kit.CommHandle < 0) {
    kit.DropNote = std::string("DOOR32.SYS: the handle (line 2) is not a number; comm type ") +
                   (socket ? "2 needs " : "1 needs ") + wanted;
    return false;
  }
  const int fd = static_cast<int>(kit.CommHandle);
  const plat::HandleKind kind = plat::DescribeHandle(fd);
  const plat::HandleKind want = socket ? plat::HandleKind::Socket : plat::HandleKind::Terminal;
  // An open descriptor is not enough: a socket given as a serial line is refused too. The note
  // adds that it is not open when that is the cause.
  if (kind != want) {
    kit.DropNote = "DOOR32.SYS: handle " + HandleText() + " (comm type " +
                   NumberToText(kit.CommType) + ") is not " + wanted +
                   (kind == plat::HandleKind::Closed ? ": it is not open" : "");
    return false;
  }
  kit.LineInFd = fd;
  kit.LineOutFd = fd;
  // A caller on a socket or a serial line is never a local session.
  if (DoorState.Baud == 0) {
    // Baud 0 is what KitLocalConnection tests, so leaving it would make KitOpen use the local
    // console and never attach this descriptor.
    DoorState.Baud = kUnknownRemoteSpeed;
    kit.DropNote = "DOOR32.SYS: speed 0 with handle " + HandleText() +
                   "; taken as a remote caller at " + NumberToText(DoorState.Baud);
  }
  return true;
}
