#include "platform/child_stderr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A child's stderr cut into the lines the log gets, fed in the pieces given.
TEST(ChildStderrLines, WholeLinesWithProgressAsItsLastState) {
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
    std::string partial;  // left for the next piece
  };
  const std::vector<Case> cases = {
      {"plain lines",
       {"Sending: A.ZIP\nTransfer complete\n"},
       {"Sending: A.ZIP", "Transfer complete"},
       ""},
      {"a line in two pieces", {"Send", "ing\n"}, {"Sending"}, ""},
      {"CR LF ends a line", {"one\r\ntwo\r\n"}, {"one", "two"}, ""},
      {"CR progress keeps the last state",
       {"\rBytes Sent:   1024/   5000  \rBytes Sent:   5000   BPS:61      \n"},
       {"Bytes Sent:   5000   BPS:61"},
       ""},
      {"empty and blank lines are dropped", {"\n  \n\r\n\r   \ndone\n"}, {"done"}, ""},
      {"no line end yet", {"Sending: A.ZIP\nBytes"}, {"Sending: A.ZIP"}, "Bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string partial;
    std::vector<std::string> lines;
    for (const std::string& piece : c.pieces) plat::TakeChildStderrLines(partial, piece, lines);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(partial, c.partial);
  }
}

// Progress that never ends its line keeps only its latest state in memory; a
// long line without any CR goes out in parts.
TEST(ChildStderrLines, AnEndlessLineCannotGrowWithoutBound) {
  std::string partial;
  std::vector<std::string> lines;
  for (int i = 0; i < 5000; ++i)
    plat::TakeChildStderrLines(partial, "\rBytes Sent: " + std::to_string(i) + "  ", lines);
  EXPECT_TRUE(lines.empty());
  EXPECT_LE(partial.size(), 4200u);
  plat::TakeChildStderrLines(partial, "\n", lines);
  EXPECT_EQ(lines, std::vector<std::string>{"Bytes Sent: 4999"});

  lines.clear();
  partial.clear();
  plat::TakeChildStderrLines(partial, std::string(10000, 'x'), lines);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string(10000, 'x'));
  EXPECT_EQ(partial, "");
}

}  // namespace
