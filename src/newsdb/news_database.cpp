/*
 * Opens the index and text file as a pair, creating what is missing, and reads, scans and rewrites
 * index records through one shared NewsDatabase record. Reading a record decodes it into the
 * global NewsItem and moves Position just past it; loading its lines and rewriting it both work
 * from that state, so a successful read has to come first. Text is reached through a single
 * forward pass, which suits items taken in index order. Opening holds a shared lock throughout and
 * takes an exclusive one for repairs and creation; a rewrite takes the exclusive lock itself.
 */
#include "newsdb/news_database.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/text.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"
#include "state/switches.h"

NewsDatabaseRecord NewsDatabase;

namespace {

// Creates (or empties) a file; -1 with errno set on failure.
int CreateEmpty(const std::string& path, bool for_update) {
  return OpenFile(path, for_update ? plat::OpenMode::CreateEmptyForUpdate
                                   : plat::OpenMode::CreateEmptyForWrite);
}

// The index and text file were missing: both are created empty (the index is
// the database; text lines without it belong to no item). False when they
// could not be made.
bool CreateBothEmpty() {
  int index = CreateEmpty(IndexPath(), true);
  int text = index < 0 ? -1 : CreateEmpty(TextPath(), false);
  // The text file is tried only once the index exists. If it fails, the index is closed again, so
  // IndexFd never refers to half a pair.
  if (index < 0 || text < 0) {
    if (index >= 0) plat::CloseFile(index);
    return false;
  }
  // This descriptor was opened for writing only; OpenNewsDatabase opens the file again for
  // reading.
  plat::CloseFile(text);
  NewsDatabase.IndexFd = index;
  return true;
}

// The text file was missing: it is created empty and the index emptied too.
// An index that holds records is first renamed aside (<index name>.OLD, or
// .OLD.2 to .OLD.99 when that is taken) and a new empty index made, so that a
// misplaced text file costs nothing: put it back and rename the index back.
NewsOpening CreateMissingText() {
  bool failed = false;
  std::string aside;
  if (plat::SizeOf(NewsDatabase.IndexFd) > 0) {
    const std::string index = IndexPath();
    for (int n = 1; n <= 99 && aside.empty(); ++n) {
      const std::string name = index + ".OLD" + (n == 1 ? std::string() : "." + std::to_string(n));
      // A name counts as free only when the lookup fails with ENOENT. Any other error may hide an
      // existing file, so that name is passed over.
      if (!plat::PathExists(name) && errno == ENOENT) aside = name;
    }
    if (aside.empty()) aside = index + ".OLD";
    CloseFd(NewsDatabase.IndexFd);
    // The rename has to come before the exclusive create, which needs the index name to be
    // unoccupied.
    RenameFile(index, aside);
    NewsDatabase.IndexFd = OpenFile(index, plat::OpenMode::CreateExclusive);
    failed = NewsDatabase.IndexFd < 0;
    SyncFolderOf(index);
  } else {
    failed = !plat::TruncateTo(NewsDatabase.IndexFd, 0);
  }
  int text = CreateEmpty(TextPath(), false);
  failed = failed || text < 0;
  if (text >= 0) plat::CloseFile(text);
  NewsOpening opening;
  opening.Outcome = failed ? NewsOpened::TextNotCreated : NewsOpened::TextCreated;
  opening.IndexKeptAs = aside;
  return opening;
}

int32_t RecordsOf(int fd, const std::string& file_name) {
  if (fd < 0) return 0;
  const int64_t size = plat::SizeOf(fd);
  if (size < 0) FatalIoError(errno, file_name);
  // The division drops an incomplete record at the end: 400 bytes count as 2 records, and the last
  // 92 bytes are ignored.
  return static_cast<int32_t>(size / static_cast<int64_t>(kNewsItemSize));
}

}  // namespace

void SettleNewsFileNames() {
  const std::string base = SwitchValue("L");
  IndexFileName = CutTo(UpperCase((base.empty() ? std::string("Bellcast") : base) + ".IDX"), 255);
  TextFileName = CutTo(UpperCase((base.empty() ? std::string("Bellcast") : base) + ".DAT"), 255);
}

