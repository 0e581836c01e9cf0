// Output through the kit: everything goes to the caller through the emulation
// and is mirrored on the local console. The local console's attribute is the
// kit's current colour; the caller is sent only what changed.
#include <algorithm>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/emulation.h"
#include "terminal/doorkit/kit_internal.h"

bool KitBegin() {
  if (!DoorState.Active) {
    DoorState.ErrorCode = kKitNotOpen;
    return false;
  }
  DoorState.ErrorCode = kKitOk;
  return true;
}

bool KitHasLine() { return plat::LineAttached(); }

void KitSend(std::string_view bytes) {
  if (KitHasLine() && !bytes.empty()) plat::LineWrite(bytes);
}

namespace {

// The bytes that change the caller's colours to attr; from then on the caller
// counts as showing attr.
const std::string& ChangeTo(uint8_t attr) {
  KitInternalsRecord& kit = DoorState.Kit;
  // Key 0 is never a real one (bit 24 is always set), so an empty slot never matches.
  const uint32_t key = 1u << 24 | static_cast<uint32_t>(DoorState.Emulation) << 17 |
                       static_cast<uint32_t>(kit.CallerAttrKnown) << 16 |
                       static_cast<uint32_t>(kit.CallerAttr) << 8 | attr;
  const std::size_t slot = (key * 2654435761u) >> 24;  // 256 slots; a change and its reverse differ
  if (kit.ChangeKeys[slot] != key) {
    kit.ChangeKeys[slot] = key;
    kit.ChangeBytes[slot] =
        AttributeChange(DoorState.Emulation, kit.CallerAttrKnown, kit.CallerAttr, attr);
  }
  kit.CallerAttr = attr;
  kit.CallerAttrKnown = true;
  return kit.ChangeBytes[slot];
}

// Sends the caller the change from its colours to attr (kept apart from
// KitSyncColour, whose usual answer is that nothing changed).
[[gnu::noinline]] void SendColourChange(uint8_t attr) { KitSend(ChangeTo(attr)); }

}  // namespace

void KitSyncColour() {
  const KitInternalsRecord& kit = DoorState.Kit;
  const uint8_t attr = plat::ConsoleAttr();
  if (DoorState.Emulation == kEmulationPlain) return;
  if (kit.CallerAttrKnown && kit.CallerAttr == attr) return;  // nothing to change
  SendColourChange(attr);
}

void KitFlushOutput() {
  if (KitHasLine()) plat::LineFlush();
  plat::ConsoleFlush();
}

void KitWrite(std::string_view text) {
  if (!KitBegin()) return;
  KitSyncColour();
  KitSend(text);
  plat::ConsoleWrite(text);
}

void KitWriteLine(std::string_view text, uint16_t count) {
  if (!KitBegin()) return;
  KitWrite(text);
  for (uint16_t i = 0; i < count; ++i) {
    KitSend("\r\n");
    plat::ConsoleNewLine();
  }
  DoorState.LineCount = static_cast<uint16_t>(DoorState.LineCount + count);
}

namespace {

// The caller's bytes of the line being gathered (kept for the run: no
// allocation once it has grown to a line's size).
std::string Gathered;

// KitSyncColour's bytes, added to the gathered ones.
void GatherColourSync() {
  const KitInternalsRecord& kit = DoorState.Kit;
  const uint8_t attr = plat::ConsoleAttr();
  if (DoorState.Emulation == kEmulationPlain) return;
  if (kit.CallerAttrKnown && kit.CallerAttr == attr) return;
  Gathered += ChangeTo(attr);
}

}  // namespace

void KitGatherForeground(int colour) {
  plat::ConsoleSetAttr(static_cast<uint8_t>((plat::ConsoleAttr() & 0xF0) | (colour & 0x0F)));
  GatherColourSync();
}

void KitGatherBackground(int colour) {
  plat::ConsoleSetAttr(static_cast<uint8_t>((plat::ConsoleAttr() & 0x0F) | ((colour & 0x0F) << 4)));
  GatherColourSync();
}

void KitGatherText(std::string_view text) {
  GatherColourSync();
  Gathered += text;
  plat::ConsoleWrite(text);
}

void KitGatherLineEnds(uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    GatherColourSync();
    Gathered += "\r\n";
    plat::ConsoleNewLine();
  }
  DoorState.LineCount = static_cast<uint16_t>(DoorState.LineCount + count);
}

void KitSendGathered() {
  DoorState.ErrorCode = kKitOk;
  KitSend(Gathered);
  Gathered.clear();
}

void KitClearScreen() {
  if (!KitBegin()) return;
  KitSyncColour();
  KitSend(ClearScreenBytes(DoorState.Emulation));
  // An AVATAR terminal takes its default attribute (3) on a form feed: the
  // next colour goes out in full.
  if (DoorState.Emulation == kEmulationAvatar) DoorState.Kit.CallerAttrKnown = false;
  plat::ConsoleClearScreen();
  DoorState.LineCount = 1;
}

void KitClearToEndOfLine() {
  if (!KitBegin()) return;
  if (DoorState.Emulation == kEmulationPlain) {
    DoorState.ErrorCode = kKitNotInEmulation;
    return;
  }
  KitSyncColour();
  KitSend(ClearToEndOfLineBytes(DoorState.Emulation));
  plat::ConsoleClearToEndOfLine();
}

void KitSetAttribute(uint8_t attribute) {
  if (!KitBegin()) return;
  if (DoorState.Emulation == kEmulationPlain) {
    DoorState.ErrorCode = kKitNotInEmulation;
    return;
  }
  plat::ConsoleSetAttr(attribute);
  KitSyncColour();
}

void KitSetForeground(int colour) {
  if (!KitBegin()) return;
  plat::ConsoleSetAttr(static_cast<uint8_t>((plat::ConsoleAttr() & 0xF0) | (colour & 0x0F)));
  KitSyncColour();
}

void KitSetBackground(int colour) {
  if (!KitBegin()) return;
  // The upper four bits become colour mod 16: 0-7 and 16-23 are backgrounds
  // 0-7, 24 is the blink bit on background 0.
  plat::ConsoleSetAttr(static_cast<uint8_t>((plat::ConsoleAttr() & 0x0F) | ((colour & 0x0F) << 4)));
  KitSyncColour();
}

void KitCursor(int count, char direction) {
  if (!KitBegin() || count <= 0) return;
  count = std::min(count, plat::kScreenColumns);
  int column = plat::ConsoleCursorColumn(), row = plat::ConsoleCursorRow();
  switch (direction) {
    case 'U':
    case 'u':
      row -= count;
      break;
    case 'D':
    case 'd':
      row += count;
      break;
    case 'L':
    case 'l':
      column -= count;
      break;
    case 'R':
    case 'r':
      column += count;
      break;
    default:
      return;
  }
  column = std::clamp(column, 1, plat::kScreenColumns);
  row = std::clamp(row, 1, plat::kScreenRows);
  int left, top, right, bottom;
  plat::ConsoleGetWindow(left, top, right, bottom);
  plat::ConsoleGotoXY(column - left + 1, row - top + 1);
  KitSend(CursorMoveBytes(DoorState.Emulation, count, direction));
}
