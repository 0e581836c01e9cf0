// The UTF-8 form of the caller's line (opt-in): the program speaks CP437, a
// caller with a plain UTF-8 terminal gets every byte as its Unicode character
// and what they type comes back as CP437. Both directions keep their state
// between calls, since a sequence may be split across writes or reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

struct Utf8EncoderRecord {
  bool Avatar = false;     // AVATAR/0 commands pass with their argument bytes unchanged
  int RawLeft = 0;         // argument bytes of an AVATAR command still to pass
  bool AfterLead = false;  // the byte before was ^V
};

// CP437 bytes to UTF-8. The controls a terminal acts on (NUL, BEL, BS, HT, LF,
// FF, CR, ESC; ^V and ^Y in AVATAR) stay controls; every other byte of the
// control range, and 0x7F, is sent as the PC's glyph for it.
void Utf8FromCp437(Utf8EncoderRecord& encoder, std::string_view cp437, std::string& out);

struct Utf8DecoderRecord {
  char32_t Code = 0;
  int Left = 0;  // continuation bytes still expected
  int Length = 0;
  std::size_t Dropped = 0;  // characters (and malformed sequences) left out so far
};

// UTF-8 typed by the caller to CP437. ASCII passes as it is; a character with a
// CP437 form above the control range becomes that byte; anything else (no CP437
// form, a glyph of the control range, a malformed or overlong sequence) is
// dropped.
void Utf8ToCp437(Utf8DecoderRecord& decoder, std::string_view utf8, std::string& out);

// True when the bytes are well-formed UTF-8 (no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut short) and hold at least one
// character beyond ASCII: a text written in UTF-8, not in CP437.
bool IsUtf8BeyondAscii(std::string_view bytes);

}  // namespace plat
