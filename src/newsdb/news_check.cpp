// The invariant every writer relies on, checked before it appends or rebuilds.
#include <algorithm>
#include <cerrno>
#include <string>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "platform/ending.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"

namespace {

using namespace news_item_layout;

// 400 records of 154 bytes make reads of 61,600 bytes, so memory use stays bounded however long
// the index is.
constexpr std::size_t kRecordsPerRead = 400;

}  // namespace

NewsSoundness CheckNewsDatabase(int index_fd, int text_fd) {
  TextLineReader reader;
  return CheckNewsDatabase(index_fd, text_fd, reader);
}

NewsSoundness CheckNewsDatabase(int index_fd, int text_fd, TextLineReader& reader) {
  NewsSoundness result;
  const int64_t records = FileSizeOf(index_fd, IndexFileName) / static_cast<int64_t>(kNewsItemSize);
  int64_t end = 0;
  for (int64_t first = 0; first < records; first += static_cast<int64_t>(kRecordsPerRead)) {
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(kRecordsPerRead), records - first);
    const int64_t from = first * static_cast<int64_t>(kNewsItemSize);
    const std::string block = ReadBytesAt(
        index_fd, from, from + count * static_cast<int64_t>(kNewsItemSize), IndexFileName);
    for (int64_t i = 0; i < count; ++i) {
      const auto* record = reinterpret_cast<const uint8_t*>(block.data()) +
                           static_cast<std::size_t>(i) * kNewsItemSize;
      if (GetU16(record, kFirstLine) != end) return result;  // a gap, an overlap or a wrap
      end += record[kStoredLines];
    }
  }
  result.End = static_cast<int32_t>(end);
  // An index that claims no lines is sound even without a text file. EndOffset stays 0, so an
  // append starts at the first byte.
  if (end == 0) {
    result.Sound = true;
    return result;
  }
  if (text_fd < 0) return result;
  StartTextLines(reader, text_fd);
  if (!SkipTextLines(reader, result.End, TextFileName)) return result;  // lines missing
  // The skip has proved that the lines exist and has left the reader just behind line End - 1,
  // which is the offset wanted here.
  result.EndOffset = TextLineOffset(reader);
  result.Sound = true;
  return result;
}
