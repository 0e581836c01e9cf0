// The invariant every writer relies on, checked before it appends or rebuilds.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "newsdb/news_database.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"
#include "terminal/pipe_output.h"

namespace {

using namespace news_item_layout;

constexpr std::size_t kRecordsPerRead = 400;

}  // namespace

NewsSoundness CheckNewsDatabase(int index_fd, int text_fd) {
  NewsSoundness result;
  struct stat st {};
  if (fstat(index_fd, &st) != 0) FatalIoError(errno, IndexFileName);
  const int64_t records = static_cast<int64_t>(st.st_size) / static_cast<int64_t>(kNewsItemSize);
  std::string block;
  int64_t end = 0;
  for (int64_t first = 0; first < records; first += static_cast<int64_t>(kRecordsPerRead)) {
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(kRecordsPerRead), records - first);
    block.resize(static_cast<std::size_t>(count) * kNewsItemSize);
    std::size_t done = 0;
    while (done < block.size()) {
      const ssize_t n = pread(index_fd, block.data() + done, block.size() - done,
                              static_cast<off_t>(first * static_cast<int64_t>(kNewsItemSize)) +
                                  static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) FatalIoError(n < 0 ? errno : EIO, IndexFileName);
      done += static_cast<std::size_t>(n);
    }
    for (int64_t i = 0; i < count; ++i) {
      const auto* record = reinterpret_cast<const uint8_t*>(block.data()) +
                           static_cast<std::size_t>(i) * kNewsItemSize;
      if (GetU16(record, kFirstLine) != end) return result;  // a gap, an overlap or a wrap
      end += record[kStoredLines];
    }
  }
  result.End = static_cast<int32_t>(end);
  if (end == 0) {
    result.Sound = true;
    return result;
  }
  if (text_fd < 0) return result;
  TextLineReader reader;
  StartTextLines(reader, text_fd);
  if (!SkipTextLines(reader, result.End, TextFileName)) return result;  // lines missing
  result.EndOffset = TextLineOffset(reader);
  result.Sound = true;
  return result;
}

void ShowDatabaseDamaged() {
  ShowCaller(
      "|09■ |11Nothing saved: the news index does not match the text file; PACK rebuilds it."_cp,
      1);
}
