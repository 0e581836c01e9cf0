#include "newsdb/item_rewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/ending.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"

namespace {

using namespace news_item_layout;

// The index is read in blocks of this many records, so that the save holds no
// more of it than a block whatever the size of the database.
constexpr int32_t kRecordsPerBlock = static_cast<int32_t>(kRebuildBlock / kNewsItemSize);

// Hands records 0 .. count - 1 of the open index to visit(k, bytes), a block
// at a time (bytes may be changed in place; they are the block's).
template <typename Visit>
void ForEachRecord(int fd, int32_t count, Visit&& visit) {
  for (int32_t first = 0; first < count; first += kRecordsPerBlock) {
    const int32_t in_block = std::min(kRecordsPerBlock, count - first);
    const auto from = static_cast<int64_t>(first) * static_cast<int64_t>(kNewsItemSize);
    std::string block =
        ReadBytesAt(fd, from, from + in_block * static_cast<int64_t>(kNewsItemSize), IndexFileName);
    for (int32_t i = 0; i < in_block; ++i)
      visit(first + i,
            reinterpret_cast<uint8_t*>(block.data()) + static_cast<std::size_t>(i) * kNewsItemSize);
  }
}

// What one pass over the index tells before anything is written.
struct IndexSurvey {
  bool Contiguous = true;  // every run begins where the one before ends, from line 0
  bool Fits = true;        // with the new text, no FirstLine lies beyond 65535
  int32_t Lines = 0;       // the lines of all the runs
  int32_t First = 0;       // the edited item's run
  int32_t Stored = 0;
};

IndexSurvey SurveyIndex(int fd, int32_t count, int32_t position, int32_t new_lines) {
  IndexSurvey s;
  int32_t line = 0;  // where each item starts in the new files
  ForEachRecord(fd, count, [&](int32_t k, const uint8_t* bytes) {
    const int32_t stored = GetU8(bytes, kStoredLines);
    if (GetU16(bytes, kFirstLine) != s.Lines) s.Contiguous = false;
    if (k == position) {
      s.First = s.Lines;
      s.Stored = stored;
    }
    s.Lines += stored;
    if (line > kLastFirstLine) s.Fits = false;
    line += k == position ? new_lines : stored;
  });
  return s;
}

// The text file when the runs are contiguous, in one pass over the old one:
// the lines before the item and after it copied as they are stored, in large
// blocks, the item's new lines between them (lines left behind the last run by
// an interrupted append are dropped). False when the old file ends before its
// runs do: the caller then starts the new files again.
bool CopyAroundTheItem(NewsRebuildRecord& rebuild, const IndexSurvey& s, int old_text,
                       const std::string& text, int32_t text_lines) {
  int64_t at = RebuildCopyStoredLines(rebuild, old_text, 0, s.First, true);
  if (at < 0) return false;
  RebuildAddText(rebuild, text, text_lines);
  at = RebuildCopyStoredLines(rebuild, old_text, at, s.Stored, false);
  if (at < 0) return false;
  at = RebuildCopyStoredLines(rebuild, old_text, at, s.Lines - s.First - s.Stored, true);
  return at >= 0;
}

// The new files: the edited item's lines in its place, every other item's own
// lines, each record with the FirstLine where its lines now begin. Returns the
// edited record as stored.
NewsItemRecord BuildNewFiles(NewsRebuildRecord& rebuild, int index, int32_t count, int32_t position,
                             const IndexSurvey& survey, const std::vector<std::string>& lines,
                             int old_text) {
  NewsItemRecord edited = NewsItem;
  const auto new_lines = static_cast<int32_t>(lines.size());
  edited.LineCount = edited.StoredLines = static_cast<uint8_t>(new_lines);
  const std::string text = JoinTextLines(lines);
  if (survey.Contiguous) {
    if (CopyAroundTheItem(rebuild, survey, old_text, text, new_lines)) {
      edited.FirstLine = static_cast<uint16_t>(survey.First);
      const NewsItemBytes edited_bytes = EncodeNewsItem(edited);
      const int32_t shift = new_lines - survey.Stored;
      ForEachRecord(index, count, [&](int32_t k, uint8_t* bytes) {
        if (k == position) {
          RebuildAddRecord(rebuild, edited_bytes.data());
          return;
        }
        if (k > position)
          PutU16(bytes, kFirstLine, static_cast<uint16_t>(GetU16(bytes, kFirstLine) + shift));
        RebuildAddRecord(rebuild, bytes);
      });
      return edited;
    }
    AbandonRebuild(rebuild);
    BeginRebuild(rebuild);
  }
  // Any other layout: every item's own lines are looked up and copied one by
  // one, so the new files are contiguous again.
  TextLineReader reader;
  StartTextLines(reader, old_text);
  ForEachRecord(index, count, [&](int32_t k, uint8_t* bytes) {
    const int32_t first = GetU16(bytes, kFirstLine);
    const int32_t stored = GetU8(bytes, kStoredLines);
    if (k == position) {
      edited.FirstLine = static_cast<uint16_t>(rebuild.Lines);
      RebuildAddText(rebuild, text, new_lines);
      const NewsItemBytes edited_bytes = EncodeNewsItem(edited);
      RebuildAddRecord(rebuild, edited_bytes.data());
      return;
    }
    PutU16(bytes, kFirstLine, static_cast<uint16_t>(rebuild.Lines));
    RebuildCopyLines(rebuild, reader, first, stored);
    RebuildAddRecord(rebuild, bytes);
  });
  return edited;
}

}  // namespace

