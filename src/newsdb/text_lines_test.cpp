#include "newsdb/text_lines.h"

#include <gtest/gtest.h>

#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

struct Opened {
  explicit Opened(const std::string& bytes) {
    WriteBytes("T.TXT", bytes);
    fd = open("T.TXT", O_RDONLY);
  }
  ~Opened() { close(fd); }
  int fd;
};

// Skipping lines lands where reading them one by one lands, whatever the
// lines' lengths (beyond the read-ahead chunk too), the last line's end and
// a DOS end-of-file mark.
TEST(TextLines, SkippingAgreesWithReading) {
  TempFolder folder;
  const std::string big(70000, 'b');
  const std::string inputs[] = {"",
                                "a\r\nb\r\nc\r\n",
                                "a\r\nb\r\nc",
                                "a\nb\n\n\nc\n",
                                big + "\r\nx\r\n" + big,
                                "a\r\n" + big + big + "\r\nz",
                                "a\r\nb\x1A"
                                "c\r\nd\r\n"};
  for (const std::string& input : inputs)
    for (bool ctrl_z : {false, true})
      for (int32_t count = 0; count <= 5; ++count) {
        Opened file(input);
        TextLineReader by_reading, by_skipping;
        by_reading.StopAtCtrlZ = by_skipping.StopAtCtrlZ = ctrl_z;
        StartTextLines(by_reading, file.fd);
        StartTextLines(by_skipping, file.fd);
        std::string line;
        while (by_reading.LinesConsumed < count && ReadTextLine(by_reading, line, "T.TXT")) {
        }
        const bool reached = SkipTextLines(by_skipping, count, "T.TXT");
        const std::string what = "input of " + std::to_string(input.size()) + " bytes, count " +
                                 std::to_string(count) + (ctrl_z ? ", ^Z" : "");
        EXPECT_EQ(reached, by_reading.LinesConsumed >= count) << what;
        EXPECT_EQ(by_skipping.LinesConsumed, by_reading.LinesConsumed) << what;
        EXPECT_EQ(TextLineOffset(by_skipping), TextLineOffset(by_reading)) << what;
        // And the next line read is the same.
        std::string a, b;
        EXPECT_EQ(ReadTextLine(by_reading, a, "T.TXT"), ReadTextLine(by_skipping, b, "T.TXT"))
            << what;
        EXPECT_EQ(a, b) << what;
      }
}

// The lines of a text as the documents define them, worked out the slow way:
// split at LF, a CR before it dropped, each cut to 255 characters, a last line
// without LF counted.
std::vector<std::string> ReferenceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!last && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Runs of lines copied in spans agree with the lines one by one, for lines of
// every kind (plain, LF only, a lone CR inside, 255 and 256 characters, far too
// long, empty) spread over several read-ahead blocks, runs in any order and
// runs past the end of the text.
TEST(TextLines, CopiedRunsAgreeWithTheLinesOneByOne) {
  TempFolder folder;
  const std::string kinds[] = {"plain line\r\n",
                               "lf only\n",
                               std::string(255, 'x') + "\r\n",
                               std::string(256, 'y') + "\r\n",
                               "\r\n",
                               "a\rb\r\n",
                               std::string(700, 'z') + "\r\n",
                               "\n",
                               std::string(254, 'w') + "\n"};
  std::string text;
  uint32_t seed = 7;
  while (text.size() < 300000) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t pick = (seed >> 16) % 40;
    text += pick < 31 ? kinds[0] : kinds[pick - 31];
  }
  for (const std::string& ending : {std::string(), std::string("no line end")}) {
    const std::string input = text + ending;
    const std::vector<std::string> lines = ReferenceLines(input);
    const auto total = static_cast<int32_t>(lines.size());
    Opened file(input);
    TextLineReader reader;
    StartTextLines(reader, file.fd);
    const std::pair<int32_t, int32_t> runs[] = {{0, 200},      {200, 2000},     {2300, total},
                                                {10, 5},       {total - 3, 10}, {total + 5, 2},
                                                {0, total + 1}};
    for (const auto& [first, count] : runs) {
      std::string want;
      for (int32_t i = first; i < first + count; ++i)
        want += (i < total ? lines[static_cast<std::size_t>(i)] : std::string()) + "\r\n";
      std::string got;
      CopyLineRun(reader, first, count, got, "T.TXT");
      ASSERT_EQ(got, want) << "lines " << first << " + " << count << ending;
      EXPECT_EQ(reader.LinesConsumed, first + count);
    }
  }
}

}  // namespace

namespace {

// Reading runs into one vector kept for a pass gives the runs ReadLineRun
// gives, whatever the vector held before: more or fewer strings, longer ones,
// and a run behind the pass or beyond the text's end.
TEST(TextLines, RunsIntoAKeptVectorMatchFreshRuns) {
  TempFolder folder;
  const std::string text = "one\r\ntwo\r\n" + std::string(300, 'x') + "\r\nfour\r\nfive\r\n";
  struct Run {
    int32_t First, Count;
  };
  const Run runs[] = {{0, 2}, {2, 1}, {1, 1}, {3, 4}, {7, 0}, {7, 2}};
  Opened fresh_file(text), kept_file(text);
  TextLineReader fresh, kept;
  StartTextLines(fresh, fresh_file.fd);
  StartTextLines(kept, kept_file.fd);
  std::vector<std::string> lines = {std::string(400, 'q'), "stale", "", "more", "and more"};
  for (const Run& run : runs) {
    const std::vector<std::string> want = ReadLineRun(fresh, run.First, run.Count, "T.TXT");
    ReadLineRunInto(kept, run.First, run.Count, "T.TXT", lines);
    EXPECT_EQ(lines, want) << "run from " << run.First << ", " << run.Count << " lines";
    EXPECT_EQ(kept.LinesConsumed, fresh.LinesConsumed);
  }
}

}  // namespace
