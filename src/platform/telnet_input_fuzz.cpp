// The two byte streams a caller controls on a socket: the telnet filter, then
// (with /U) the UTF-8 decoder, then the key decoder, as the caller's line and
// the kit take them. Any bytes, in any split between reads, must give the same
// data, keys and replies; the replies are whole three-byte commands, each
// option answered at most once per request after the program's own requests
// (BINARY: each answer of a way differs from the one before, since only a
// change is answered); the /U data
// is never longer than what came in; and no key is a LF (Enter is 13) or a
// lone half of an extended key.
// Input: byte 0 = flags (bit 0: the program negotiates, bit 1: /U, bit 2: it
// also asks for BINARY, as for a child program), byte 1 = the split point
// (modulo the length), then the caller's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"
#include "platform/telnet.h"
#include "platform/utf8_line.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Streams {
  std::string Data;     // after the telnet filter
  std::string Typed;    // after the UTF-8 decoder (the filter's data without /U)
  std::string Keys;     // after the key decoder
  std::string Replies;  // the filter's answers, in order
};

// The caller's bytes in the given pieces through the whole chain.
Streams Through(std::string_view first, std::string_view second, bool negotiate, bool utf8,
                bool binary) {
  plat::TelnetFilterRecord filter;
  if (negotiate) plat::TelnetOfferOptions(filter);
  if (binary) plat::TelnetOfferBinary(filter);
  plat::Utf8DecoderRecord decoder;
  plat::KeyDecoderRecord keys;
  Streams s;
  for (const std::string_view piece : {first, second}) {
    std::string data;
    plat::TelnetFilterInput(filter, piece, data);
    s.Data += data;
    std::string typed;
    if (utf8) {
      plat::Utf8ToCp437(decoder, data, typed);
    } else {
      typed = data;
    }
    s.Typed += typed;
    plat::DecodeKeyBytes(keys, typed, s.Keys);
  }
  plat::DecodeKeyTimeout(keys, s.Keys);
  s.Replies = filter.Replies;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool negotiate = (data[0] & 1) != 0, utf8 = (data[0] & 2) != 0, binary = (data[0] & 4) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = data[1] % (bytes.size() + 1);

  const Streams whole = Through(bytes, {}, negotiate, utf8, binary);
  const Streams parts =
      Through(bytes.substr(0, split), bytes.substr(split), negotiate, utf8, binary);
  Check(whole.Data == parts.Data && whole.Typed == parts.Typed && whole.Keys == parts.Keys &&
        whole.Replies == parts.Replies);

  Check(whole.Data.size() <= bytes.size());
  if (utf8) Check(whole.Typed.size() <= whole.Data.size());

  // Whole commands: IAC, a verb (WILL, WONT, DO, DONT), an option; the offer
  // first when the program negotiates; no answer twice.
  const std::string& r = whole.Replies;
  Check(r.size() % 3 == 0);
  Check(negotiate || r.empty());
  // The program's own requests come first; the caller's input is answered after them.
  plat::TelnetFilterRecord offer;
  if (negotiate) plat::TelnetOfferOptions(offer);
  if (binary) plat::TelnetOfferBinary(offer);
  Check(r.compare(0, offer.Replies.size(), offer.Replies) == 0);
  unsigned char last_binary[2] = {0, 0};  // the last BINARY answer of each way
  for (std::size_t i = offer.Replies.size(); i < r.size(); i += 3) {
    Check(static_cast<unsigned char>(r[i]) == 255);
    const auto verb = static_cast<unsigned char>(r[i + 1]);
    Check(verb >= 251 && verb <= 254);
    if (r[i + 2] == 0) {  // WILL/WONT: our side's way, DO/DONT: the caller's
      unsigned char& last = last_binary[verb >= 253 ? 1 : 0];
      Check(verb != last);
      last = verb;
      continue;
    }
    for (std::size_t j = i + 3; j < r.size(); j += 3) Check(r.compare(i, 3, r, j, 3) != 0);
  }

  for (std::size_t i = 0; i < whole.Keys.size(); ++i) {
    Check(whole.Keys[i] != '\n');
    if (whole.Keys[i] == '\0') {
      Check(i + 1 < whole.Keys.size() && whole.Keys[i + 1] != '\0');
      ++i;
    }
  }
  return 0;
}