bool LoadItemForEdit(int32_t position, std::vector<std::string>& lines) {
  NewsLockHold shared(false);
  NewsDatabase.LoadedPosition = -1;
  NewsItemBytes bytes{};
  if (!ReadNewsItem(position, bytes)) return false;
  StartNewsTextPass();
  lines = LoadNewsItemLines();
  NewsDatabase.LoadedPosition = position;
  NewsDatabase.LoadedBytes = bytes;
  return true;
}

ItemRewrite RewriteLoadedItem(const std::vector<std::string>& lines) {
  NewsLockHold exclusive(true);
  FinishPendingSwap();
  const int32_t position = NewsDatabase.LoadedPosition;
  if (position < 0 || !IsSameFile(NewsDatabase.IndexFd, IndexPath()) ||
      !IsSameFile(NewsDatabase.TextFd, TextPath()))
    return ItemRewrite::Changed;
  const int index = NewsDatabase.IndexFd;
  const auto count =
      static_cast<int32_t>(FileSizeOf(index, IndexFileName) / static_cast<int64_t>(kNewsItemSize));
  if (position >= count) return ItemRewrite::Changed;
  const auto at = static_cast<int64_t>(position) * static_cast<int64_t>(kNewsItemSize);
  const std::string record =
      ReadBytesAt(index, at, at + static_cast<int64_t>(kNewsItemSize), IndexFileName);
  if (std::memcmp(record.data(), NewsDatabase.LoadedBytes.data(), kNewsItemSize) != 0)
    return ItemRewrite::Changed;
  const std::vector<std::string> text = LinesToStore(lines);
  const IndexSurvey survey = SurveyIndex(index, count, position, static_cast<int32_t>(text.size()));
  if (!survey.Fits) return ItemRewrite::Full;

  NewsRebuildRecord rebuild;
  NewsItemRecord edited;
  try {
    BeginRebuild(rebuild);
    edited = BuildNewFiles(rebuild, index, count, position, survey, text, NewsDatabase.TextFd);
    CommitRebuild(rebuild);
  } catch (...) {
    // A full disk or a failed write before the commit: the old files are
    // untouched and nothing of the rebuild is left behind. After the commit
    // the new files belong to the note, and the next run finishes the swap.
    if (!SwapPending()) AbandonRebuild(rebuild);
    throw;
  }
  const std::string index_target = IndexPath(), text_target = TextPath();
  CloseNewsDatabase();
  NewsDatabase.IndexFd = OpenForUpdate(index_target);
  if (NewsDatabase.IndexFd < 0) FatalIoError(errno, IndexFileName);
  NewsDatabase.TextFd = OpenForReading(text_target);
  if (NewsDatabase.TextFd < 0) FatalIoError(errno, TextFileName);
  StartNewsTextPass();
  NewsItem = edited;
  NewsDatabase.Position = position + 1;
  NewsDatabase.LoadedPosition = -1;
  return ItemRewrite::Stored;
}
