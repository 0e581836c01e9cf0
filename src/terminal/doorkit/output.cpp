// Output through the kit: everything goes to the caller through the emulation
// and is mirrored on the local console. The local console's attribute is the
// kit's current colour; the caller is sent only what changed.
#include <algorithm>
#include <cstring>
#include <string>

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

// Fills change (the slot of key) with the bytes that change the caller's
// colours to attr; a change too long for a slot is kept apart, not remembered
// (no change is that long).
[[gnu::noinline]] void FillChange(ColourChangeSlot& change, uint32_t key, uint8_t attr) {
  KitInternalsRecord& kit = DoorState.Kit;
  const std::string bytes =
      AttributeChange(DoorState.Emulation, kit.CallerAttrKnown, kit.CallerAttr, attr);
  if (bytes.size() <= change.Bytes.size()) {
    change.Key = key;
    change.Size = static_cast<uint8_t>(bytes.size());
    bytes.copy(change.Bytes.data(), bytes.size());
  } else {
    change.Key = 0;
    kit.LongChange = bytes;
  }
}

// The slot holding the bytes that change the caller's colours to attr, or
// nullptr when they are kit.LongChange; from then on the caller counts as
// showing attr. The slot stays good until the next change.
const ColourChangeSlot* ChangeSlot(uint8_t attr) {
  KitInternalsRecord& kit = DoorState.Kit;
  // Key 0 is never a real one (bit 24 is always set), so an empty slot never matches.
  const uint32_t key = 1u << 24 | static_cast<uint32_t>(DoorState.Emulation) << 17 |
                       static_cast<uint32_t>(kit.CallerAttrKnown) << 16 |
                       static_cast<uint32_t>(kit.CallerAttr) << 8 | attr;
  const std::size_t slot = (key * 2654435761u) >> 24;  // 256 slots; a change and its reverse differ
  ColourChangeSlot& change = kit.ColourChanges[slot];
  if (change.Key != key) FillChange(change, key, attr);
  kit.CallerAttr = attr;
  kit.CallerAttrKnown = true;
  return change.Key == key ? &change : nullptr;
}

// The bytes that change the caller's colours to attr (see ChangeSlot).
std::string_view ChangeTo(uint8_t attr) {
  const ColourChangeSlot* change = ChangeSlot(attr);
  if (change == nullptr) return DoorState.Kit.LongChange;
  return std::string_view(change->Bytes.data(), change->Size);
}

// Sends the caller the change from its colours to attr (kept apart from
// KitSyncColour, whose usual answer is that nothing changed).
[[gnu::noinline]] void SendColourChange(uint8_t attr) { KitSend(ChangeTo(attr)); }

}  // namespace

