/*
 * Turns colour, clearing and cursor requests into the bytes the caller's emulation understands.
 * The public functions pick a branch by emulation number and return a string; nothing is sent and
 * no state is kept, so the caller must supply the attribute the terminal last had. A number that
 * is neither ANSI, RIP nor AVATAR gets plain text, where only clearing the screen yields a byte.
 */
#include "terminal/doorkit/emulation.h"

#include "platform/text.h"

namespace {

constexpr char kEsc = '\x1b';
constexpr char kAvatarLead = '\x16';  // ^V starts every AVATAR/0 command
constexpr uint8_t kBright = 0x08, kBlink = 0x80;

// Appends one SGR parameter (0 to 99) after a ';' when there is one before it.
void AddParameter(std::string& sgr, int value) {
  // Two characters are just ESC and '[', so the first parameter gets no separator.
  if (sgr.size() > 2) sgr += ';';
  if (value >= 10) sgr += static_cast<char>('0' + value / 10);
  sgr += static_cast<char>('0' + value % 10);
}

std::string AnsiChange(bool from_known, uint8_t from, uint8_t to) {
  const int fg = PcToAnsiColour(to & 7), bg = PcToAnsiColour((to >> 4) & 7);
  std::string sgr{kEsc, '['};
  // Bright and blink can only be switched off by a reset, after which every
  // part of the attribute has to be given again.
  const bool reset =
      !from_known || ((from & kBright) && !(to & kBright)) || ((from & kBlink) && !(to & kBlink));
  if (reset) {
    AddParameter(sgr, 0);
    if (to & kBright) AddParameter(sgr, 1);
    if (to & kBlink) AddParameter(sgr, 5);
    AddParameter(sgr, 30 + fg);
    AddParameter(sgr, 40 + bg);
  } else {
    if ((to & kBright) && !(from & kBright)) AddParameter(sgr, 1);
    if ((to & kBlink) && !(from & kBlink)) AddParameter(sgr, 5);
    if ((to & 7) != (from & 7)) AddParameter(sgr, 30 + fg);
    if ((to & 0x70) != (from & 0x70)) AddParameter(sgr, 40 + bg);
  }
  // Without a parameter nothing changed. ESC[m must not go out here, since a terminal reads it as
  // a full reset.
  if (sgr.size() == 2) return "";
  sgr += 'm';
  return sgr;
}

std::string AvatarChange(bool from_known, uint8_t from, uint8_t to) {
  if (from_known && from == to) return "";
  // ^V^A takes the attribute without its blink bit; blink is ^V^B on top.
  std::string out{kAvatarLead, '\x01', static_cast<char>(to & 0x7F)};
  if (to & kBlink) out += std::string{kAvatarLead, '\x02'};
  return out;
}

}  // namespace

bool SpeaksAnsi(uint8_t emulation) {
  return emulation == kEmulationAnsi || emulation == kEmulationRip;
}

int PcToAnsiColour(int pc) {
  // PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse. Swapping them is its own
  // inverse (1 gives 4, 4 gives 1), so one table serves both directions.
  static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kOrder[pc & 7];
}

std::string AttributeChange(uint8_t emulation, bool from_known, uint8_t from, uint8_t to) {
  if (SpeaksAnsi(emulation)) return AnsiChange(from_known, from, to);
  if (emulation == kEmulationAvatar) return AvatarChange(from_known, from, to);
  return "";
}

std::string ClearScreenBytes(uint8_t emulation) {
  // ESC[2J alone does not home the cursor; ESC[H does.
  if (SpeaksAnsi(emulation)) return std::string(1, kEsc) + "[2J" + kEsc + "[H";
  return "\x0c";
}

std::string ClearToEndOfLineBytes(uint8_t emulation) {
  if (SpeaksAnsi(emulation)) return std::string(1, kEsc) + "[K";
  if (emulation == kEmulationAvatar) return std::string{kAvatarLead, '\x07'};
  return "";
}

std::string CursorMoveBytes(uint8_t emulation, int count, char direction) {
  if (count <= 0) return "";
  const char d = UpperCase(std::string(1, direction))[0];
  const std::string ansi_final = "UDLR";
  const std::size_t which = ansi_final.find(d);
  if (which == std::string::npos) return "";
  if (SpeaksAnsi(emulation)) {
    // In the order of "UDLR": 'D' asks for down (ESC[B), while left ends in D.
    static constexpr char kFinal[4] = {'A', 'B', 'D', 'C'};
    return std::string(1, kEsc) + "[" + NumberToText(count) + kFinal[which];
  }
  if (emulation == kEmulationAvatar) {
    std::string out;
    // Codes 3 to 6 are up, down, left and right; they carry no count, so the command is repeated.
    for (int i = 0; i < count; ++i) out += std::string{kAvatarLead, static_cast<char>(3 + which)};
    return out;
  }
  return "";
}
