/*
 * Reads lines from a file descriptor through a buffer that RefillTextLines tops up in blocks, with
 * TextLineReader holding the position between calls. ReadTextLine, SkipTextLines and the run
 * readers built on them move Used through the buffered bytes and raise LinesConsumed, which is the
 * line number that runs are addressed by. StartTextLines has to set the descriptor first, since
 * reading with a negative one gives no lines. ScanPlainLines works on a block in memory without
 * touching a reader, and LinesToStore and JoinTextLines prepare lines for writing.
 */
#include "newsdb/text_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "newsdb/news_database.h"
#include "platform/ending.h"
#include "platform/file_io.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

const char* ScanPlainLines(const char* at, const char* stop, int32_t& left) {
  const char* line = at;  // the start of the line being scanned
  int32_t wanted = left;  // kept in a register; written back on the way out
  // Accepts the line that ends at lf; false when it needs a change.
  const auto accept = [&](const char* lf) {
    const auto length = static_cast<std::size_t>(lf - line);              // with the CR
    // With 255 characters and a CR, length is 256 and passes; one character more gives 257 and is
    // refused. An empty length is refused before lf[-1] could look in front of the line.
    if (length - 1 > kMaxTextLineLength || lf[-1] != '\r') return false;  // 0 wraps round
    line = lf + 1;
    --wanted;
    return true;
  };
  const char* p = at;
#if defined(__SSE2__)
  // Sixty-four bytes at a time: the line ends among them are found with four
  // compares into one mask, and each is then looked at by its position alone.
  const __m128i newline = _mm_set1_epi8('\n');
  const auto ends_in = [&](const char* q) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return static_cast<uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, newline))));
  };
  while (wanted > 0 && stop - p >= 64) {
    uint64_t ends =
        ends_in(p) | ends_in(p + 16) << 16 | ends_in(p + 32) << 32 | ends_in(p + 48) << 48;
    // Clearing the lowest set bit moves on to the next LF, so the line ends are taken in file
    // order.
    for (; ends != 0 && wanted > 0; ends &= ends - 1) {
      if (!accept(p + __builtin_ctzll(ends))) {
        left = wanted;
        return line;
      }
    }
    if (wanted == 0) break;
    p += 64;
    if (static_cast<std::size_t>(p - line) > kMaxTextLineLength + 2) break;  // too long
  }
  if (wanted == 0 || static_cast<std::size_t>(p - line) > kMaxTextLineLength + 2) {
    left = wanted;
    return line;
  }
#endif
  // Takes the tail of under 64 bytes, or the whole block without SSE2. The search resumes at p
  // because no LF lies between line and p, while accept still measures from line.
  while (wanted > 0 && p < stop) {
    const auto* lf =
        static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)));
    if (lf == nullptr || !accept(lf)) break;
    p = lf + 1;
  }
  left = wanted;
  return line;
}

// The move and the possible resize make earlier pointers into Buffer stale, so callers must fetch
// them again.
bool RefillTextLines(TextLineReader& r, const std::string& file_name) {
  if (r.AtEnd) return false;
  const std::size_t left = r.Filled - r.Used;
  if (left > 0 && r.Used > 0) std::memmove(r.Buffer.data(), r.Buffer.data() + r.Used, left);
  r.Filled = left;
  r.Used = 0;
  // Room for a whole chunk behind the kept bytes: 100 left over need 65636. The buffer never
  // shrinks.
  if (r.Buffer.size() < r.Filled + kChunk) r.Buffer.resize(r.Filled + kChunk);
  const int64_t n = plat::ReadAt(r.Fd, r.NextRead, r.Buffer.data() + r.Filled, kChunk);
  if (n < 0) FatalIoError(errno, file_name);
  r.Filled += static_cast<std::size_t>(n);
  r.NextRead += n;
  // Only a read of zero bytes marks the end; a short read just leads to another one.
  if (n == 0) r.AtEnd = true;
  return n > 0;
}

void StartTextLines(TextLineReader& reader, int fd) {
  const bool ctrl_z = reader.StopAtCtrlZ;
  std::string buffer = std::move(reader.Buffer);  // the room is kept for the next pass
  reader = TextLineReader{};
  reader.Buffer = std::move(buffer);
  reader.Fd = fd;
  reader.StopAtCtrlZ = ctrl_z;
}

