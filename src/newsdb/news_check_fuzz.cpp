// Feeds an index and a text file, both from the fuzzer's bytes, to the check
// every writer (ADD, PACK, a save) runs before it touches the database. The
// check must never crash or read out of bounds, and when it calls the database
// sound, the runs really are in index order from line 0 without gaps or
// overlaps, and the end it reports lies within the text file.
// Input: byte 0 = number of index records (mod 8), then the records (154 bytes
// each, as many as there are), then the text file.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "newsdb/news_database.h"
#include "state/news_item.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int FileWith(const uint8_t* data, std::size_t size) {
  const int fd = memfd_create("news", MFD_CLOEXEC);
  Check(fd >= 0);
  Check(size == 0 || write(fd, data, size) == static_cast<ssize_t>(size));
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t records = data[0] % 8;
  const std::size_t index_size = std::min(records * kNewsItemSize, size - 1);
  const uint8_t* index = data + 1;
  const uint8_t* text = index + index_size;
  const std::size_t text_size = size - 1 - index_size;
  const int index_fd = FileWith(index, index_size);
  const int text_fd = FileWith(text, text_size);
  const NewsSoundness check = CheckNewsDatabase(index_fd, text_fd);
  if (check.Sound) {
    int64_t end = 0;
    for (std::size_t at = 0; at + kNewsItemSize <= index_size; at += kNewsItemSize) {
      NewsItemBytes bytes{};
      std::memcpy(bytes.data(), index + at, kNewsItemSize);
      const NewsItemRecord item = DecodeNewsItem(bytes);
      Check(item.FirstLine == end);
      end += item.StoredLines;
    }
    Check(check.End == end);
    Check(check.EndOffset >= 0 && check.EndOffset <= static_cast<int64_t>(text_size));
  }
  close(index_fd);
  close(text_fd);
  return 0;
}