namespace {

// The screen edge. The local console is a PC screen: writing column 80 moves
// its cursor to the next row at once. A terminal at 80 columns instead waits
// in column 80 and wraps with the next character; a wider one goes on in
// column 81. So that a row filled to column 80 looks the same at any width,
// the kit sends CR LF before the next character itself, and before anything
// that acts from the cursor (a backspace, a cursor move, a clear to the end of
// the line, a display file, a wait for a key) an ANSI terminal gets its cursor
// put back in column 80 (ESC [ 80 G), where an 80-column terminal has it. An
// 80-column terminal shows the same as without them: CR LF is what its wrap
// does, and column 80 is where its cursor stands.
constexpr int kEdgeColumn = plat::kScreenColumns;
constexpr std::string_view kBackToEdge = "\x1b[80G";

// The caller's bytes of a line being gathered. The store is kept for the run
// and only grows: its size is the room, the bytes are its first Size, so a
// colour change is copied in whole from its slot and the length set after.
struct GatherBuffer {
  std::string Store;
  std::size_t Size = 0;
  char* Room(std::size_t count) {
    if (Store.size() - Size < count) Store.resize(std::max(Store.size() * 2, Size + count + 256));
    return Store.data() + Size;
  }
  void Append(std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    Size += bytes.size();
  }
  void AppendChange(const ColourChangeSlot& change) {
    std::memcpy(Room(sizeof change.Bytes), change.Bytes.data(), sizeof change.Bytes);
    Size += change.Size;
  }
  std::string_view Bytes() const { return {Store.data(), Size}; }
};

// Bytes for the caller: added to `gathered` when a line is being gathered, else sent.
void Emit(std::string_view bytes, GatherBuffer* gathered) {
  if (gathered != nullptr)
    gathered->Append(bytes);
  else
    KitSend(bytes);
}

void PlaceAtEdge(GatherBuffer* gathered) {
  KitInternalsRecord& kit = DoorState.Kit;
  if (kit.Edge != CallerEdge::Pending || !SpeaksAnsi(DoorState.Emulation)) return;
  Emit(kBackToEdge, gathered);
  kit.Edge = CallerEdge::Placed;
}

// The bytes CR, LF, BS and BEL act on the cursor; every other byte is a glyph
// (as on the local console).
bool IsGlyph(unsigned char b) { return !(b == '\r' || b == '\n' || b == '\b' || b == '\a'); }

// Text written from local column `column`, with CR LF where a glyph follows
// one written in column 80.
void SendTextAtEdge(std::string_view text, int column, GatherBuffer* gathered) {
  KitInternalsRecord& kit = DoorState.Kit;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (kit.Edge != CallerEdge::None) {
      if (IsGlyph(b)) {
        Emit(text.substr(from, i - from), gathered);
        from = i;
        Emit("\r\n", gathered);
        kit.Edge = CallerEdge::None;
        column = 1;
      } else if (b == '\r') {
        kit.Edge = CallerEdge::None;
      } else if (b == '\b') {
        Emit(text.substr(from, i - from), gathered);
        from = i;
        PlaceAtEdge(gathered);
        kit.Edge = CallerEdge::None;
        column = kEdgeColumn;  // the backspace below takes it to column 79
      }
    }
    if (IsGlyph(b)) {
      if (column >= kEdgeColumn)
        kit.Edge = CallerEdge::Pending;
      else
        ++column;
    } else if (b == '\r') {
      column = 1;
    } else if (b == '\b' && column > 1) {
      --column;
    }
  }
  Emit(text.substr(from), gathered);
}

// SendTextAtEdge for a text of glyphs alone (no CR, LF, BS or BEL, as most
// are): the glyph that fills column 80 and a glyph after it are found by
// counting instead of byte by byte.
void SendGlyphsAtEdge(std::string_view text, int column, GatherBuffer* gathered) {
  KitInternalsRecord& kit = DoorState.Kit;
  std::size_t from = 0, at = 0;
  while (at < text.size()) {
    if (kit.Edge != CallerEdge::None) {
      Emit(text.substr(from, at - from), gathered);
      from = at;
      Emit("\r\n", gathered);
      kit.Edge = CallerEdge::None;
      column = 1;
    }
    // Glyphs in columns before 80 move the column on; the one in column 80
    // leaves the cursor there, waiting.
    const auto before_edge = static_cast<std::size_t>(std::max(kEdgeColumn - column, 0));
    if (text.size() - at <= before_edge) break;
    at += before_edge + 1;
    column = kEdgeColumn;
    kit.Edge = CallerEdge::Pending;
  }
  Emit(text.substr(from), gathered);
}

bool GlyphsOnly(std::string_view text) {
  for (const char c : text)
    if (!IsGlyph(static_cast<unsigned char>(c))) return false;
  return true;
}

// Backspace, blank, backspace steps alone (a prompt being wiped). From any
// column, with no row waiting at the edge, none of them reaches column 80.
bool WipeStepsOnly(std::string_view text) {
  static const std::string steps = [] {
    std::string s;
    for (int i = 0; i < kEdgeColumn; ++i) s += "\b \b";
    return s;
  }();
  return text.size() % 3 == 0 && text.size() <= steps.size() &&
         std::memcmp(text.data(), steps.data(), text.size()) == 0;
}

// SendText's texts that may reach column 80 or follow a row filled to its edge.
[[gnu::noinline]] void SendTextNearEdge(std::string_view text, int column, GatherBuffer* gathered) {
  if (DoorState.Kit.Edge == CallerEdge::None && WipeStepsOnly(text))
    Emit(text, gathered);
  else if (GlyphsOnly(text))
    SendGlyphsAtEdge(text, column, gathered);
  else
    SendTextAtEdge(text, column, gathered);
}