NewsOpening OpenNewsDatabase() {
  NewsOpening opening;
  CloseNewsDatabase();
  // Held until the function returns, so both files are opened under one lock and no writer can
  // swap them in between.
  NewsLockHold shared(false);
  if (SwapPending()) {
    NewsLockHold exclusive(true);
    FinishPendingSwap();
  }
  NewsDatabase.IndexFd = OpenFile(IndexPath(), plat::OpenMode::ReadWrite);
  if (NewsDatabase.IndexFd < 0) {
    if (errno != ENOENT) FatalIoError(errno, IndexFileName);
    NewsLockHold exclusive(true);
    // Another run may have created it while the lock was being upgraded.
    NewsDatabase.IndexFd = OpenFile(IndexPath(), plat::OpenMode::ReadWrite);
    if (NewsDatabase.IndexFd < 0 && errno != ENOENT) FatalIoError(errno, IndexFileName);
    if (NewsDatabase.IndexFd < 0 && !CreateBothEmpty()) {
      opening.Outcome = NewsOpened::NotCreated;
      return opening;
    }
  }
  NewsDatabase.TextFd = OpenFile(TextPath(), plat::OpenMode::Read);
  if (NewsDatabase.TextFd < 0) {
    if (errno != ENOENT) FatalIoError(errno, TextFileName);
    NewsLockHold exclusive(true);
    // Looks again under the exclusive lock, because another run may have created the text file
    // meanwhile. Without this, the index that run is already filling would be set aside or
    // emptied.
    NewsDatabase.TextFd = OpenFile(TextPath(), plat::OpenMode::Read);
    if (NewsDatabase.TextFd < 0 && errno != ENOENT) FatalIoError(errno, TextFileName);
    if (NewsDatabase.TextFd < 0) {
      opening = CreateMissingText();
      if (opening.Outcome == NewsOpened::TextNotCreated) return opening;
      NewsDatabase.TextFd = OpenFile(TextPath(), plat::OpenMode::Read);
      if (NewsDatabase.TextFd < 0) FatalIoError(errno, TextFileName);
    }
  }
  // With Position at 0, RewriteNewsItem computes position -1 and refuses until a record has been
  // read.
  NewsDatabase.Position = 0;
  StartNewsTextPass();
  return opening;
}

void CloseNewsIndex() { CloseFd(NewsDatabase.IndexFd); }

void CloseNewsText() {
  CloseFd(NewsDatabase.TextFd);
  // Lines read ahead belong to the closed descriptor and must not be served for the next file
  // opened.
  NewsDatabase.Pass = TextLineReader{};
}

void CloseNewsDatabase() {
  CloseNewsIndex();
  CloseNewsText();
}

int32_t CountNewsItems() { return RecordsOf(NewsDatabase.IndexFd, IndexFileName); }

bool ReadNewsItem(int32_t position, NewsItemBytes& stored) {
  if (position < 0 || NewsDatabase.IndexFd < 0) return false;
  const long got = ReadRecordAt(NewsDatabase.IndexFd, position, kNewsItemSize, stored.data());
  if (got < 0) FatalIoError(errno, IndexFileName);
  // A short read leaves NewsItem and Position as they were, though the caller's buffer may already
  // be partly overwritten.
  if (got < static_cast<long>(kNewsItemSize)) return false;
  NewsItem = DecodeNewsItem(stored);
  NewsDatabase.Position = position + 1;
  return true;
}

bool ReadNewsItem(int32_t position) {
  NewsItemBytes bytes{};
  return ReadNewsItem(position, bytes);
}

bool ReadNewsItemInPass(NewsIndexPass& pass, int32_t position) {
  if (position < 0 || NewsDatabase.IndexFd < 0) return false;
  // A fresh pass has Count 0, so its first call always reads. A block holds 425 whole records
  // (65,450 bytes): after a full read at position 0, positions 0 to 424 come from memory and 425
  // triggers the next read.
  if (position < pass.First || position >= pass.First + pass.Count) {
    constexpr std::size_t kRecordsPerBlock = 64 * 1024 / kNewsItemSize;
    pass.Block.resize(kRecordsPerBlock * kNewsItemSize);
    const int64_t got =
        plat::ReadAt(NewsDatabase.IndexFd, static_cast<int64_t>(position) * kNewsItemSize,
                     pass.Block.data(), pass.Block.size());
    if (got < 0) FatalIoError(errno, IndexFileName);
    pass.First = position;
    pass.Count = static_cast<int32_t>(static_cast<std::size_t>(got) / kNewsItemSize);
    if (pass.Count == 0) return false;
  }
  NewsItemBytes bytes;
  std::memcpy(bytes.data(),
              pass.Block.data() + static_cast<std::size_t>(position - pass.First) * kNewsItemSize,
              kNewsItemSize);
  DecodeNewsItemInto(bytes, NewsItem);
  NewsDatabase.Position = position + 1;
  return true;
}

