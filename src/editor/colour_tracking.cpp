/*
 * Finds pipe colour codes in stored lines and works out the colours in effect in EditBuffer. Two
 * readings exist side by side: the column functions accept looser codes, while the value functions
 * want two digits. "|1x" therefore counts as a column code but sets no colour. The scans update
 * EditBuffer, and SendEditorColours passes the result to the terminal.
 */
#include "editor/colour_tracking.h"

#include "editor/edit_buffer.h"
#include "platform/ascii.h"
#include "terminal/doorkit/doorkit.h"

namespace {

// The value of a two-digit code "|dd" at text[i], or -1.
int CodeValueAt(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != '|') return -1;
  if (!IsDigit(text[i + 1]) || !IsDigit(text[i + 2])) return -1;
  return (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
}

template <typename Pred>
int LastValue(std::string_view text, Pred wanted) {
  // 0 doubles as "none found", so a "|00" is skipped and an earlier colour stands.
  int found = 0;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const int v = CodeValueAt(text, i);
    if (v >= 0 && wanted(v)) found = v;
  }
  return found;
}

bool IsFore(int v) { return v >= 1 && v <= 15; }
bool IsBack(int v) { return v >= 16 && v <= 23; }

int ClampSlot(int slot) { return slot < 0 ? 0 : (slot > kEditorLastSlot ? kEditorLastSlot : slot); }

}  // namespace

bool ColumnCodeAt(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != '|') return false;
  const char second = text[i + 1], third = text[i + 2];
  if (second == '0' || second == '1') return true;
  if (second == '2') return !IsDigit(third) || third <= '4';
  return false;
}

int CountColumnCodes(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i + 2 < text.size();) {
    if (ColumnCodeAt(text, i)) {
      ++count;
      // Steps over the whole code so that its characters are not read twice: "|1|14" counts as one
      // code, "|1|", with "14" left over.
      i += 3;
    } else {
      ++i;
    }
  }
  return count;
}

bool EndsWithColumnCode(std::string_view text) {
  return text.size() >= 3 && ColumnCodeAt(text, text.size() - 3);
}

int LastForeground(std::string_view text) { return LastValue(text, IsFore); }
int LastBackground(std::string_view text) { return LastValue(text, IsBack); }

void ScanColoursForward(int last) {
  last = ClampSlot(last);
  for (int slot = 0; slot <= last; ++slot) {
    const std::string& line = EditBuffer.Lines[static_cast<std::size_t>(slot)];
    // A line without a code leaves the colour as it was, including the value held before the scan.
    if (const int f = LastForeground(line)) EditBuffer.ForeColor = f;
    if (const int b = LastBackground(line)) EditBuffer.BackColor = b;
  }
}

void ScanColoursBack(int from) {
  int fore = 0, back = 0;
  // The two colours are sought separately and may come from different slots; the scan stops once
  // both are found.
  for (int slot = ClampSlot(from); slot >= 0 && (fore == 0 || back == 0); --slot) {
    const std::string& line = EditBuffer.Lines[static_cast<std::size_t>(slot)];
    if (fore == 0) fore = LastForeground(line);
    if (back == 0) back = LastBackground(line);
  }
  if (fore) EditBuffer.ForeColor = fore;
  if (back) EditBuffer.BackColor = back;
}

void SendEditorColours() {
  KitSetForeground(EditBuffer.ForeColor);
  KitSetBackground(EditBuffer.BackColor);
}
