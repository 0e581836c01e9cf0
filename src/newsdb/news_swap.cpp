#include "newsdb/news_swap.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/run_state.h"
#include "terminal/pipe_output.h"

namespace {

constexpr const char* kEndMark = "END";

std::string NotePath() { return IndexSidecarPath(".SWP"); }

// The note alternates source and target lines and closes with the end mark, so a whole one has an
// odd line count: two moves give four paths plus END, five lines. When the count or the last line
// is wrong, whole is false and no moves are returned, not even the readable ones.
std::vector<FileMove> ParseNote(const std::string& text, bool& whole) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // an unfinished line is not part of the note
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  whole = !lines.empty() && lines.back() == kEndMark && lines.size() % 2 == 1;
  std::vector<FileMove> moves;
  if (!whole) return moves;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) moves.push_back({lines[i], lines[i + 1]});
  return moves;
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A move the program itself writes: from this database's scratch file of one
// kind to its file of that kind, both in the index's folder.
bool IsOwnMove(const FileMove& move) {
  const std::string folder = DatabaseFolder();
  if (FolderOf(move.From) != folder || FolderOf(move.To) != folder) return false;
  const std::string from = NameOf(move.From), to = NameOf(move.To);
  const std::string base = DatabaseBaseName();
  for (const char* kind : {"IDX", "DAT"}) {
    // Both names are tested against the same kind, so a move from an IDX scratch file to the DAT
    // file is refused.
    if (IsScratchNameOf(from, kind) && UpperCase(to) == base + "." + kind) return true;
  }
  return false;
}

[[noreturn]] void RefuseNote(const std::string& note, const FileMove& move) {
  ShowLocal(std::string("|09■ |11The swap note "_cp) + note +
                " names files that are not this database's own (" + move.From + " -> " + move.To +
                "); nothing was renamed.",
            1);
  FatalError(EPERM, note + ": names files that are not this database's own (" + move.From + " -> " +
                        move.To + "); nothing was renamed, the note is left for the sysop");
}

void RemoveNote(const std::string& note) {
  DurableStep();
  if (!plat::RemovePathChecked(note) && errno != ENOENT) FatalIoError(errno, note);
  SyncFolderOf(note);
}

// The moves of a durable note, then each target folder flushed once: the
// note names every move and a move already made is passed over, so the order
// in which the renames reach the disk does not matter, only that all of them
// have before the note is removed.
void CarryOut(const std::vector<FileMove>& moves) {
  std::vector<std::string> folders;
  for (const FileMove& move : moves) {
    if (!plat::PathExists(move.From)) continue;  // already moved
    RenameFile(move.From, move.To);
    const std::string folder = FolderOf(move.To);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  for (const std::string& folder : folders) SyncFolderOf(folder);
}

// The number of LF bytes in [p, stop).
std::size_t CountLineEnds(const char* p, const char* stop) {
  std::size_t count = 0;
#if defined(__SSE2__)
  // Sixty-four bytes at a time into four sets of byte counters (each a line
  // end's 0xFF taken away from it; four, so that no compare waits for the one
  // before), added up before any of them can pass 255.
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  const auto ends = [&newline](const char* q) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), newline);
  };
  const auto total = [&zero](__m128i counters) {
    // The sum of absolute differences against zero adds the counters of each 8-byte half. A half
    // reaches at most 8 * 255 = 2040, so reading 16 bits of the upper half loses nothing.
    const __m128i sums = _mm_sad_epu8(counters, zero);
    return static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  };
  while (stop - p >= 64) {
    // A counter grows by at most 1 a round, hence the limit of 255 rounds (16320 bytes) before the
    // totals are taken. A full 65536-byte block is 1024 rounds and takes five passes.
    const std::ptrdiff_t rounds = std::min<std::ptrdiff_t>((stop - p) / 64, 255);
    __m128i c0 = zero, c1 = zero, c2 = zero, c3 = zero;
    for (std::ptrdiff_t i = 0; i < rounds; ++i, p += 64) {
      c0 = _mm_sub_epi8(c0, ends(p));
      c1 = _mm_sub_epi8(c1, ends(p + 16));
      c2 = _mm_sub_epi8(c2, ends(p + 32));
      c3 = _mm_sub_epi8(c3, ends(p + 48));
    }
    count += total(c0) + total(c1) + total(c2) + total(c3);
  }
#endif
  // Counts the tail of fewer than 64 bytes, or the whole range where SSE2 is not available.
  for (; p < stop; ++p) count += *p == '\n' ? 1 : 0;
  return count;
}

