// The drop files: DOOR.SYS read and written in its published 52-line layout
// (DOOR32.SYS, read where no DOOR.SYS is, lives in door32_sys.cpp),
// DORINFO1.DEF written in its published 13-line layout. Lines end in CR LF when
// written; on reading, LF-only lines, trailing blanks and short files are taken.
// A line that cannot be read leaves its DoorState field at the value it had,
// except the speed: only a speed that reads as 0 makes a local session.
#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/ending.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/drop_fields.h"
#include "terminal/doorkit/kit_internal.h"

namespace {

constexpr std::size_t kNameLength = 35;
constexpr std::size_t kAliasLength = 36;  // the user record's handle field

std::string InFolder(const std::string& folder, const char* name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\x1a') break;  // DOS end-of-file mark
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  for (auto& l : lines) {
    const std::size_t end = l.find_last_not_of(" \t\r");
    l.erase(end == std::string::npos ? 0 : end + 1);
    const std::size_t start = l.find_first_not_of(" \t");
    l.erase(0, start == std::string::npos ? l.size() : start);
  }
  return lines;
}

// A whole non-negative decimal number, or nothing.
std::optional<int64_t> Number(const std::string& text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

template <typename T>
void ReadNumber(const std::string& text, T& field, int64_t highest) {
  if (const auto value = Number(text); value && *value <= highest) field = static_cast<T>(*value);
}

// "COM1:", "COM1" or a bare number; "COM0:STDIO", "TELNET" and the like leave the port alone.
void ReadPort(std::string text, int32_t& port) {
  text = UpperCase(text);
  if (text.rfind("COM", 0) == 0) text.erase(0, 3);
  if (!text.empty() && text.back() == ':') text.pop_back();
  ReadNumber(text, port, INT32_MAX);
}

// A node number above the 8-bit field is kept as its largest value.
void ReadNode(const std::string& text) {
  if (const auto value = DropNumber(text); value && *value >= 0)
    DoorState.Node = static_cast<uint8_t>(std::min<int64_t>(*value, 255));
}

bool HoldsNothing(std::string_view content) {
  for (const char c : content) {
    if (c == '\x1a') break;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The file's text, or nothing when it is missing, unreadable or empty (such a
// file counts as missing).
std::optional<std::string> ReadDropFile(const std::string& folder, const char* name) {
  std::optional<std::string> content =
      plat::ReadWholeFile(plat::ResolvePath(InFolder(folder, name)));
  if (!content || HoldsNothing(*content)) return std::nullopt;
  return content;
}

}  // namespace

std::vector<std::string> KitDropFileLines(std::string_view content, std::size_t count) {
  std::vector<std::string> lines = SplitLines(content);
  lines.resize(count);  // missing lines read as empty and change nothing
  return lines;
}

void KitReadDoorSys(const std::string& folder) {
  DoorState.Kit.DropNote.clear();
  std::string& note = DoorState.Kit.DropNote;
  if (const auto door_sys = ReadDropFile(folder, "DOOR.SYS")) {
    DoorState.ErrorCode = kKitOk;
    KitParseDoorSys(*door_sys);
    if (!note.empty()) note = folder + note;
    return;
  }
  if (const auto door32 = ReadDropFile(folder, "DOOR32.SYS")) {
    DoorState.ErrorCode = kKitOk;
    KitParseDoor32Sys(*door32);
    if (!KitCheckDoor32Handle()) DoorState.ErrorCode = kKitFileNotFound;
    if (!note.empty()) note = folder + note;
    return;
  }
  DoorState.Kit.DropNote = "cannot locate the door drop file - " + folder + "DOOR.SYS";
  DoorState.ErrorCode = kKitFileNotFound;
}

void KitParseDoorSys(std::string_view content) {
  const std::vector<std::string> lines = KitDropFileLines(content, 52);
  auto line = [&](int n) -> const std::string& { return lines[static_cast<std::size_t>(n - 1)]; };
  DoorState.Kit.DropFile = DropFileKind::DoorSys;
  ReadPort(line(1), DoorState.ComPort);
  const DropSpeed speed = DropSpeedLine(line(2));
  DoorState.Baud = speed.Baud;
  if (!speed.Readable)
    DoorState.Kit.DropNote =
        "DOOR.SYS: the speed line (line 2) is not a number; taken as a "
        "remote caller at " +
        NumberToText(speed.Baud);
  ReadNode(line(4));
  if (!line(10).empty()) {
    DoorState.RealName = BlankControlBytes(CutTo(line(10), kNameLength));
    DoorState.Handle = DoorState.RealName;
  }
  DoorState.Kit.DropAlias = BlankControlBytes(CutTo(line(36), kAliasLength));
  ReadNumber(line(15), DoorState.SecurityLevel, INT32_MAX);
  ReadNumber(line(16), DoorState.TotalCalls, INT32_MAX);
  if (const auto date = DropDate(line(17))) DoorState.LastCallDate = *date;
  if (const auto seconds = DropSecondsLeft(line(18), line(19))) DoorState.SecondsLeft = *seconds;
  if (!line(20).empty()) DoorState.Emulation = UpperCase(line(20)) == "GR" ? 1 : 0;
  ReadNumber(line(21), DoorState.PageLength, 255);
  ReadNumber(line(26), DoorState.UserNumber, INT32_MAX);
}

namespace {

void WriteLines(const std::string& folder, const char* name,
                const std::vector<std::string>& lines) {
  const std::string path = plat::ResolvePath(InFolder(folder, name));
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  if (!plat::WriteWholeFile(path, text)) FatalIoError(errno, name);
}

}  // namespace

void KitWriteDoorSys(const std::string& folder) {
  const auto& d = DoorState;
  const std::string speed = NumberToText(d.Baud);
  const std::string minutes = NumberToText(d.SecondsLeft / 60);
  const std::vector<std::string> lines = {
      "COM" + NumberToText(KitLocalConnection() ? 0 : d.ComPort) + ":",  // 1 port (COM0: local)
      speed,                                                             // 2 speed
      "8",                                                               // 3 data bits
      NumberToText(d.Node),                                              // 4 node
      speed,                                                             // 5 locked speed
      "Y",                                                               // 6 screen on
      "N",                                                               // 7 printer on
      "N",                                                               // 8 page bell
      "N",                                                               // 9 caller alarm
      d.RealName,                                                        // 10 full name
      "",                                                                // 11 calling from
      "",                                                                // 12 home phone
      "",                                                                // 13 data phone
      "",                                            // 14 password (never written)
      NumberToText(d.SecurityLevel),                 // 15 security level
      NumberToText(d.TotalCalls),                    // 16 total calls
      d.LastCallDate,                                // 17 last call date
      NumberToText(d.SecondsLeft),                   // 18 seconds left
      minutes,                                       // 19 minutes left
      d.Emulation == kEmulationPlain ? "NG" : "GR",  // 20 graphics
      NumberToText(d.PageLength),                    // 21 page length
      "N",                                           // 22 expert mode
      "",                                            // 23 conferences
      "",                                            // 24 conference exited from
      "12/31/99",                                    // 25 expiry date
      NumberToText(d.UserNumber),                    // 26 user record number
      "Z",                                           // 27 protocol
      "0",                                           // 28 uploads
      "0",                                           // 29 downloads
      "0",                                           // 30 kilobytes today
      "9999",                                        // 31 kilobytes allowed a day
      "01/01/80",                                    // 32 birth date
      "",                                            // 33 main folder
      "",                                            // 34 GEN folder
      "Sysop",                                       // 35 sysop's name
      d.Handle,                                      // 36 alias
      "00:00",                                       // 37 event time
      "Y",                                           // 38 error-correcting connection
      "N",                                           // 39 ANSI in NG mode
      "Y",                                           // 40 record locking
      "7",                                           // 41 default colour
      "0",                                           // 42 time credits
      d.LastCallDate,                                // 43 last new-files scan
      "00:00",                                       // 44 time of this call
      "00:00",                                       // 45 time of last call
      "9999",                                        // 46 files allowed a day
      "0",                                           // 47 files today
      "0",                                           // 48 kilobytes uploaded
      "0",                                           // 49 kilobytes downloaded
      "",                                            // 50 comment
      "0",                                           // 51 doors opened
      "0"};                                          // 52 messages left
  WriteLines(folder, "DOOR.SYS", lines);
}

void KitWriteDorinfo(const std::string& folder) {
  const auto& d = DoorState;
  const std::size_t blank = d.RealName.find(' ');
  const std::string first = d.RealName.substr(0, blank);
  const std::string last = blank == std::string::npos ? "" : d.RealName.substr(blank + 1);
  const bool local = KitLocalConnection();
  const int graphics =
      d.Emulation == kEmulationAvatar ? 2 : (d.Emulation == kEmulationPlain ? 0 : 1);
  const std::vector<std::string> lines = {
      StripSchemeCodes(RenegadeConfig.BoardName),        // 1 board name
      "Sysop",                                           // 2 sysop's first name
      "",                                                // 3 sysop's last name
      "COM" + NumberToText(local ? 0 : d.ComPort),       // 4 port
      NumberToText(local ? 0 : d.Baud) + " BAUD,N,8,1",  // 5 speed
      "0",                                               // 6 network
      UpperCase(first),                                  // 7 caller's first name
      UpperCase(last),                                   // 8 caller's last name
      "",                                                // 9 city
      NumberToText(graphics),                            // 10 emulation
      NumberToText(d.SecurityLevel),                     // 11
      NumberToText(d.SecondsLeft / 60),                  // 12 minutes left
      "-1"};                                             // 13 FOSSIL in use
  WriteLines(folder, "DORINFO1.DEF", lines);
}
