// Any bytes as a text with percent codes: the expansion must never crash, read
// outside the text or give more than 255 characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/board_records.h"
#include "state/news_config.h"
#include "state/reader_progress.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/percent_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Values that hold codes themselves and fill the result.
  NewsConfig.BoardName = std::string(80, 'B') + "%BN";
  RenegadeUser.RealName = "%UN%TL";
  RenegadeUser.Handle = std::string(36, 'H');
  DoorState.SecondsLeft = size > 0 ? -static_cast<int32_t>(data[0]) * 1000 : 0;
  DoorState.Baud = INT32_MIN;
  ReaderProgress.ShownCount = -32768;
  ReaderProgress.SelectedCount = 255;
  const std::string out = ExpandPercentCodes(text);
  if (out.size() > 255) __builtin_trap();
  return 0;
}
