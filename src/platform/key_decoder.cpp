#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace plat {

namespace {

constexpr char kEsc = 0x1B;
constexpr std::size_t kMaxSequence = 16;  // longer CSI sequences are dropped

void Extended(std::string& out, int scan) {
  out.push_back('\0');
  out.push_back(static_cast<char>(scan));
}

// The scan code for a CSI/SS3 final byte without a number (ESC [ A, ESC O P).
int FinalLetterScan(char final) {
  switch (final) {
    case 'A':
      return kKeyUp;
    case 'B':
      return kKeyDown;
    case 'C':
      return kKeyRight;
    case 'D':
      return kKeyLeft;
    case 'H':
      return kKeyHome;
    case 'F':
      return kKeyEnd;
    case 'P':
      return kKeyF1;
    case 'Q':
      return kKeyF1 + 1;
    case 'R':
      return kKeyF1 + 2;
    case 'S':
      return kKeyF1 + 3;
    default:
      return 0;
  }
}

// The scan code for ESC [ n ~.
int TildeScan(int n) {
  switch (n) {
    case 1:
    case 7:
      return kKeyHome;
    case 2:
      return kKeyIns;
    case 3:
      return kKeyDel;
    case 4:
    case 8:
      return kKeyEnd;
    case 5:
      return kKeyPgUp;
    case 6:
      return kKeyPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return kKeyF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return kKeyF1 + 5 + (n - 17);
    default:
      return 0;
  }
}

// Outcome of looking at the pending bytes.
enum class Scan { NeedMore, Done };

// Decodes the escape sequence in p (p[0] is ESC). Returns NeedMore when it is a
// valid beginning; otherwise appends its key(s) and sets used to the bytes taken.
Scan DecodeEscape(const std::string& p, std::string& out, std::size_t& used) {
  if (p.size() < 2) return Scan::NeedMore;
  const char second = p[1];
  if (second == 'O') {  // SS3
    if (p.size() < 3) return Scan::NeedMore;
    const char final = p[2];
    used = 3;
    if (const int scan = FinalLetterScan(final)) {
      Extended(out, scan);
    } else if (final == 'M') {
      out.push_back('\r');  // keypad Enter in application mode
    } else if (final >= 'p' && final <= 'y') {
      out.push_back(static_cast<char>('0' + (final - 'p')));  // keypad digits
    }
    return Scan::Done;
  }
  if (second == '[') {                   // CSI: parameters, intermediates, one final byte 0x40-0x7E
    if (p.size() >= 3 && p[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
      if (p.size() < 4) return Scan::NeedMore;
      used = 4;
      if (p[3] >= 'A' && p[3] <= 'E') Extended(out, kKeyF1 + (p[3] - 'A'));
      return Scan::Done;
    }
    for (std::size_t i = 2; i < p.size(); ++i) {
      const auto b = static_cast<unsigned char>(p[i]);
      if (b >= 0x40 && b <= 0x7E) {
        used = i + 1;
        // The first parameter; modifiers (";5") are ignored.
        int first = 0;
        bool has_number = false;
        for (std::size_t k = 2; k < i && p[k] >= '0' && p[k] <= '9'; ++k) {
          if (first < 1000) first = first * 10 + (p[k] - '0');
          has_number = true;
        }
        int scan = 0;
        if (b == '~') {
          scan = has_number ? TildeScan(first) : 0;
        } else {
          scan = FinalLetterScan(static_cast<char>(b));
        }
        if (scan) Extended(out, scan);
        return Scan::Done;
      }
      if (b < 0x20 || b > 0x3F || i + 1 >= kMaxSequence) {
        // Not a CSI byte: the sequence is broken; drop it up to here. A
        // control byte (such as a new ESC) is decoded again on its own.
        used = (b < 0x20) ? i : i + 1;
        return Scan::Done;
      }
    }
    return Scan::NeedMore;
  }
  // ESC followed by anything else: a lone Esc, then that byte on its own.
  out.push_back(kEsc);
  used = 1;
  return Scan::Done;
}

// Length of a UTF-8 character from its lead byte; 0 when b cannot lead one.
std::size_t Utf8Length(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

// Decodes the UTF-8 character in p. Returns NeedMore when it is a valid beginning.
Scan DecodeUtf8(const std::string& p, std::string& out, std::size_t& used) {
  const auto lead = static_cast<unsigned char>(p[0]);
  const std::size_t len = Utf8Length(lead);
  if (len == 0) {
    used = 1;  // a stray continuation or invalid byte
    return Scan::Done;
  }
  char32_t cp = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= p.size()) return Scan::NeedMore;
    const auto b = static_cast<unsigned char>(p[k]);
    if ((b & 0xC0) != 0x80) {
      used = k;  // broken: drop what came so far, decode b again
      return Scan::Done;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  used = len;
  // Only the upper half: a glyph of a control position (such as ►) is no control key.
  const int byte = cp >= 0x80 ? cp437::ToCp437(cp) : -1;
  if (byte >= 0x80) out.push_back(static_cast<char>(byte));
  return Scan::Done;
}

}  // namespace

void DecodeKeyBytes(KeyDecoderRecord& decoder, std::string_view bytes, std::string& out) {
  std::string& p = decoder.Pending;
  for (char c : bytes) {
    p.push_back(c);
    while (!p.empty()) {
      const auto b = static_cast<unsigned char>(p[0]);
      std::size_t used = 0;
      Scan result = Scan::Done;
      const bool after_cr = decoder.AfterCr;
      decoder.AfterCr = b == '\r';
      if (b == '\n') {
        if (!after_cr) out.push_back('\r');  // Enter; the LF of CR LF is dropped
        used = 1;
      } else if (b == static_cast<unsigned char>(kEsc)) {
        result = DecodeEscape(p, out, used);
      } else if (decoder.Utf8 && b >= 0x80) {
        result = DecodeUtf8(p, out, used);
      } else if (b == 0x7F) {
        out.push_back('\b');
        used = 1;
      } else if (b == 0) {
        Extended(out, 3);  // Ctrl-@ as the PC gives it
        used = 1;
      } else {
        out.push_back(static_cast<char>(b));
        used = 1;
      }
      if (result == Scan::NeedMore) break;
      p.erase(0, used);
    }
  }
}

void DecodeKeyTimeout(KeyDecoderRecord& decoder, std::string& out) {
  if (!decoder.Pending.empty() && decoder.Pending[0] == kEsc) out.push_back(kEsc);
  decoder.Pending.clear();
}

bool DecoderPending(const KeyDecoderRecord& decoder) { return !decoder.Pending.empty(); }

}  // namespace plat
