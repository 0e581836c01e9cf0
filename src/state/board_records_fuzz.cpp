// Feeds arbitrary bytes to every record decoder: decoding never reads beyond the
// record, every text respects its field's maximum, and decoding what the encoder
// wrote gives the same fields again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "state/board_records.h"
#include "state/news_config.h"

namespace {

template <std::size_t N>
std::array<uint8_t, N> Take(const uint8_t* data, std::size_t size) {
  // Input shorter than the record is padded with zeros and longer input is cut, so every decoder
  // gets a full record whatever size the fuzzer picks.
  std::array<uint8_t, N> bytes{};
  std::memcpy(bytes.data(), data, size < N ? size : N);
  return bytes;
}

void Check(bool ok) {
  // Unlike assert, this still works in a build with NDEBUG, and the fuzzer reports the abort as a
  // crash with its input.
  if (!ok) std::abort();
}

}  // namespace

// All decoders read the same input from its first byte, so one input exercises every record
// layout.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const RenegadeConfigRecord config = DecodeRenegadeConfig(Take<kRenegadeConfigSize>(data, size));
  Check(config.DataPath.size() <= kDataPathMax && config.BoardName.size() <= kBoardNameMax);
  // Fields are compared rather than bytes, because capping may change a raw length byte: a
  // BoardName length of 200 decodes to 80 characters and is written back as 80.
  const RenegadeConfigRecord config2 = DecodeRenegadeConfig(EncodeRenegadeConfig(config));
  Check(config2.DataPath == config.DataPath && config2.ProtocolPath == config.ProtocolPath &&
        config2.BoardName == config.BoardName);

  const RenegadeUserRecord user = DecodeRenegadeUser(Take<kRenegadeUserSize>(data, size));
  Check(user.Handle.size() <= kUserNameMax && user.LastCallDate.size() <= kUserDateMax);
  // The second decode must see the values of the first, which catches an encoder that writes a
  // field at another offset or width than the decoder reads.
  const RenegadeUserRecord user2 = DecodeRenegadeUser(EncodeRenegadeUser(user));
  Check(user2.Handle == user.Handle && user2.RealName == user.RealName &&
        user2.FirstCallDate == user.FirstCallDate && user2.LastCallDate == user.LastCallDate &&
        user2.MinutesLeft == user.MinutesLeft && user2.ArFlags == user.ArFlags &&
        user2.ColorScheme == user.ColorScheme);

  const StringRecordData strings = DecodeStringRecord(Take<kStringRecordSize>(data, size));
  Check(strings.PausePrompt.size() <= kPausePromptMax);
  Check(DecodeStringRecord(EncodeStringRecord(strings)).PausePrompt == strings.PausePrompt);

  const NewsConfigRecord news = DecodeNewsConfig(Take<kNewsConfigSize>(data, size));
  Check(news.BoardName.size() <= 80 && news.DefaultPause.size() <= 3);
  // The first encoding brings the length bytes within their limits, so from here on the bytes
  // themselves can be compared as well.
  const NewsConfigRecord news2 = DecodeNewsConfig(EncodeNewsConfig(news));
  Check(news2.BoardName == news.BoardName && news2.Macros == news.Macros &&
        news2.ModeStrings == news.ModeStrings && news2.GiveUpTimeslices == news.GiveUpTimeslices &&
        news2.SpecialAcs == news.SpecialAcs);
  // A well-formed record (the encoder's output) comes back byte for byte.
  Check(EncodeNewsConfig(news2) == EncodeNewsConfig(news));
  // Zero tells libFuzzer that the input was handled and may be kept in its corpus.
  return 0;
}
