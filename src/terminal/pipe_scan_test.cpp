/*
 * Checks how the scanner splits text into runs, with no console or kit involved. Runs drains a
 * scanner into short tagged strings, so a whole split compares as one list; the later tests step
 * through a scanner directly to see its centring flag and run offsets.
 */
#include "terminal/pipe_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The runs of a text, one per entry: "T:text", "C:value", "S:value", "P".
std::vector<std::string> Runs(std::string_view text, PipeScanOptions options = {}) {
  PipeScanner scan = StartPipeScan(text, options);
  std::vector<std::string> out;
  PipeRun run;
  while (NextPipeRun(scan, run)) {
    switch (run.Kind) {
      case PipeRunKind::Text:
        out.push_back("T:" + std::string(run.Text));
        break;
      case PipeRunKind::Colour:
        out.push_back("C:" + std::to_string(run.Value));
        break;
      case PipeRunKind::SchemeColour:
        out.push_back("S:" + std::to_string(run.Value));
        break;
      case PipeRunKind::Pause:
        out.push_back("P");
        break;
    }
  }
  return out;
}

using V = std::vector<std::string>;

TEST(PipeScan, CodesAndTextTable) {
  struct Case {
    const char* text;
    PipeScanOptions options;
    V runs;
  };
  // Only the highest colour differs from the defaults here; file mode keeps 24 and adds the caret
  // and %PA codes.
  const PipeScanOptions local{.HighestColour = 23};
  const PipeScanOptions file{.FileCodes = true};
  // A dropped caret still ends the text before it: in ^1x^y^ the x and y come out as two runs, not
  // one.
  const Case cases[] = {
      {"plain", {}, {"T:plain"}},
      {"|07a|15b", {}, {"C:7", "T:a", "C:15", "T:b"}},
      {"|16|23|24", {}, {"C:16", "C:23", "C:24"}},
      {"|24x", local, {"T:|24x"}},     // 24 is the caller's only
      {"|25|3|0", {}, {"T:|25|3|0"}},  // out of range, a wrong first digit, too short
      {"|1", {}, {"T:|1"}},
      {"a|", {}, {"T:a|"}},
      {"^1x^", {}, {"T:^1x^"}},                 // carets are text outside file mode
      {"^1x^y^", file, {"S:1", "T:x", "T:y"}},  // a caret without a digit is dropped
      {"a%PAb%pa", file, {"T:a", "P", "T:b%pa"}},
      {"a%PAb", {}, {"T:a%PAb"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(c.text, c.options), c.runs) << c.text;
}

// The prefix is stripped before scanning, so it never appears as a run. Later in a text it is
// ordinary, since C is not a valid first digit.
TEST(PipeScan, CentringIsTakenOnlyAtTheStart) {
  PipeScanner scan = StartPipeScan("|CL|15Title");
  EXPECT_TRUE(scan.Centred);
  EXPECT_EQ(scan.Text, "|15Title");
  EXPECT_EQ(Runs("|CL|15Title"), (V{"C:15", "T:Title"}));
  EXPECT_FALSE(StartPipeScan("x|CL").Centred);
  EXPECT_EQ(Runs("x|CL"), (V{"T:x|CL"}));
}

// Offsets count code characters too: ab takes 0-1, |07 takes 2-4, and cd starts at 5.
TEST(PipeScan, RunsKnowWhereTheyStand) {
  PipeScanner scan = StartPipeScan("ab|07cd");
  PipeRun run;
  ASSERT_TRUE(NextPipeRun(scan, run));
  EXPECT_EQ(run.Offset, 0u);
  ASSERT_TRUE(NextPipeRun(scan, run));
  EXPECT_EQ(run.Offset, 2u);
  EXPECT_EQ(run.Text, "|07");
  ASSERT_TRUE(NextPipeRun(scan, run));
  EXPECT_EQ(run.Offset, 5u);
  EXPECT_FALSE(NextPipeRun(scan, run));
}

}  // namespace
