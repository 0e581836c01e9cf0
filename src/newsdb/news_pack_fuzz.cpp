// Feeds an index and a text file, both from the fuzzer's bytes, to the pack's
// pass over the records (PackRecord and FinishPackRecords, what PACK and the
// /Z quick pack run between taking the lock and swapping the new files in),
// in memory: the old text file and the new files are memory files, so an
// input costs no file system work. The pass must never crash, read out of
// bounds or end the run, and afterwards one of two things holds:
// - it rebuilt the database: the new index holds the live records in their
//   order (expired and deleted ones dropped, the mark cleared, each run placed
//   after the one before from line 0), the new text file holds each kept
//   item's own lines as a reader of the old files got them, and the writers'
//   check calls the result sound with the text file ending where the last run
//   ends;
// - the rebuild would pass line 65535: the pass stopped there, and the index
//   differs only by the marks of the items it found expired before that.
// The files around the pass (the lock, the scratch files, the commit note and
// the swap) are the same for every input; the unit and end-to-end tests of
// PACK cover them.
// Input: byte 0 = number of index records (mod 32), then the records (154
// bytes each, as many as there are), then the text file.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "newsdb/day_number.h"
#include "newsdb/news_database.h"
#include "newsdb/news_swap.h"
#include "newsdb/pack.h"
#include "newsdb/text_lines.h"
#include "platform/ending.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"

