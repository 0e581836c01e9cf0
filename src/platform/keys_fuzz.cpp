// Fuzz target for the key decoder: any bytes, in any split, decode to the same
// keys, every extended key is complete, and the pending sequence stays short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool utf8 = data[0] & 1;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);

  plat::KeyDecoderRecord whole;
  whole.Utf8 = utf8;
  std::string keys_whole;
  plat::DecodeKeyBytes(whole, bytes, keys_whole);
  if (whole.Pending.size() > 16) std::abort();
  plat::DecodeKeyTimeout(whole, keys_whole);

  plat::KeyDecoderRecord parts;
  parts.Utf8 = utf8;
  std::string keys_parts;
  plat::DecodeKeyBytes(parts, bytes.substr(0, split), keys_parts);
  plat::DecodeKeyBytes(parts, bytes.substr(split), keys_parts);
  plat::DecodeKeyTimeout(parts, keys_parts);
  if (keys_whole != keys_parts) std::abort();
  if (plat::DecoderPending(parts)) std::abort();

  for (std::size_t i = 0; i < keys_whole.size(); ++i) {
    if (keys_whole[i] == '\0') {
      if (i + 1 >= keys_whole.size() || keys_whole[i + 1] == '\0') std::abort();
      ++i;
    } else if (keys_whole[i] == '\x7f') {
      std::abort();  // DEL always reads as backspace
    }
  }
  return 0;
}
