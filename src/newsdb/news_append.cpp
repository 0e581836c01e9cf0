// Appending an item (the text of an existing item is replaced in item_rewrite.cpp).
#include <cerrno>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"

namespace {

// Makes the kept descriptors those of the files the names designate now (a
// rebuild by another run may have swapped new files in since they were opened).
void FollowCurrentGeneration() {
  if (IsSameFile(NewsDatabase.IndexFd, IndexPath())) return;
  CloseNewsDatabase();
  NewsDatabase.IndexFd = OpenFile(IndexPath(), plat::OpenMode::ReadWrite);
  if (NewsDatabase.IndexFd < 0) FatalIoError(errno, IndexFileName);
  NewsDatabase.TextFd =
      OpenFile(TextPath(), plat::OpenMode::Read);  // may be missing: created on append
  StartNewsTextPass();
}

}  // namespace

AppendOutcome AppendNewsItem(const std::vector<std::string>& lines) {
  NewsLockHold exclusive(true);
  FinishPendingSwap();
  RemoveScratchLeftovers();
  FollowCurrentGeneration();
  const int32_t count = CountNewsItems();
  const int64_t whole = static_cast<int64_t>(count) * static_cast<int64_t>(kNewsItemSize);
  if (FileSizeOf(NewsDatabase.IndexFd, IndexFileName) != whole)
    TruncateFile(NewsDatabase.IndexFd, whole, IndexFileName);  // a record torn by a crash
  int fd = OpenFile(TextPath(), plat::OpenMode::ReadWriteCreate);
  if (fd < 0) FatalIoError(errno, TextFileName);
  const NewsSoundness check = CheckNewsDatabase(NewsDatabase.IndexFd, fd);
  if (!check.Sound) {
    CloseFd(fd);
    return AppendOutcome::Damaged;
  }
  const int32_t first = check.End;
  if (first > kLastFirstLine) {
    CloseFd(fd);
    return AppendOutcome::Full;
  }
  // Lines past the end of the last run that no record claims can only be the
  // text of an interrupted append: they are cut off.
  if (check.EndOffset < FileSizeOf(fd, TextFileName))
    TruncateFile(fd, check.EndOffset, TextFileName);
  const std::vector<std::string> text = LinesToStore(lines);
  std::string data;
  if (check.EndOffset > 0) {
    char last = 0;
    if (plat::ReadAt(fd, check.EndOffset - 1, &last, 1) != 1) FatalIoError(errno, TextFileName);
    if (last != '\n') data += "\r\n";  // the last line had no line end
  }
  data += JoinTextLines(text);
  WriteAllAt(fd, check.EndOffset, data, TextFileName);
  SyncFile(fd, TextFileName);
  CloseFd(fd);
  if (NewsDatabase.TextFd < 0) {
    NewsDatabase.TextFd = OpenFile(TextPath(), plat::OpenMode::Read);
    StartNewsTextPass();
  }

  NewsItem.FirstLine = static_cast<uint16_t>(first);
  NewsItem.LineCount = static_cast<uint8_t>(text.size());
  NewsItem.StoredLines = static_cast<uint8_t>(text.size());
  const NewsItemBytes bytes = EncodeNewsItem(NewsItem);
  DurableStep();
  if (!WriteRecordAt(NewsDatabase.IndexFd, count, kNewsItemSize, bytes.data()))
    FatalIoError(errno, IndexFileName);
  SyncFile(NewsDatabase.IndexFd, IndexFileName);
  NewsDatabase.Position = count + 1;
  return AppendOutcome::Appended;
}