namespace {

using namespace news_item_layout;

constexpr const char* kToday = "01/02/96";

void Check(bool ok) {
  if (!ok) std::abort();
}

// A file in memory, made once and emptied for each input.
int MemoryFile(const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  Check(fd >= 0);
  return fd;
}

// Gives a memory file these bytes; `held` is its size now (cut only when it shrinks).
void Fill(int fd, const char* data, std::size_t size, std::size_t& held) {
  Check(size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
  if (held > size) Check(ftruncate(fd, static_cast<off_t>(size)) == 0);
  held = size;
}

// What a rebuild wrote to fd (the bytes that went out before) and still holds.
std::string Written(int fd, int64_t bytes, const std::string& held) {
  std::string out(static_cast<std::size_t>(bytes), '\0');
  Check(bytes == 0 || pread(fd, out.data(), out.size(), 0) == static_cast<ssize_t>(bytes));
  return out + held;
}

bool Expired(const uint8_t* record, int32_t today) {
  if (record[kDeletionDays] == 0 || record[kDeleted] == 1) return false;
  NewsItemBytes bytes{};
  std::memcpy(bytes.data(), record, kNewsItemSize);
  return DayNumber(DecodeNewsItem(bytes).PostDate) + record[kDeletionDays] < today;
}

// One line of the old text file: where it starts and how much of it a reader keeps.
struct LineSpan {
  std::size_t At, Size;
};

// The memory files and the readers, kept from one input to the next (a
// reader keeps its read-ahead room).
struct Files {
  int OldText = MemoryFile("old-text"), NewIndex = MemoryFile("new-index"),
      NewText = MemoryFile("new-text"), CheckIndex = MemoryFile("check-index"),
      CheckText = MemoryFile("check-text");
  std::size_t OldTextSize = 0, CheckIndexSize = 0, CheckTextSize = 0;
  bool NewFilesWritten = false;  // a rebuild wrote a block out: empty them first
  TextLineReader Pass, Check;
  std::vector<LineSpan> Spans;
  std::string WantIndex, WantText, MarkedIndex, GotMarks;
  NewsRebuildRecord Rebuild;
};

Files& MemoryFiles() {
  static Files files;
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Files& files = MemoryFiles();
  const std::size_t records = data[0] % 32;
  const std::size_t index_size = std::min(records * kNewsItemSize, size - 1);
  const uint8_t* index = data + 1;
  const uint8_t* text = index + index_size;
  const std::size_t text_size = size - 1 - index_size;
  Fill(files.OldText, reinterpret_cast<const char*>(text), text_size, files.OldTextSize);

  // What the pack must make of these files: the live records, in order, each
  // with the lines a reader of the old text file gets for its own run: the
  // text split at its LFs (a last line without one still counts), each line
  // taken to 256 characters, a CR before its LF dropped, then cut to 255;
  // lines beyond the end come out empty. (Worked out here on its own, not
  // through the reader the pack uses.)
  std::vector<LineSpan>& spans = files.Spans;
  spans.clear();
  const char* const chars = reinterpret_cast<const char*>(text);
  for (std::size_t at = 0; at < text_size;) {
    const auto* lf = static_cast<const char*>(std::memchr(chars + at, '\n', text_size - at));
    const std::size_t length =
        lf != nullptr ? static_cast<std::size_t>(lf - chars) - at : text_size - at;
    std::size_t kept = std::min<std::size_t>(length, kMaxTextLineLength + 1);
    if (lf != nullptr && kept > 0 && chars[at + kept - 1] == '\r') --kept;
    spans.push_back({at, std::min(kept, kMaxTextLineLength)});
    at += length + (lf != nullptr ? 1 : 0);
  }
  const int32_t today = DayNumber(kToday);
  std::string &want_index = files.WantIndex, &want_text = files.WantText,
              &marked_index = files.MarkedIndex;
  want_index.clear();
  want_text.clear();
  marked_index.assign(reinterpret_cast<const char*>(index), index_size);
  int32_t lines = 0;
  bool too_long = false;
  for (std::size_t at = 0; at + kNewsItemSize <= index_size; at += kNewsItemSize) {
    const uint8_t* record = index + at;
    const bool expired = Expired(record, today);
    if (expired) marked_index[at + kDeleted] = 1;
    if (expired || record[kDeleted] == 1) continue;
    // A live item that would start past line 65535: the pack stops here,
    // the records after it neither marked nor copied.
    if (lines > kLastFirstLine) {
      too_long = true;
      break;
    }
    const std::size_t kept = want_index.size();
    want_index.append(reinterpret_cast<const char*>(record), kNewsItemSize);
    auto* kept_bytes = reinterpret_cast<uint8_t*>(want_index.data() + kept);
    kept_bytes[kDeleted] = 0;
    PutU16(kept_bytes, kFirstLine, static_cast<uint16_t>(lines));
    const std::size_t first = GetU16(record, kFirstLine);
    for (std::size_t k = first; k < first + record[kStoredLines]; ++k) {
      if (k < spans.size()) want_text.append(chars + spans[k].At, spans[k].Size);
      want_text += "\r\n";
    }
    lines += record[kStoredLines];
  }

  // The pass, on a copy of the index that takes its marks.
  std::string& got_marks = files.GotMarks;
  got_marks.assign(reinterpret_cast<const char*>(index), index_size);
  if (files.NewFilesWritten)
    Check(ftruncate(files.NewIndex, 0) == 0 && ftruncate(files.NewText, 0) == 0);
  // A fresh rebuild that keeps the room of the one before.
  NewsRebuildRecord& rebuild = files.Rebuild;
  std::string index_room = std::move(rebuild.IndexOut), text_room = std::move(rebuild.TextOut);
  rebuild = NewsRebuildRecord{};
  index_room.clear();
  text_room.clear();
  rebuild.IndexOut = std::move(index_room);
  rebuild.TextOut = std::move(text_room);
  rebuild.IndexFd = files.NewIndex;
  rebuild.TextFd = files.NewText;
  TextLineReader& reader = files.Pass;
  StartTextLines(reader, files.OldText);
  PackPassRecord pass;
  pass.Today = today;
  bool stopped = false;
  try {
    for (std::size_t at = 0; at + kNewsItemSize <= index_size && !stopped; at += kNewsItemSize) {
      uint8_t bytes[kNewsItemSize];
      std::memcpy(bytes, got_marks.data() + at, kNewsItemSize);
      const PackStep step = PackRecord(pass, rebuild, reader, bytes);
      if (step == PackStep::MarkedNow) std::memcpy(got_marks.data() + at, bytes, kNewsItemSize);
      stopped = step == PackStep::TooLong;
    }
    if (!stopped) FinishPackRecords(pass, rebuild, reader);
  } catch (const ProgramEnding&) {
    Check(false);  // a pack of readable files never ends the run
  }

  files.NewFilesWritten = rebuild.IndexBytes > 0 || rebuild.TextBytes > 0;
  Check(stopped == too_long);
  Check(got_marks == marked_index);
  if (!too_long) {
    const std::string got_index = Written(files.NewIndex, rebuild.IndexBytes, rebuild.IndexOut);
    const std::string got_text = Written(files.NewText, rebuild.TextBytes, rebuild.TextOut);
    Check(got_index == want_index);
    Check(got_text == want_text);
    Check(rebuild.Lines == lines);
    Fill(files.CheckIndex, got_index.data(), got_index.size(), files.CheckIndexSize);
    Fill(files.CheckText, got_text.data(), got_text.size(), files.CheckTextSize);
    const NewsSoundness check = CheckNewsDatabase(files.CheckIndex, files.CheckText, files.Check);
    Check(check.Sound);
    Check(check.End == lines);
    Check(check.EndOffset == static_cast<int64_t>(got_text.size()));
  }
  return 0;
}
