// Any bytes as an item line or a header template line: placeholders and header
// codes must never crash, read outside the text or give more than 255
// characters, whatever the values put in (values that hold codes themselves,
// full-length names and titles).
#include <cstddef>
#include <cstdint>
#include <string>

#include "reading/placeholders.h"
#include "state/board_records.h"
#include "state/news_item.h"
#include "terminal/doorkit/door_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RenegadeUser.RealName = "[NAME] @UN" + std::string(26, 'N');
  RenegadeUser.Handle = std::string(36, 'H');
  DoorState.Environment = "[ENV][NODE]";
  DoorState.SecondsLeft = size > 0 ? -static_cast<int32_t>(data[0]) * 1000 : 0;
  DoorState.Baud = INT32_MIN;
  NewsItem.Title = "@NT" + std::string(57, 'T');
  NewsItem.Author = std::string(36, 'a');
  NewsItem.PostDate = size > 1 ? text.substr(0, 8) : "99/99/99";
  NewsItem.PostTime = "@TL@T";
  if (ExpandPlaceholders(text).size() > 255) __builtin_trap();
  if (ExpandHeaderCodes(text).size() > 255) __builtin_trap();
  return 0;
}