// The caller's bytes for text written at the local cursor. Most texts end
// before column 80 and follow no row filled to its edge: they go as they are.
void SendText(std::string_view text, GatherBuffer* gathered) {
  const int column = plat::ConsoleCursorColumn();
  if (DoorState.Kit.Edge == CallerEdge::None &&
      text.size() < static_cast<std::size_t>(kEdgeColumn - column + 1))
    Emit(text, gathered);
  else
    SendTextNearEdge(text, column, gathered);
}

}  // namespace

void KitPlaceAtEdge() { PlaceAtEdge(nullptr); }

void KitSyncColour() {
  const KitInternalsRecord& kit = DoorState.Kit;
  const uint8_t attr = plat::ConsoleAttr();
  if (DoorState.Emulation == kEmulationPlain) return;
  if (kit.CallerAttrKnown && kit.CallerAttr == attr) return;  // nothing to change
  SendColourChange(attr);
}

void KitFlushOutput() {
  KitPlaceAtEdge();  // the cursor shows where an 80-column terminal has it while the caller waits
  if (KitHasLine()) plat::LineFlush();
  plat::ConsoleFlush();
}

void KitWrite(std::string_view text) {
  if (!KitBegin()) return;
  KitSyncColour();
  SendText(text, nullptr);
  plat::ConsoleWrite(text);
}

void KitWriteLine(std::string_view text, uint16_t count) {
  if (!KitBegin()) return;
  KitWrite(text);
  for (uint16_t i = 0; i < count; ++i) {
    DoorState.Kit.Edge = CallerEdge::None;
    KitSend("\r\n");
    plat::ConsoleNewLine();
  }
  DoorState.LineCount = static_cast<uint16_t>(DoorState.LineCount + count);
}

namespace {

GatherBuffer Gathered;

// The console's attribute set to attr, and the caller's change to it gathered.
void GatherAttr(uint8_t attr) {
  plat::ConsoleSetAttr(attr);
  const KitInternalsRecord& kit = DoorState.Kit;
  if (DoorState.Emulation == kEmulationPlain) return;
  if (kit.CallerAttrKnown && kit.CallerAttr == attr) return;
  if (const ColourChangeSlot* change = ChangeSlot(attr); change != nullptr)
    Gathered.AppendChange(*change);
  else
    Gathered.Append(kit.LongChange);
}

// KitSyncColour's bytes, added to the gathered ones.
void GatherColourSync() {
  const KitInternalsRecord& kit = DoorState.Kit;
  const uint8_t attr = plat::ConsoleAttr();
  if (DoorState.Emulation == kEmulationPlain) return;
  if (kit.CallerAttrKnown && kit.CallerAttr == attr) return;
  Gathered.Append(ChangeTo(attr));
}

}  // namespace

void KitGatherForeground(int colour) {
  GatherAttr(static_cast<uint8_t>((plat::ConsoleAttr() & 0xF0) | (colour & 0x0F)));
}

void KitGatherBackground(int colour) {
  GatherAttr(static_cast<uint8_t>((plat::ConsoleAttr() & 0x0F) | ((colour & 0x0F) << 4)));
}

void KitGatherText(std::string_view text) {
  GatherColourSync();
  SendText(text, &Gathered);
  plat::ConsoleWrite(text);
}

void KitGatherLineEnds(uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    GatherColourSync();
    DoorState.Kit.Edge = CallerEdge::None;
    Gathered.Append("\r\n");
    plat::ConsoleNewLine();
  }
  DoorState.LineCount = static_cast<uint16_t>(DoorState.LineCount + count);
}

void KitSendGathered() {
  DoorState.ErrorCode = kKitOk;
  KitSend(Gathered.Bytes());
  Gathered.Size = 0;
}

void KitClearScreen() {
  if (!KitBegin()) return;
  KitSyncColour();
  KitSend(ClearScreenBytes(DoorState.Emulation));
  DoorState.Kit.Edge = CallerEdge::None;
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
  KitPlaceAtEdge();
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
  KitPlaceAtEdge();
  KitSend(CursorMoveBytes(DoorState.Emulation, count, direction));
  DoorState.Kit.Edge = CallerEdge::None;
}
