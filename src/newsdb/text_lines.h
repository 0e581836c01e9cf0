// Text lines of the news text file and of imported files: lines end in LF (a CR
// before it is dropped), a last line without a line end still counts, and a
// line longer than 255 characters is cut (the rest of it is skipped).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextLineReader {
  int Fd = -1;
  int64_t NextRead = 0;       // file offset of the first byte not yet in Buffer
  std::string Buffer;         // bytes read ahead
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
// The lines joined with CR LF after each one.
std::string JoinTextLines(const std::vector<std::string>& lines);
// As ReadLineRun, but a run that lies before the lines already consumed is
// found by starting again from the first line (for rebuilds, which must copy
// every item's own lines whatever the order of the runs).
std::vector<std::string> ReadLineRunAnywhere(TextLineReader& reader, int32_t first, int32_t count,
                                             const std::string& file_name);
// Appends the lines first .. first + count - 1 to `out` as ReadLineRunAnywhere
// followed by JoinTextLines would, without making a string per line: lines
// that already end in CR LF and fit are copied as they stand, in whole spans.
void CopyLineRun(TextLineReader& reader, int32_t first, int32_t count, std::string& out,
                 const std::string& file_name);
// Byte offset in the file of the first byte not yet consumed.
int64_t TextLineOffset(const TextLineReader& reader);
