// Key decoding: raw terminal bytes in, PC keys out. An ordinary key is its CP437
// byte; an extended key is 0 followed by its scan code. Escape sequences in CSI
// (ESC [) and SS3 (ESC O) form become extended keys: arrows, Home, End, Ins,
// Del, PgUp, PgDn, F1-F10; unknown sequences are dropped. 0x7F reads as 8. A
// line feed is Enter (13), as terminals that send LF or CR LF for it mean: LF
// alone reads as 13, and a LF right after a CR is dropped (CR LF is one Enter). With
// Utf8 set, UTF-8 input is converted to CP437 (characters without a CP437 form
// are dropped). A sequence that is still incomplete stays in the record until
// more bytes come or the caller reports the Esc wait over (a lone Esc is 27).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

inline constexpr int kKeyUp = 72, kKeyDown = 80, kKeyLeft = 75, kKeyRight = 77;
inline constexpr int kKeyHome = 71, kKeyEnd = 79, kKeyIns = 82, kKeyDel = 83;
inline constexpr int kKeyPgUp = 73, kKeyPgDn = 81, kKeyF1 = 59;  // F1..F10 = 59..68

struct KeyDecoderRecord {
  bool Utf8 = false;
  std::string Pending;   // bytes of an unfinished escape or UTF-8 sequence
  bool AfterCr = false;  // the last byte decoded was a CR (a LF behind it is dropped)
};

// Decodes bytes, appending the keys to out.
void DecodeKeyBytes(KeyDecoderRecord& decoder, std::string_view bytes, std::string& out);
// No further byte came within the Esc wait: a pending Esc is delivered as 27 (an
// unfinished sequence behind it is dropped), an unfinished UTF-8 character is dropped.
void DecodeKeyTimeout(KeyDecoderRecord& decoder, std::string& out);
bool DecoderPending(const KeyDecoderRecord& decoder);

}  // namespace plat
