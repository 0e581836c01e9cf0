/*
 * Converts the line's bytes between CP437 and UTF-8, and tells whether a block of bytes is valid
 * UTF-8 with something beyond ASCII in it. The two converters work byte by byte and keep
 * unfinished sequences in their records, so the same record must be passed for successive pieces
 * of a stream. The check keeps no state and judges its input as a whole.
 */
#include "platform/utf8_line.h"

#include "platform/cp437.h"

namespace plat {

namespace {

constexpr unsigned char kAvatarLead = 0x16, kAvatarRepeat = 0x19;
constexpr unsigned char kAvatarAttribute = 0x01, kAvatarGoto = 0x08;

// These go out as control bytes; the other control values are sent as the UTF-8 of their CP437
// glyphs.
bool KeptControl(unsigned char b) {
  switch (b) {
    case 0x00:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0C:
    case 0x0D:
    case 0x1B:
      return true;
    default:
      return false;
  }
}

// The CP437 byte a typed character stands for, or -1.
int TypedByte(char32_t cp) {
  const int byte = cp437::ToCp437(cp);
  // A negative result is caught by the same comparison.
  if (byte < 0x20 || byte == 0x7F) return -1;  // control-range glyphs are not keys
  return byte;
}

}  // namespace

void Utf8FromCp437(Utf8EncoderRecord& e, std::string_view cp437, std::string& out) {
  for (const char ch : cp437) {
    const auto b = static_cast<unsigned char>(ch);
    // Parameter bytes are tested first because they may hold any value: one equal to 0x16 or 0x19
    // must not start a new command, and one above 0x7F must not be expanded.
    if (e.RawLeft > 0) {
      --e.RawLeft;
      out.push_back(ch);
      continue;
    }
    if (e.AfterLead) {
      e.AfterLead = false;
      out.push_back(ch);
      // For 0x16 0x08 the next two bytes pass untouched, for 0x16 0x01 the next one; after any
      // other command byte conversion resumes at once.
      e.RawLeft = b == kAvatarAttribute ? 1 : (b == kAvatarGoto ? 2 : 0);
      continue;
    }
    if (e.Avatar && b == kAvatarLead) {
      e.AfterLead = true;
      out.push_back(ch);
    } else if (e.Avatar && b == kAvatarRepeat) {
      e.RawLeft = 2;
      out.push_back(ch);
    } else if (b >= 0x20 && b < 0x7F) {
      out.push_back(ch);
    } else if (KeptControl(b)) {
      out.push_back(ch);
    } else {
      // b is unsigned, so bytes from 0x80 up index the table correctly even where char is signed.
      cp437::AppendUtf8(out, cp437::kToUnicode[b]);
    }
  }
}

void Utf8ToCp437(Utf8DecoderRecord& d, std::string_view utf8, std::string& out) {
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if (d.Left > 0) {
      if ((b & 0xC0) == 0x80) {
        // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        d.Code = (d.Code << 6) | (b & 0x3F);
        if (--d.Left == 0) {
          // A character coded in more bytes than it needs is refused: 0xC0 0x80 would otherwise
          // decode to 0.
          const bool overlong = (d.Length == 2 && d.Code < 0x80) ||
                                (d.Length == 3 && d.Code < 0x800) ||
                                (d.Length == 4 && d.Code < 0x10000);
          const int byte = overlong ? -1 : TypedByte(d.Code);
          if (byte >= 0)
            out.push_back(static_cast<char>(byte));
          else
            ++d.Dropped;
        }
        continue;
      }
      d.Left = 0;  // a sequence cut short: dropped, and this byte starts afresh
      ++d.Dropped;
    }
    if (b < 0x80) {
      // ASCII bypasses TypedByte, so control keys such as Enter and Escape get through.
      out.push_back(ch);
    } else if ((b & 0xE0) == 0xC0) {
      d.Code = b & 0x1F;
      d.Left = 1;
      d.Length = 2;
    } else if ((b & 0xF0) == 0xE0) {
      d.Code = b & 0x0F;
      d.Left = 2;
      d.Length = 3;
    } else if ((b & 0xF8) == 0xF0) {
      d.Code = b & 0x07;
      d.Left = 3;
      d.Length = 4;
    } else {
      ++d.Dropped;  // a stray continuation byte or 0xF8-0xFF: dropped
    }
  }
}

// False for empty or pure ASCII input as well as for malformed bytes, so true means both valid and
// not plain ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes) {
  bool beyond = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t code = 0, least = 0;
    if ((b & 0xE0) == 0xC0) {
      length = 2, code = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, code = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, code = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // A character cut off at the end makes the whole block fail, unlike in the decoder, which
    // waits for the rest.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      code = (code << 6) | (c & 0x3F);
    }
    // least rejects overlong forms; the other tests reject values past the Unicode range, such as
    // 0xF4 0x90 0x80 0x80 (0x110000), and surrogates.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    beyond = true;
    i += length;
  }
  return beyond;
}

}  // namespace plat