bool ReadTextLine(TextLineReader& r, std::string& line, const std::string& file_name) {
  line.clear();
  if (r.Fd < 0) return false;
  // Tells an empty last piece from the end of the text, as line is empty in both cases.
  bool any = false;
  for (;;) {
    if (r.Used >= r.Filled && !RefillTextLines(r, file_name)) break;
    const char* const start = r.Buffer.data() + r.Used;
    const std::size_t left = r.Filled - r.Used;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', left));
    std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - start) : left;
    const char* eof =
        r.StopAtCtrlZ ? static_cast<const char*>(std::memchr(start, 0x1A, length)) : nullptr;
    if (eof != nullptr) length = static_cast<std::size_t>(eof - start);
    // One character beyond the limit is kept so that a CR just before LF is recognised.
    if (line.size() <= kMaxTextLineLength)
      line.append(start, std::min(length, kMaxTextLineLength + 1 - line.size()));
    if (length > 0) any = true;
    r.Used += length;
    // Emptying the buffer along with AtEnd makes later calls return false instead of reading what
    // follows the mark.
    if (eof != nullptr) {  // a Ctrl-Z ends the text
      r.AtEnd = true;
      r.Filled = r.Used = 0;
      break;
    }
    if (lf != nullptr) {
      ++r.Used;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++r.LinesConsumed;
      if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
      return true;
    }
  }
  // A last line without LF gets here with its trailing CR, if it has one, still in place.
  if (!any) return false;
  if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
  ++r.LinesConsumed;
  return true;
}

bool SkipTextLines(TextLineReader& r, int32_t count, const std::string& file_name) {
  if (r.Fd < 0) return r.LinesConsumed >= count;
  while (r.LinesConsumed < count) {
    if (r.Used >= r.Filled && !RefillTextLines(r, file_name)) break;
    const char* start = r.Buffer.data() + r.Used;
    const std::size_t left = r.Filled - r.Used;
    const void* lf = std::memchr(start, '\n', left);
    const void* eof = r.StopAtCtrlZ ? std::memchr(start, 0x1A, left) : nullptr;
    // The text ends inside this line, so ReadTextLine takes what precedes the mark as the last
    // line and sets the end state. That adds one line at most, hence the second look at the count.
    if (eof != nullptr && (lf == nullptr || eof < lf)) {
      std::string line;
      return ReadTextLine(r, line, file_name) && r.LinesConsumed >= count;
    }
    if (lf == nullptr) {
      // The line goes on past the buffer: keep only its last byte (ReadTextLine
      // needs nothing of it but that a line has begun).
      if (r.AtEnd) break;
      // If the refill finds no more, this byte stays unread and the ReadTextLine call below counts
      // the unfinished line. If it succeeds, the byte now sits at index 0 and is stepped over.
      r.Used = r.Filled - 1;
      if (!RefillTextLines(r, file_name)) break;
      ++r.Used;
      continue;
    }
    r.Used = static_cast<std::size_t>(static_cast<const char*>(lf) - r.Buffer.data()) + 1;
    ++r.LinesConsumed;
  }
  if (r.LinesConsumed >= count) return true;
  std::string line;  // a last line without a line end still counts
  if (ReadTextLine(r, line, file_name) && r.LinesConsumed >= count) return true;
  return false;
}

void ReadLineRunInto(TextLineReader& r, int32_t first, int32_t count, const std::string& file_name,
                     std::vector<std::string>& lines) {
  if (r.LinesConsumed > first) {
    lines.clear();
    return;
  }
  if (!SkipTextLines(r, first, file_name)) r.LinesConsumed = first;  // missing lines count as read
  // Strings that survive the resize keep their storage, and ReadTextLine clears each before
  // filling it. A negative count gives an empty run.
  lines.resize(static_cast<std::size_t>(std::max<int32_t>(count, 0)));
  for (std::string& line : lines) {
    if (!ReadTextLine(r, line, file_name)) {
      line.clear();
      ++r.LinesConsumed;
    }
  }
}

std::vector<std::string> ReadLineRun(TextLineReader& r, int32_t first, int32_t count,
                                     const std::string& file_name) {
  std::vector<std::string> lines;
  ReadLineRunInto(r, first, count, file_name, lines);
  return lines;
}

std::vector<std::string> LinesToStore(const std::vector<std::string>& lines) {
  const std::size_t count = std::min<std::size_t>(lines.size(), kMaxItemLines);
  std::vector<std::string> out(lines.begin(), lines.begin() + static_cast<long>(count));
  for (std::string& line : out) {
    // Stripping comes before the cut, so removed characters don't use up the length: 260
    // characters with five CRs among them keep the other 255.
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
    if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
  }
  return out;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> ReadLineRunAnywhere(TextLineReader& r, int32_t first, int32_t count,
                                             const std::string& file_name) {
  // Restarting sets LinesConsumed to 0, so ReadLineRun doesn't return the empty run it gives for a
  // reader already past first.
  if (r.LinesConsumed > first) StartTextLines(r, r.Fd);
  return ReadLineRun(r, first, count, file_name);
}

int64_t TextLineOffset(const TextLineReader& r) {
  // NextRead is ahead by the bytes still unread: after one block of 65536 with 100 consumed, 65436
  // are subtracted and the offset is 100.
  return r.NextRead - static_cast<int64_t>(r.Filled - r.Used);
}