void ScanNewsItems(const std::function<void()>& each) {
  if (NewsDatabase.IndexFd < 0) return;
  constexpr std::size_t kRecordsPerBlock = 64 * 1024 / kNewsItemSize;
  // The count is taken once, so records appended while the scan runs are not visited.
  const int32_t records = CountNewsItems();
  std::vector<uint8_t> block(kRecordsPerBlock * kNewsItemSize);
  for (int32_t first = 0; first < records;) {
    const auto wanted = static_cast<std::size_t>(
        std::min<int64_t>(records - first, static_cast<int64_t>(kRecordsPerBlock)));
    const int64_t got =
        plat::ReadAt(NewsDatabase.IndexFd, static_cast<int64_t>(first) * kNewsItemSize,
                     block.data(), wanted * kNewsItemSize);
    if (got < 0) FatalIoError(errno, IndexFileName);
    const auto whole = static_cast<std::size_t>(got) / kNewsItemSize;
    for (std::size_t k = 0; k < whole; ++k) {
      NewsItemBytes bytes;
      std::memcpy(bytes.data(), block.data() + k * kNewsItemSize, kNewsItemSize);
      DecodeNewsItemInto(bytes, NewsItem);
      // Set before the callback runs, so that Position - 1 is the record each() finds in NewsItem.
      NewsDatabase.Position = first + static_cast<int32_t>(k) + 1;
      each();
    }
    // Fewer whole records than asked for means the index has shrunk. Stopping here also keeps the
    // loop from repeating forever when nothing was read.
    if (whole < wanted) return;
    first += static_cast<int32_t>(whole);
  }
}

void StartNewsTextPass() { StartTextLines(NewsDatabase.Pass, NewsDatabase.TextFd); }

// The pass only moves forward, so going back to an earlier item needs StartNewsTextPass first.
std::vector<std::string> LoadNewsItemLines() {
  return ReadLineRun(NewsDatabase.Pass, NewsItem.FirstLine, NewsItem.StoredLines, TextFileName);
}

void LoadNewsItemLinesInto(std::vector<std::string>& lines) {
  ReadLineRunInto(NewsDatabase.Pass, NewsItem.FirstLine, NewsItem.StoredLines, TextFileName, lines);
}

// Takes no lock, so the answer holds only until another run appends; AppendNewsItem works out its
// own start under the lock. A last record with FirstLine 120 and 8 stored lines gives 128.
int32_t NextFirstLine() {
  const int32_t count = CountNewsItems();
  if (count == 0) return 0;
  NewsItemBytes bytes{};
  const long got = ReadRecordAt(NewsDatabase.IndexFd, count - 1, kNewsItemSize, bytes.data());
  if (got < 0) FatalIoError(errno, IndexFileName);
  const NewsItemRecord last = DecodeNewsItem(bytes);
  return static_cast<int32_t>(last.FirstLine) + last.StoredLines;
}

bool RewriteNewsItem() {
  NewsLockHold exclusive(true);
  FinishPendingSwap();
  const int32_t position = NewsDatabase.Position - 1;
  // Compared only after the lock is held and a pending swap is finished, since that swap can put a
  // different file under the index name. Writing through the old descriptor would then change a
  // file that is no longer the database.
  if (!IsSameFile(NewsDatabase.IndexFd, IndexPath())) return false;
  // The upper bound keeps a rewrite from extending the index when the record has gone.
  if (position < 0 || position >= CountNewsItems()) return false;
  const NewsItemBytes bytes = EncodeNewsItem(NewsItem);
  DurableStep();
  if (!WriteRecordAt(NewsDatabase.IndexFd, position, kNewsItemSize, bytes.data()))
    FatalIoError(errno, IndexFileName);
  SyncFile(NewsDatabase.IndexFd, IndexFileName);
  return true;
}

void ResetNewsDatabase() {
  CloseNewsDatabase();
  CloseFd(NewsDatabase.LockFd);
  // The descriptors must be closed before this assignment, which overwrites their numbers with -1.
  // It also clears the lock depth, the loaded item and the test settings.
  NewsDatabase = NewsDatabaseRecord{};
}
