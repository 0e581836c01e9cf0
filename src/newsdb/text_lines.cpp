#include "newsdb/text_lines.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "newsdb/news_database.h"
#include "platform/ending.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Reads the next chunk into the buffer; false at the end of the file.
bool Refill(TextLineReader& r, const std::string& file_name) {
  if (r.AtEnd) return false;
  r.Buffer.erase(0, r.Used);
  r.Used = 0;
  const std::size_t old_size = r.Buffer.size();
  r.Buffer.resize(old_size + kChunk);
  ssize_t n;
  do {
    n = pread(r.Fd, r.Buffer.data() + old_size, kChunk, static_cast<off_t>(r.NextRead));
  } while (n < 0 && errno == EINTR);
  if (n < 0) FatalIoError(errno, file_name);
  r.Buffer.resize(old_size + static_cast<std::size_t>(n));
  r.NextRead += n;
  if (n == 0) r.AtEnd = true;
  return n > 0;
}

}  // namespace

void StartTextLines(TextLineReader& reader, int fd) {
  const bool ctrl_z = reader.StopAtCtrlZ;
  reader = TextLineReader{};
  reader.Fd = fd;
  reader.StopAtCtrlZ = ctrl_z;
}

bool ReadTextLine(TextLineReader& r, std::string& line, const std::string& file_name) {
  line.clear();
  if (r.Fd < 0) return false;
  bool any = false;
  for (;;) {
    if (r.Used >= r.Buffer.size() && !Refill(r, file_name)) break;
    const char c = r.Buffer[r.Used];
    if (r.StopAtCtrlZ && c == 0x1A) {
      r.AtEnd = true;
      r.Buffer.clear();
      r.Used = 0;
      break;
    }
    ++r.Used;
    any = true;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++r.LinesConsumed;
      if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
      return true;
    }
    // One character beyond the limit is kept so that a CR just before LF is recognised.
    if (line.size() <= kMaxTextLineLength) line.push_back(c);
  }
  if (!any) return false;
  if (line.size() > kMaxTextLineLength) line.resize(kMaxTextLineLength);
  ++r.LinesConsumed;
  return true;
}

bool SkipTextLines(TextLineReader& r, int32_t count, const std::string& file_name) {
  if (r.Fd < 0) return r.LinesConsumed >= count;
  while (r.LinesConsumed < count) {
    if (r.Used >= r.Buffer.size() && !Refill(r, file_name)) break;
    const char* start = r.Buffer.data() + r.Used;
    const std::size_t left = r.Buffer.size() - r.Used;
    const void* lf = std::memchr(start, '\n', left);
    const void* eof = r.StopAtCtrlZ ? std::memchr(start, 0x1A, left) : nullptr;
    if (eof != nullptr && (lf == nullptr || eof < lf)) {
      std::string line;
      return ReadTextLine(r, line, file_name) && r.LinesConsumed >= count;
    }
    if (lf == nullptr) {
      // The line goes on past the buffer: keep only its last byte (ReadTextLine
      // needs nothing of it but that a line has begun).
      if (r.AtEnd) break;
      r.Used = r.Buffer.size() - 1;
      if (!Refill(r, file_name)) break;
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

std::vector<std::string> ReadLineRun(TextLineReader& r, int32_t first, int32_t count,
                                     const std::string& file_name) {
  std::vector<std::string> lines;
  if (r.LinesConsumed > first) return lines;
  std::string line;
  if (!SkipTextLines(r, first, file_name)) r.LinesConsumed = first;  // missing lines count as read
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadTextLine(r, line, file_name)) {
      line.clear();
      ++r.LinesConsumed;
    }
    lines.push_back(line);
  }
  return lines;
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
  if (r.LinesConsumed > first) StartTextLines(r, r.Fd);
  return ReadLineRun(r, first, count, file_name);
}

void CopyLineRun(TextLineReader& r, int32_t first, int32_t count, std::string& out,
                 const std::string& file_name) {
  if (r.LinesConsumed > first) StartTextLines(r, r.Fd);
  if (!SkipTextLines(r, first, file_name)) r.LinesConsumed = first;  // missing lines count as read
  int32_t left = count;
  std::string line;
  while (left > 0) {
    if (r.Used >= r.Buffer.size() && !Refill(r, file_name)) break;
    // Copy whole lines that need no change straight out of the buffer.
    const char* const base = r.Buffer.data();
    const char* const begin = base + r.Used;
    const char* const stop = base + r.Buffer.size();
    const char* at = begin;
    while (left > 0 && at < stop) {
      const char* lf =
          static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)));
      if (lf == nullptr) break;
      const std::size_t length = static_cast<std::size_t>(lf - at);  // with the CR
      if (length == 0 || lf[-1] != '\r' || length - 1 > kMaxTextLineLength) break;
      if (r.StopAtCtrlZ && std::memchr(at, 0x1A, length) != nullptr) break;
      at = lf + 1;
      --left;
      ++r.LinesConsumed;
    }
    out.append(begin, static_cast<std::size_t>(at - begin));
    r.Used = static_cast<std::size_t>(at - base);
    if (left == 0) break;
    // A line to mend, one split by the buffer's end, or the end of the text.
    if (!ReadTextLine(r, line, file_name)) break;
    out += line;
    out += "\r\n";
    --left;
  }
  for (; left > 0; --left) {  // lines missing at the end come back empty
    out += "\r\n";
    ++r.LinesConsumed;
  }
}

int64_t TextLineOffset(const TextLineReader& r) {
  return r.NextRead - static_cast<int64_t>(r.Buffer.size() - r.Used);
}