// The count of bytes written doubles as the file offset of the next write, so it must advance by
// exactly what went out.
void WriteOut(int fd, int64_t& written, std::string& out, const std::string& path) {
  if (out.empty()) return;
  WriteAllAt(fd, written, out, path);
  written += static_cast<int64_t>(out.size());
  out.clear();
}

}  // namespace

void BeginRebuild(NewsRebuildRecord& r) {
  // Must come before the leftovers are removed: the sources of a committed swap are themselves
  // scratch files. With those deleted first, CarryOut would take the moves as done and the new
  // generation would be lost.
  FinishPendingSwap();
  RemoveScratchLeftovers();
  r = NewsRebuildRecord{};
  r.IndexTarget = IndexPath();
  r.TextTarget = TextPath();
  r.IndexScratch = ScratchPath("IDX");
  r.TextScratch = ScratchPath("DAT");
  r.IndexFd = CreateScratchFile(r.IndexScratch);
  r.TextFd = CreateScratchFile(r.TextScratch);
  r.IndexOut.reserve(kRebuildBlock + kNewsItemSize);
  // Room beyond one block is kept because callers that append to TextOut directly have it written
  // out only afterwards, in RebuildTextAdded.
  r.TextOut.reserve(2 * kRebuildBlock);
}

void RebuildAddText(NewsRebuildRecord& r, std::string_view bytes, int32_t lines) {
  r.Lines += lines;
  if (r.TextOut.size() + bytes.size() > kRebuildBlock) {
    if (!r.TextOut.empty() && bytes.size() >= kRebuildBlock / 2) {
      // The buffer and a long piece go out together, the piece without a copy.
      WriteBothAt(r.TextFd, r.TextBytes, r.TextOut, bytes, r.TextScratch);
      r.TextBytes += static_cast<int64_t>(r.TextOut.size() + bytes.size());
      r.TextOut.clear();
      return;
    }
    WriteOut(r.TextFd, r.TextBytes, r.TextOut, r.TextScratch);
  }
  if (r.TextOut.empty() && bytes.size() >= kRebuildBlock / 2) {
    // A long piece goes out as it is, without a copy through the buffer.
    WriteAllAt(r.TextFd, r.TextBytes, bytes, r.TextScratch);
    r.TextBytes += static_cast<int64_t>(bytes.size());
    return;
  }
  r.TextOut.append(bytes);
}

void RebuildCopyLines(NewsRebuildRecord& r, TextLineReader& reader, int32_t first, int32_t count) {
  CopyLineRunTo(reader, first, count, TextFileName,
                [&r](std::string_view piece) { RebuildAddText(r, piece, 0); });
  r.Lines += count;
}

void RebuildCopyBytes(NewsRebuildRecord& r, int fd, int64_t from, int64_t to, int32_t lines) {
  // Starting as a line end means an empty range adds no stray CR LF.
  char last = '\n';
  for (int64_t at = from; at < to;) {
    const int64_t end = std::min<int64_t>(to, at + static_cast<int64_t>(kRebuildBlock));
    const std::string block = ReadBytesAt(fd, at, end, TextFileName);
    last = block.back();
    RebuildAddText(r, block, 0);
    at = end;
  }
  if (last != '\n') RebuildAddText(r, "\r\n", 0);
  r.Lines += lines;
}

int64_t RebuildCopyStoredLines(NewsRebuildRecord& r, int fd, int64_t from, int32_t lines,
                               bool keep) {
  r.ReadBlock.resize(kRebuildBlock);
  int64_t at = from;
  int32_t left = lines;
  bool in_line = false;  // the bytes passed so far end inside a line
  while (left > 0) {
    const int64_t n = plat::ReadAt(fd, at, r.ReadBlock.data(), r.ReadBlock.size());
    if (n < 0) FatalIoError(errno, TextFileName);
    if (n == 0) {
      // The end of the file: a last line without its line end still counts.
      if (!in_line) return -1;
      if (keep) RebuildAddText(r, "\r\n", 0);
      // The unfinished line has used up one of the wanted lines; if more are wanted, the file is
      // too short. The added CR LF is not part of the returned offset, which counts bytes of the
      // old file.
      if (--left > 0) return -1;
      break;
    }
    const char* const begin = r.ReadBlock.data();
    const char* const stop = begin + n;
    const char* p = begin;
    // A block that holds fewer line ends than are still wanted is taken whole
    // on a count alone; only the block where the lines end is looked through
    // line by line.
    const auto ends = static_cast<int64_t>(CountLineEnds(begin, stop));
    // Strictly fewer: when the counts are equal, the last wanted line ends somewhere in this
    // block, and the bytes behind it belong to the following line and must not be copied.
    if (ends < left) {
      left -= static_cast<int32_t>(ends);
      p = stop;
    }
    while (left > 0 && p < stop) {
      const auto* lf =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
      if (lf == nullptr) break;
      p = lf + 1;
      --left;
    }
    const auto used = static_cast<std::size_t>(left == 0 ? p - begin : n);
    if (keep && used > 0) RebuildAddText(r, std::string_view(begin, used), 0);
    // Remembered across reads, so that an end of file met on the next read can tell an unfinished
    // line from a clean end.
    if (used > 0) in_line = begin[used - 1] != '\n';
    at += static_cast<int64_t>(used);
  }
  if (keep) r.Lines += lines;
  return at;
}

