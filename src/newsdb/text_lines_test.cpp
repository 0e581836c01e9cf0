#include "newsdb/text_lines.h"

#include <gtest/gtest.h>

#include "newsdb/news_test_folder.h"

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

}  // namespace
