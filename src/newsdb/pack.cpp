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

// A live item whose deletion period has passed.
bool Expired(const uint8_t* bytes, int32_t today) {
  const uint8_t days = bytes[kDeletionDays];
  if (days == 0 || bytes[kDeleted] == 1) return false;
  // The posting date alone is decoded, as DecodeNewsItem would read it.
  return DayNumber(GetString(bytes, kPostDate, kPostDateMax)) + days < today;
}

void CopyPendingRun(PackPassRecord& pass, NewsRebuildRecord& rebuild, TextLineReader& reader) {
  if (pass.RunLines > 0) RebuildCopyLines(rebuild, reader, pass.RunFirst, pass.RunLines);
  pass.RunLines = 0;
}

}  // namespace

PackStep PackRecord(PackPassRecord& pass, NewsRebuildRecord& rebuild, TextLineReader& reader,
                    uint8_t* bytes) {
  // Pass 1 (marking): an expired item is marked deleted; a record marked before
  // is left as it is (writing its bytes back would change nothing).
  if (Expired(bytes, pass.Today)) {
    bytes[kDeleted] = 1;
    ++pass.Removed;
    return PackStep::MarkedNow;
  }
  if (bytes[kDeleted] == 1) {
    ++pass.Removed;
    return PackStep::Dropped;
  }
  // Pass 2: the kept record, placed after the one before, its text from its
  // own first line and count (a damaged index comes out sound).
  const int32_t new_first = rebuild.Lines + pass.RunLines;
  if (new_first > kLastFirstLine) return PackStep::TooLong;
  const int32_t old_first = GetU16(bytes, kFirstLine), lines = bytes[kStoredLines];
  if (pass.RunLines > 0 && old_first != pass.RunFirst + pass.RunLines)
    CopyPendingRun(pass, rebuild, reader);
  if (pass.RunLines == 0) pass.RunFirst = old_first;
  pass.RunLines += lines;
  bytes[kDeleted] = 0;
  PutU16(bytes, kFirstLine, static_cast<uint16_t>(new_first));
  RebuildAddRecord(rebuild, bytes);
  return PackStep::Kept;
}

void FinishPackRecords(PackPassRecord& pass, NewsRebuildRecord& rebuild, TextLineReader& reader) {
  CopyPendingRun(pass, rebuild, reader);
}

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
  PackPassRecord pass;
  pass.Today = today;
  std::string block;
  bool marked = false, too_long = false;
  for (int32_t first = 0; first < records && !too_long; first += kRecordsPerBlock) {
    const int32_t count = std::min(kRecordsPerBlock, records - first);
    ReadBlock(index, first, count, block);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t k = first + i;
      auto* bytes =
          reinterpret_cast<uint8_t*>(block.data()) + static_cast<std::size_t>(i) * kNewsItemSize;
      const PackStep step = PackRecord(pass, rebuild, reader, bytes);
      if (step == PackStep::MarkedNow) {
        WriteRaw(index, k, bytes);
        marked = true;
      }
      if (step == PackStep::MarkedNow || step == PackStep::Dropped) watch.Removed(k + 1);
      if (step == PackStep::TooLong) {
        too_long = true;
        break;
      }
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
  FinishPackRecords(pass, rebuild, reader);
  // The old index is not flushed here: the swap replaces it, and until the
  // commit note is durable a crash leaves the old database, with or without
  // the marks just written (each is the whole record, the same but for one byte).

  // Step 7.
  watch.Scanned(pass.Removed);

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
