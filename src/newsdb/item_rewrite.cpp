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

// A block of whole lines copied as bytes; a last line without its line end gets one.
void AppendLinesBlock(std::string& out, int fd, int64_t from, int64_t to) {
  if (to <= from) return;
  out += ReadBytesAt(fd, from, to, TextFileName);
  if (out.back() != '\n') out += "\r\n";
}

std::vector<std::string> CutLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out(
      lines.begin(),
      lines.begin() + static_cast<long>(std::min<std::size_t>(lines.size(), kMaxItemLines)));
  for (std::string& line : out)
    if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
  return out;
}

struct Rebuild {
  std::string Index;
  std::string Text;
};

// The usual case: every run begins where the one before ends and the text file
// holds them all. The text before the edited item and the text after it are
// then copied as two blocks of bytes, and only the records after it change.
bool RebuildContiguous(std::vector<NewsItemBytes>& records, int32_t position,
                       const std::vector<std::string>& text, int old_text, Rebuild& out) {
  int32_t expected = 0;
  for (const NewsItemBytes& r : records) {
    if (GetU16(r.data(), kFirstLine) != expected) return false;
    expected += GetU8(r.data(), kStoredLines);
  }
  const int32_t first = GetU16(records[position].data(), kFirstLine);
  const int32_t after = first + GetU8(records[position].data(), kStoredLines);
  TextLineReader reader;
  StartTextLines(reader, old_text);
  if (!SkipTextLines(reader, first, TextFileName)) return false;
  const int64_t before_end = TextLineOffset(reader);
  if (!SkipTextLines(reader, after, TextFileName)) return false;
  const int64_t rest_start = TextLineOffset(reader);
  if (!SkipTextLines(reader, expected, TextFileName)) return false;
  const int64_t rest_end = TextLineOffset(reader);

  const int32_t shift = static_cast<int32_t>(text.size()) - (after - first);
  for (std::size_t k = static_cast<std::size_t>(position) + 1; k < records.size(); ++k)
    PutU16(records[k].data(), kFirstLine,
           static_cast<uint16_t>(GetU16(records[k].data(), kFirstLine) + shift));
  out.Text.reserve(static_cast<std::size_t>(rest_end - (rest_start - before_end)) +
                   text.size() * 82);
  AppendLinesBlock(out.Text, old_text, 0, before_end);
  out.Text += JoinTextLines(text);
  AppendLinesBlock(out.Text, old_text, rest_start, rest_end);
  return true;
}

// Any other layout: every item's own lines are looked up and copied one by one,
// so the new files are contiguous again.
void RebuildItemByItem(std::vector<NewsItemBytes>& records, int32_t position,
                       const std::vector<std::string>& text, int old_text, Rebuild& out) {
  TextLineReader reader;
  StartTextLines(reader, old_text);
  int32_t written = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const int32_t count = GetU8(records[k].data(), kStoredLines);
    if (static_cast<int32_t>(k) == position) {
      out.Text += JoinTextLines(text);
      written += static_cast<int32_t>(text.size());
      continue;
    }
    const int32_t first = GetU16(records[k].data(), kFirstLine);
    out.Text += JoinTextLines(ReadLineRunAnywhere(reader, first, count, TextFileName));
    PutU16(records[k].data(), kFirstLine, static_cast<uint16_t>(written));
    written += count;
  }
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

// Writes a rebuilt file under its new name and flushes it.
void WriteNewFile(const std::string& path, const std::string& data) {
  int fd = CreateScratchFile(path);
  WriteAllAt(fd, 0, data, path);
  SyncFile(fd, path);
  CloseFd(fd);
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
  RemoveScratchLeftovers();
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

  NewsItemRecord edited = NewsItem;
  edited.FirstLine = GetU16(records[static_cast<std::size_t>(position)].data(), kFirstLine);
  Rebuild rebuilt;
  if (!RebuildContiguous(records, position, text, NewsDatabase.TextFd, rebuilt)) {
    rebuilt = Rebuild{};
    RebuildItemByItem(records, position, text, NewsDatabase.TextFd, rebuilt);
    int32_t line = 0;
    for (int32_t k = 0; k < position; ++k) line += GetU8(records[k].data(), kStoredLines);
    edited.FirstLine = static_cast<uint16_t>(line);
  }
  edited.LineCount = edited.StoredLines = static_cast<uint8_t>(text.size());
  records[static_cast<std::size_t>(position)] = EncodeNewsItem(edited);
  rebuilt.Index.assign(reinterpret_cast<const char*>(records.data()),
                       records.size() * kNewsItemSize);

  const std::string index_target = IndexPath(), text_target = TextPath();
  const std::string index_temp = RebuildFileName(index_target, RebuiltFile::Index);
  const std::string text_temp = RebuildFileName(text_target, RebuiltFile::Text);
  try {
    WriteNewFile(index_temp, rebuilt.Index);
    WriteNewFile(text_temp, rebuilt.Text);
    CommitSwap({{index_temp, index_target}, {text_temp, text_target}});
  } catch (...) {
    // A full disk or a failed write before the commit: the old files are
    // untouched and nothing of the rebuild is left behind. After the commit
    // the new files belong to the note, and the next run finishes the swap.
    if (!SwapPending()) {
      RemoveFile(index_temp);
      RemoveFile(text_temp);
    }
    throw;
  }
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
