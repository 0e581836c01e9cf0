#include "newsdb/pack.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "newsdb/day_number.h"
#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/clock.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"

namespace {

using namespace news_item_layout;

// The index is read in blocks of this many records.
constexpr int32_t kRecordsPerBlock = static_cast<int32_t>(kRebuildBlock / kNewsItemSize);

void WriteRaw(int fd, int32_t k, const uint8_t* bytes) {
  DurableStep();
  if (!WriteRecordAt(fd, k, kNewsItemSize, bytes)) FatalIoError(errno, IndexFileName);
}

// Reads records first .. first + count - 1 into block; a short read ends the
// run (the index was measured under the lock).
void ReadBlock(int fd, int32_t first, int32_t count, std::string& block) {
  block.resize(static_cast<std::size_t>(count) * kNewsItemSize);
  const int64_t at = static_cast<int64_t>(first) * static_cast<int64_t>(kNewsItemSize);
  const int64_t n = plat::ReadAt(fd, at, block.data(), block.size());
  if (n < 0) FatalIoError(errno, IndexFileName);
  if (n != static_cast<int64_t>(block.size())) FatalIoError(EIO, IndexFileName);
}

// Pass 1 (marking) for one record: an expired item is marked deleted in
// place. Whether the item is deleted (marked before or now) goes to `deleted`;
// the result says whether the record was written (a record marked before is
// left as it is: writing its bytes back would change nothing).
bool MarkIfExpired(int index, int32_t k, uint8_t* bytes, int32_t today, bool& deleted) {
  const uint8_t days = bytes[kDeletionDays];
  deleted = bytes[kDeleted] == 1;
  if (days == 0 || deleted) return false;
  NewsItemBytes record{};
  std::copy(bytes, bytes + kNewsItemSize, record.begin());
  if (DayNumber(DecodeNewsItem(record).PostDate) + days >= today) return false;
  bytes[kDeleted] = 1;
  deleted = true;
  WriteRaw(index, k, bytes);
  return true;
}

}  // namespace

PackOutcome PackNewsDatabaseOn(std::string_view today_mmddyy, PackWatch& watch) {
  // Step 1: the index must exist.
  int index = OpenFile(IndexPath(), plat::OpenMode::ReadWrite);
  if (index < 0 && errno != ENOENT && errno != ENOTDIR) FatalIoError(errno, IndexFileName);
  if (index < 0) return PackOutcome::NoIndex;
  CloseFd(index);
  NewsLockHold exclusive(true);
  FinishPendingSwap();
  RemoveScratchLeftovers();
  index = OpenFile(IndexPath(), plat::OpenMode::ReadWrite);
  if (index < 0) FatalIoError(errno, IndexFileName);

  // Step 2: BELLTMP.DAT, created empty in the index's folder when missing and
  // never truncated (nothing is written to it, and a file of that name may be
  // another database's text).
  const std::string belltmp_path = DatabaseFolder() + "BELLTMP.DAT";
  if (!plat::PathExists(belltmp_path)) {
    int belltmp = OpenFile(belltmp_path, plat::OpenMode::CreateExclusive);
    if (belltmp < 0 && errno != EEXIST) FatalIoError(errno, belltmp_path);
    CloseFd(belltmp);
  }

  // Step 3.
  watch.Searching();

  const int32_t records =
      static_cast<int32_t>(FileSizeOf(index, IndexFileName) / static_cast<int64_t>(kNewsItemSize));
  const int32_t today = DayNumber(today_mmddyy);

  // Steps 4 to 6 in one pass over the index, a block at a time: each record is
  // marked (pass 1) and then copied or dropped (pass 2). The new files are
  // written under this run's scratch names; each item's text is taken from its
  // own first line and count, so a damaged index (runs out of order or
  // overlapping) is rebuilt into a sound one.
  // The old text file is opened before the scratch files are made, so that a
  // pack that cannot read it (a missing text file ends the run with its error
  // number) leaves nothing behind.
  int old_text = OpenFile(TextPath(), plat::OpenMode::Read);
  if (old_text < 0) FatalIoError(errno, TextFileName);
  NewsRebuildRecord rebuild;
  BeginRebuild(rebuild);
  TextLineReader reader;
  StartTextLines(reader, old_text);
  // The text of kept items whose runs follow one another in the old file is
  // copied as one run (in a sound database, everything between two deleted
  // items), so that it goes out in whole blocks.
  int32_t run_first = 0, run_lines = 0;
  const auto copy_run = [&] {
    if (run_lines > 0) RebuildCopyLines(rebuild, reader, run_first, run_lines);
    run_lines = 0;
  };
  std::string block;
  int32_t removed = 0;
  bool marked = false, too_long = false;
  for (int32_t first = 0; first < records && !too_long; first += kRecordsPerBlock) {
    const int32_t count = std::min(kRecordsPerBlock, records - first);
    ReadBlock(index, first, count, block);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t k = first + i;
      auto* bytes =
          reinterpret_cast<uint8_t*>(block.data()) + static_cast<std::size_t>(i) * kNewsItemSize;
      bool deleted = false;
      if (MarkIfExpired(index, k, bytes, today, deleted)) marked = true;
      if (deleted) {
        watch.Removed(k + 1);
        ++removed;
        continue;
      }
      const int32_t new_first = rebuild.Lines + run_lines;
      if (new_first > kLastFirstLine) {
        too_long = true;
        break;
      }
      const int32_t old_first = GetU16(bytes, kFirstLine), lines = bytes[kStoredLines];
      if (run_lines > 0 && old_first != run_first + run_lines) copy_run();
      if (run_lines == 0) run_first = old_first;
      run_lines += lines;
      bytes[kDeleted] = 0;
      PutU16(bytes, kFirstLine, static_cast<uint16_t>(new_first));
      RebuildAddRecord(rebuild, bytes);
    }
  }
  if (too_long) {
    // The old index stays in force: the expired items marked in it are this
    // run's outcome, so they are made durable.
    AbandonRebuild(rebuild);
    CloseFd(old_text);
    if (marked) SyncFile(index, IndexFileName);
    CloseFd(index);
    return PackOutcome::TooLong;
  }
  copy_run();
  // The old index is not flushed here: the swap replaces it, and until the
  // commit note is durable a crash leaves the old database, with or without
  // the marks just written (each is the whole record, the same but for one byte).

  // Step 7.
  watch.Scanned(removed);

  // Step 8: the new files are made durable, then swapped in whole.
  CloseFd(old_text);
  CloseFd(index);
  CommitRebuild(rebuild);
  return PackOutcome::Packed;
}

PackOutcome PackNewsDatabaseOn(std::string_view today_mmddyy) {
  PackWatch silent;
  return PackNewsDatabaseOn(today_mmddyy, silent);
}