void RebuildTextAdded(NewsRebuildRecord& r, int32_t lines) {
  r.Lines += lines;
  if (r.TextOut.size() >= kRebuildBlock) WriteOut(r.TextFd, r.TextBytes, r.TextOut, r.TextScratch);
}

void RebuildAddRecord(NewsRebuildRecord& r, const uint8_t* record) {
  if (r.IndexOut.size() + kNewsItemSize > kRebuildBlock)
    WriteOut(r.IndexFd, r.IndexBytes, r.IndexOut, r.IndexScratch);
  r.IndexOut.append(reinterpret_cast<const char*>(record), kNewsItemSize);
  ++r.Records;
}

void CommitRebuild(NewsRebuildRecord& r) {
  WriteOut(r.TextFd, r.TextBytes, r.TextOut, r.TextScratch);
  WriteOut(r.IndexFd, r.IndexBytes, r.IndexOut, r.IndexScratch);
  // Both files must be on disk before CommitSwap writes the note, since after the commit a later
  // run moves them in without looking at their contents.
  SyncFile(r.TextFd, r.TextScratch);
  SyncFile(r.IndexFd, r.IndexScratch);
  CloseFd(r.TextFd);
  CloseFd(r.IndexFd);
  HoldHere();  // test aid: a run held at its swap-in
  CommitSwap({{r.IndexScratch, r.IndexTarget}, {r.TextScratch, r.TextTarget}});
}

void AbandonRebuild(NewsRebuildRecord& r) {
  CloseFd(r.TextFd);
  CloseFd(r.IndexFd);
  // The names are empty in a record that was never begun or was already abandoned, and then there
  // is nothing to remove.
  if (!r.TextScratch.empty()) plat::RemovePath(r.TextScratch);
  if (!r.IndexScratch.empty()) plat::RemovePath(r.IndexScratch);
  r = NewsRebuildRecord{};
}

void CommitSwap(const std::vector<FileMove>& moves) {
  std::vector<FileMove> absolute;
  std::string text;
  for (const FileMove& move : moves) {
    // Absolute paths keep the note's meaning when the run that finishes the swap starts in another
    // folder.
    absolute.push_back({AbsolutePath(move.From), AbsolutePath(move.To)});
    text += absolute.back().From + "\n" + absolute.back().To + "\n";
  }
  text += std::string(kEndMark) + "\n";
  const std::string note = NotePath();
  const std::string draft = ScratchPath("SWP");
  int fd = CreateScratchFile(draft);
  WriteAllAt(fd, 0, text, draft);
  // Flushed before the rename, so that the note's name cannot come to stand for contents that
  // never reached the disk.
  SyncFile(fd, draft);
  CloseFd(fd);
  RenameFile(draft, note);  // the commit
  // The note's folder entry has to last before the first move; otherwise a crash could leave one
  // file replaced and no note to finish the other.
  SyncFolderOf(note);
  CarryOut(absolute);
  RemoveNote(note);
}

bool SwapPending() { return plat::PathExists(NotePath()); }

void FinishPendingSwap() {
  const std::string note = NotePath();
  if (!plat::PathExists(note)) return;
  const std::optional<std::string> text = plat::ReadWholeFile(note);
  // If the failed read left errno at 0, EIO is reported, so the run does not end with an error
  // number of zero.
  if (!text) FatalIoError(errno != 0 ? errno : EIO, note);
  bool whole = false;
  const std::vector<FileMove> moves = ParseNote(*text, whole);
  // All moves are checked before the first is carried out, so a bad second move also stops a good
  // first one. A note that is not whole yields no moves and goes straight to removal.
  for (const FileMove& move : moves)
    if (!IsOwnMove(move)) RefuseNote(note, move);
  if (whole) CarryOut(moves);
  RemoveNote(note);
}
