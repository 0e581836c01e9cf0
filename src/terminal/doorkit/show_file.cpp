// KitShowFile: a display file chosen by the caller's emulation, sent to the
// caller as it is and mirrored on the local console. For the mirror, ANSI
// colour, cursor and erase sequences and AVATAR/0 colour and repeat codes are
// carried out on the local console; every other sequence is left out.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/shipped_files.h"
#include "platform/text.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/emulation.h"
#include "terminal/doorkit/kit_internal.h"

namespace {

constexpr char kEsc = '\x1b';

std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return name;
  return name.substr(0, dot);
}

std::vector<const char*> Extensions(uint8_t emulation) {
  switch (emulation) {
    case kEmulationAnsi:
      return {".ANS", ".ASC", ".MSG"};
    case kEmulationAvatar:
      return {".AVT", ".ASC", ".MSG"};
    case kEmulationRip:
      return {".RIP", ".ANS", ".ASC", ".MSG"};
    default:
      return {".ASC", ".MSG"};
  }
}

void MoveBy(int columns, int rows) {
  int left, top, right, bottom;
  plat::ConsoleGetWindow(left, top, right, bottom);
  const int column = std::clamp(plat::ConsoleCursorColumn() + columns, left, right);
  const int row = std::clamp(plat::ConsoleCursorRow() + rows, top, bottom);
  plat::ConsoleGotoXY(column - left + 1, row - top + 1);
}

int AnsiToPc(int ansi) { return PcToAnsiColour(ansi); }  // the mapping is its own inverse

void Sgr(const std::vector<int>& params) {
  uint8_t attr = plat::ConsoleAttr();
  for (const int p : params.empty() ? std::vector<int>{0} : params) {
    if (p == 0)
      attr = 7;
    else if (p == 1)
      attr |= 0x08;
    else if (p == 5)
      attr |= 0x80;
    else if (p == 22)
      attr &= static_cast<uint8_t>(~0x08);
    else if (p == 25)
      attr &= static_cast<uint8_t>(~0x80);
    else if (p >= 30 && p <= 37)
      attr = static_cast<uint8_t>((attr & 0xF8) | AnsiToPc(p - 30));
    else if (p == 39)
      attr = static_cast<uint8_t>((attr & 0xF8) | 7);
    else if (p >= 40 && p <= 47)
      attr = static_cast<uint8_t>((attr & 0x8F) | (AnsiToPc(p - 40) << 4));
    else if (p == 49)
      attr &= 0x8F;
  }
  plat::ConsoleSetAttr(attr);
}

// Carries out one CSI sequence (parameters, final byte) on the local console.
void Csi(const std::vector<int>& params, char final, int& saved_column, int& saved_row) {
  const int n = params.empty() || params[0] == 0 ? 1 : params[0];
  switch (final) {
    case 'm':
      Sgr(params);
      break;
    case 'A':
      MoveBy(0, -n);
      break;
    case 'B':
      MoveBy(0, n);
      break;
    case 'C':
      MoveBy(n, 0);
      break;
    case 'D':
      MoveBy(-n, 0);
      break;
    case 'H':
    case 'f': {
      const int row = n, column = params.size() > 1 && params[1] > 0 ? params[1] : 1;
      plat::ConsoleGotoXY(std::min(column, plat::kScreenColumns), std::min(row, plat::kScreenRows));
      break;
    }
    case 'J':
      if (!params.empty() && params[0] == 2) plat::ConsoleClearScreen();
      break;
    case 'K':
      plat::ConsoleClearToEndOfLine();
      break;
    case 's':
      saved_column = plat::ConsoleWhereX();
      saved_row = plat::ConsoleWhereY();
      break;
    case 'u':
      plat::ConsoleGotoXY(saved_column, saved_row);
      break;
    default:
      break;
  }
}

}  // namespace

// The local console's picture of a display file's bytes.
void MirrorDisplayBytes(std::string_view bytes) {
  int saved_column = 1, saved_row = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == kEsc && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::vector<int> params;
      int value = -1;
      std::size_t j = i + 2;
      for (; j < bytes.size(); ++j) {
        const char p = bytes[j];
        if (p >= '0' && p <= '9') {
          value = std::min((value < 0 ? 0 : value) * 10 + (p - '0'), 9999);
        } else if (p == ';') {
          params.push_back(value < 0 ? 0 : value);
          value = -1;
        } else if (p >= 0x40 && p <= 0x7E) {
          if (value >= 0 || !params.empty()) params.push_back(value < 0 ? 0 : value);
          Csi(params, p, saved_column, saved_row);
          break;
        } else if (p < 0x20 || p > 0x3F) {
          break;  // not a sequence after all
        }
      }
      i = std::min(j, bytes.size() - 1);
    } else if (c == kEsc) {
      ++i;                                             // any other escape pair is left out
    } else if (c == '\x16' && i + 1 < bytes.size()) {  // AVATAR/0 command
      const char command = bytes[++i];
      if (command == '\x01' && i + 1 < bytes.size())
        plat::ConsoleSetAttr(static_cast<uint8_t>(bytes[++i]));
      else if (command == '\x07')
        plat::ConsoleClearToEndOfLine();
    } else if (c == '\x19' && i + 2 < bytes.size()) {  // AVATAR/0 repeat: ^Y character count
      plat::ConsoleWrite(std::string(static_cast<unsigned char>(bytes[i + 2]), bytes[i + 1]));
      i += 2;
    } else if (c == '\x0c') {
      plat::ConsoleClearScreen();
    } else {
      plat::ConsoleWriteChar(static_cast<uint8_t>(c));
    }
  }
}

void KitShowFile(const std::string& file_name) {
  if (!KitBegin()) return;
  const std::string base = WithoutExtension(file_name);
  // The board's own screens first, in the emulation's order; then the ones
  // that ship with the program, in the same order.
  std::vector<std::string> candidates;
  for (const char* extension : Extensions(DoorState.Emulation))
    candidates.push_back(plat::ResolvePath(base + extension));
  for (const char* extension : Extensions(DoorState.Emulation))
    if (std::string shipped = plat::ShippedFile(base + extension); !shipped.empty())
      candidates.push_back(std::move(shipped));
  for (const std::string& candidate : candidates) {
    std::optional<std::string> content = plat::ReadWholeFile(candidate);
    if (!content) continue;
    const std::size_t end = content->find('\x1a');  // DOS end-of-file mark; a SAUCE record follows
    if (end != std::string::npos) content->resize(end);
    KitSyncColour();
    KitPlaceAtEdge();
    KitSend(*content);
    DoorState.Kit.Edge = CallerEdge::None;  // the file moves the cursor as it likes
    MirrorDisplayBytes(*content);
    // The file set the caller's colours itself; the next colour goes out in full.
    DoorState.Kit.CallerAttrKnown = false;
    return;
  }
  DoorState.ErrorCode = kKitFileNotFound;
}
