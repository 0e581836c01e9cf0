#include "newsdb/item_rewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"
#include "terminal/pipe_output.h"

namespace {

using namespace news_item_layout;

// The whole index as it is now, one entry per whole record.
std::vector<NewsItemBytes> ReadAllRecords(int fd) {
  static_assert(sizeof(NewsItemBytes) == kNewsItemSize);
  const int64_t count = FileSizeOf(fd, IndexFileName) / static_cast<int64_t>(kNewsItemSize);
  const std::string bytes =
      ReadBytesAt(fd, 0, count * static_cast<int64_t>(kNewsItemSize), IndexFileName);
  std::vector<NewsItemBytes> records(static_cast<std::size_t>(count));
  if (!bytes.empty()) std::memcpy(records.data(), bytes.data(), bytes.size());
  return records;
}

std::vector<std::string> CutLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out(
      lines.begin(),
      lines.begin() + static_cast<long>(std::min<std::size_t>(lines.size(), kMaxItemLines)));
  for (std::string& line : out)
    if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
  return out;
}

// Where the text around the edited item lies in the old text file, when every
// run begins where the one before ends and the file holds them all: the text
// before the item and the text after it are then copied as two blocks of bytes.
struct Surroundings {
  int64_t BeforeEnd = 0;                 // bytes [0, BeforeEnd): the lines of the items before
  int64_t AfterStart = 0, AfterEnd = 0;  // the lines of the items after
  int32_t BeforeLines = 0, AfterLines = 0;
};

bool FindSurroundings(const std::vector<NewsItemBytes>& records, int32_t position, int old_text,
                      Surroundings& out) {
  int32_t expected = 0;
  for (const NewsItemBytes& r : records) {
    if (GetU16(r.data(), kFirstLine) != expected) return false;
    expected += GetU8(r.data(), kStoredLines);
  }
  const int32_t first = GetU16(records[static_cast<std::size_t>(position)].data(), kFirstLine);
  const int32_t after =
      first + GetU8(records[static_cast<std::size_t>(position)].data(), kStoredLines);
  TextLineReader reader;
  StartTextLines(reader, old_text);
  if (!SkipTextLines(reader, first, TextFileName)) return false;
  out.BeforeEnd = TextLineOffset(reader);
  if (!SkipTextLines(reader, after, TextFileName)) return false;
  out.AfterStart = TextLineOffset(reader);
  if (!SkipTextLines(reader, expected, TextFileName)) return false;
  out.AfterEnd = TextLineOffset(reader);
  out.BeforeLines = first;
  out.AfterLines = expected - after;
  return true;
}

// A block of whole lines copied as bytes; a last line without its line end gets one.
void AddLinesBlock(NewsRebuildRecord& rebuild, int fd, int64_t from, int64_t to, int32_t lines) {
  if (to <= from) return;
  std::string block = ReadBytesAt(fd, from, to, TextFileName);
  if (block.back() != '\n') block += "\r\n";
  RebuildAddText(rebuild, block, lines);
}

// The FirstLine every record gets, checked before anything is stored: none may
// lie beyond 65535.
bool FitsFirstLines(const std::vector<NewsItemBytes>& records, int32_t position,
                    const std::vector<std::string>& text) {
  int32_t line = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (line > kLastFirstLine) return false;
    line += k == static_cast<std::size_t>(position) ? static_cast<int32_t>(text.size())
                                                    : GetU8(records[k].data(), kStoredLines);
  }
  return true;
}

// The new files: the edited item's lines in its place, every other item's own
// lines, each record with the FirstLine where its lines now begin. Returns the
// edited record as stored.
NewsItemRecord BuildNewFiles(NewsRebuildRecord& rebuild, std::vector<NewsItemBytes>& records,
                             int32_t position, const std::vector<std::string>& text, int old_text) {
  NewsItemRecord edited = NewsItem;
  edited.LineCount = edited.StoredLines = static_cast<uint8_t>(text.size());
  Surroundings around;
  if (FindSurroundings(records, position, old_text, around)) {
    const int32_t shift = static_cast<int32_t>(text.size()) -
                          GetU8(records[static_cast<std::size_t>(position)].data(), kStoredLines);
    AddLinesBlock(rebuild, old_text, 0, around.BeforeEnd, around.BeforeLines);
    edited.FirstLine = static_cast<uint16_t>(rebuild.Lines);
    RebuildAddText(rebuild, JoinTextLines(text), static_cast<int32_t>(text.size()));
    AddLinesBlock(rebuild, old_text, around.AfterStart, around.AfterEnd, around.AfterLines);
    for (std::size_t k = static_cast<std::size_t>(position) + 1; k < records.size(); ++k)
      PutU16(records[k].data(), kFirstLine,
             static_cast<uint16_t>(GetU16(records[k].data(), kFirstLine) + shift));
  } else {
    // Any other layout: every item's own lines are looked up and copied one by
    // one, so the new files are contiguous again.
    TextLineReader reader;
    StartTextLines(reader, old_text);
    for (std::size_t k = 0; k < records.size(); ++k) {
      const int32_t first = GetU16(records[k].data(), kFirstLine);
      const int32_t count = GetU8(records[k].data(), kStoredLines);
      PutU16(records[k].data(), kFirstLine, static_cast<uint16_t>(rebuild.Lines));
      if (k == static_cast<std::size_t>(position)) {
        edited.FirstLine = static_cast<uint16_t>(rebuild.Lines);
        RebuildAddText(rebuild, JoinTextLines(text), static_cast<int32_t>(text.size()));
      } else {
        if (reader.LinesConsumed > first) StartTextLines(reader, old_text);
        RebuildCopyLines(rebuild, reader, first, count);
      }
    }
  }
  records[static_cast<std::size_t>(position)] = EncodeNewsItem(edited);
  for (const NewsItemBytes& record : records) RebuildAddRecord(rebuild, record.data());
  return edited;
}

}  // namespace

bool LoadItemForEdit(int32_t position, std::vector<std::string>& lines) {
  NewsLockHold shared(false);
  NewsDatabase.LoadedPosition = -1;
  if (position < 0 || NewsDatabase.IndexFd < 0) return false;
  NewsItemBytes bytes{};
  const long got = ReadRecordAt(NewsDatabase.IndexFd, position, kNewsItemSize, bytes.data());
  if (got < 0) FatalIoError(errno, IndexFileName);
  if (got < static_cast<long>(kNewsItemSize)) return false;
  NewsItem = DecodeNewsItem(bytes);
  NewsDatabase.Position = position + 1;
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
  std::vector<NewsItemBytes> records = ReadAllRecords(NewsDatabase.IndexFd);
  if (position >= static_cast<int32_t>(records.size()) ||
      records[static_cast<std::size_t>(position)] != NewsDatabase.LoadedBytes)
    return ItemRewrite::Changed;
  const std::vector<std::string> text = CutLines(lines);
  if (!FitsFirstLines(records, position, text)) {
    ShowDatabaseFull();
    return ItemRewrite::Full;
  }

  NewsRebuildRecord rebuild;
  NewsItemRecord edited;
  try {
    BeginRebuild(rebuild);
    edited = BuildNewFiles(rebuild, records, position, text, NewsDatabase.TextFd);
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

void ShowItemChangedElsewhere() {
  ShowCaller("|09■ |11This item was changed or moved by another node.  Nothing was saved."_cp, 1);
}
