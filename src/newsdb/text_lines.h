// Text lines of the news text file and of imported files: lines end in LF (a CR
// before it is dropped), a last line without a line end still counts, and a
// line longer than 255 characters is cut (the rest of it is skipped).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

struct TextLineReader {
  int Fd = -1;
  int64_t NextRead = 0;       // file offset of the first byte not yet in Buffer
  std::string Buffer;         // room for the bytes read ahead (only Filled of it is data)
  std::size_t Filled = 0;     // bytes of Buffer read ahead
  std::size_t Used = 0;       // bytes of Buffer consumed
  int32_t LinesConsumed = 0;  // lines read since the start
  bool StopAtCtrlZ = false;   // a Ctrl-Z ends the text (DOS text files)
  bool AtEnd = false;
};

// Starts reading fd from its first byte (the descriptor's offset is not used).
void StartTextLines(TextLineReader& reader, int fd);
// The next line, cut to 255 characters; false at the end of the text. A read
// error ends the run through FatalIoError with file_name.
bool ReadTextLine(TextLineReader& reader, std::string& line, const std::string& file_name);
// Skips lines until `count` lines are consumed or the text ends; true when it
// got there.
bool SkipTextLines(TextLineReader& reader, int32_t count, const std::string& file_name);
// Skips lines until `first` lines are consumed, then reads `count` lines; lines
// missing at the end come back empty. When the reader is already past `first`
// the run comes back empty (a forward pass never goes back).
std::vector<std::string> ReadLineRun(TextLineReader& reader, int32_t first, int32_t count,
                                     const std::string& file_name);
// As ReadLineRun, into `lines`: the strings already there are reused (no
// allocation per line for a reader that keeps one vector for its pass).
void ReadLineRunInto(TextLineReader& reader, int32_t first, int32_t count,
                     const std::string& file_name, std::vector<std::string>& lines);
// The lines joined with CR LF after each one.
std::string JoinTextLines(const std::vector<std::string>& lines);
// As ReadLineRun, but a run that lies before the lines already consumed is
// found by starting again from the first line (for rebuilds, which must copy
// every item's own lines whatever the order of the runs).
std::vector<std::string> ReadLineRunAnywhere(TextLineReader& reader, int32_t first, int32_t count,
                                             const std::string& file_name);
// Moves the unconsumed bytes to the front and reads the next block after them;
// false at the end of the file. (For CopyLineRunTo; the other routines call it.)
bool RefillTextLines(TextLineReader& reader, const std::string& file_name);

// The end of the lines from `at` that need no change (each ends in CR LF and
// holds at most 255 characters), at most `left` of them, before `stop`; `left`
// is lowered by their number. Stops at the first line that is not so or that
// the block's end cuts.
const char* ScanPlainLines(const char* at, const char* stop, int32_t& left);

// Hands the lines first .. first + count - 1 to sink (called with
// std::string_view pieces, valid only during the call) as ReadLineRunAnywhere
// followed by JoinTextLines would give them, without making a string per
// line: lines that already end in CR LF and fit go out as they stand, in
// spans as long as the read-ahead block; only a line to mend (no CR before
// its line end, or too long) is rebuilt on its own. Lines missing at the end
// of the text come out empty.
template <typename Sink>
void CopyLineRunTo(TextLineReader& r, int32_t first, int32_t count, const std::string& file_name,
                   Sink&& sink) {
  if (r.LinesConsumed > first) StartTextLines(r, r.Fd);
  if (!SkipTextLines(r, first, file_name)) r.LinesConsumed = first;  // missing lines count as read
  int32_t left = count;
  std::string line;
  while (left > 0) {
    if (r.Used >= r.Filled && !RefillTextLines(r, file_name)) break;
    const char* const base = r.Buffer.data();
    const char* const begin = base + r.Used;
    const char* const stop = base + r.Filled;
    const char* at = begin;
    const int32_t before = left;
    if (!r.StopAtCtrlZ) {
      at = ScanPlainLines(begin, stop, left);
    } else {
      while (left > 0 && at < stop) {
        const auto* lf =
            static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
        if (lf == nullptr) break;
        const auto length = static_cast<std::size_t>(lf - at);
        if (length == 0 || lf[-1] != '\r' || length - 1 > 255) break;
        if (std::memchr(at, 0x1A, length) != nullptr) break;
        at = lf + 1;
        --left;
      }
    }
    r.LinesConsumed += before - left;
    const bool split =
        left > 0 && std::memchr(at, '\n', static_cast<std::size_t>(stop - at)) == nullptr;
    if (at > begin) sink(std::string_view(begin, static_cast<std::size_t>(at - begin)));
    r.Used = static_cast<std::size_t>(at - base);
    if (left == 0) break;
    // A short line split by the block's end: the next block is read in behind
    // it, so that it goes out with the next span.
    if (split && stop - at <= 257 && RefillTextLines(r, file_name)) continue;
    // A line to mend, one split by the block's end, or the end of the text.
    if (!ReadTextLine(r, line, file_name)) break;
    line += "\r\n";
    sink(std::string_view(line));
    --left;
  }
  for (; left > 0; --left) {  // lines missing at the end come back empty
    sink(std::string_view("\r\n"));
    ++r.LinesConsumed;
  }
}

// CopyLineRunTo appending to `out`.
inline void CopyLineRun(TextLineReader& reader, int32_t first, int32_t count, std::string& out,
                        const std::string& file_name) {
  CopyLineRunTo(reader, first, count, file_name,
                [&out](std::string_view piece) { out.append(piece); });
}
// Byte offset in the file of the first byte not yet consumed.
int64_t TextLineOffset(const TextLineReader& reader);
