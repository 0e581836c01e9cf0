// The reader's page pause and ";DELAY" lines through the real binary, for a
// remote caller on a pseudo-terminal: a short page length from DOOR.SYS stops
// the text every page, and a ";DELAY" line counts down, then waits for a key.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

constexpr char kPausePrompt[] = "Press any key";

class ReaderPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }

  // Posts one every-time item with ADD from the given text (CR LF lines).
  void Post(const std::string& text, const std::string& pause = "/D:0") {
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, text, {"/T:\"Pages\"", "/E:Y", pause}));
  }

  // READ for Joe (user 2, ANSI) with the given page length, past the pause
  // that follows the large banner.
  RunOptions Read(int page_length) {
    e2e::DoorSysCaller joe;
    joe.Name = "Joe Caller";
    joe.UserNumber = 2;
    joe.PageLength = page_length;
    board_.WriteDoorSys(joe);
    return e2e::CallerRun(board_, {"READ"});
  }

  e2e::TempBoard board_;
};

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Text line " + std::to_string(100 + i) + "\r\n";
  return text;
}

std::string Line(int i) { return "Text line " + std::to_string(100 + i); }

TEST_F(ReaderPagesTest, AShortPageStopsTheTextEveryPage) {
  ASSERT_NO_FATAL_FAILURE(Post(NumberedLines(20)));
  // Page length 12: the built-in header counts 8 lines, so lines 1 to 4 fill
  // the page and the pause comes after line 5; it leaves the count at 2, so the
  // next pause comes after line 16.
  Session run(Read(12));
  ASSERT_TRUE(run.WaitForText(kPausePrompt));  // after the large banner
  ASSERT_TRUE(run.WaitForQuiet());
  ASSERT_EQ(e2e::CountOccurrences(run.Output(), kPausePrompt), 1u) << run.Transcript();
  run.Send(" ");

  struct Page {
    int last_shown;  // the line after which the caller must press a key
  };
  const Page pages[] = {{5}, {16}};
  size_t prompts = 1;
  for (const Page& page : pages) {
    SCOPED_TRACE("page ending at line " + std::to_string(page.last_shown));
    ASSERT_TRUE(run.WaitForText(Line(page.last_shown)));
    ASSERT_TRUE(run.WaitForQuiet());
    ++prompts;
    EXPECT_EQ(e2e::CountOccurrences(run.Output(), kPausePrompt), prompts) << run.Transcript();
    EXPECT_EQ(run.Output().find(Line(page.last_shown + 1)), std::string::npos) << run.Transcript();
    EXPECT_GT(run.Output().rfind(kPausePrompt), run.Output().find(Line(page.last_shown)));
    run.Send(" ");
  }
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  EXPECT_NE(run.Output().find(Line(20)), std::string::npos) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("News reading complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(ReaderPagesTest, ADelayLineCountsDownThenWaitsForAKey) {
  ASSERT_NO_FATAL_FAILURE(Post("Before the delay\r\n;DELAY 3\r\nAfter the delay\r\n"));
  Session run(Read(24));
  ASSERT_TRUE(run.WaitForText(kPausePrompt));  // after the large banner
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Before the delay"));
  ASSERT_TRUE(run.WaitForBytes("Complete."));
  ASSERT_TRUE(run.WaitForQuiet());
  // The countdown ran from 3 down, its line was wiped, and the forced pause
  // waits for the caller.
  const std::string& out = run.Output();
  const size_t countdown = out.find("Reading Pause:");
  ASSERT_NE(countdown, std::string::npos) << run.Transcript();
  for (const char* n : {"3", "2", "1"})
    EXPECT_NE(out.find(n, countdown), std::string::npos) << n << "\n" << run.Transcript();
  EXPECT_EQ(e2e::CountOccurrences(out, kPausePrompt), 2u) << run.Transcript();
  EXPECT_GT(out.rfind(kPausePrompt), out.find("Complete.")) << run.Transcript();
  EXPECT_EQ(out.find("After the delay"), std::string::npos) << run.Transcript();
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("After the delay"));
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  EXPECT_EQ(run.Output().find(";DELAY"), std::string::npos) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("News reading complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(ReaderPagesTest, RShowsTheItemAgainWithoutItsCountdowns) {
  ASSERT_NO_FATAL_FAILURE(Post("Delayed text\r\n;DELAY 2\r\nLast line\r\n", "/D:3"));
  Session run(Read(24));
  ASSERT_TRUE(run.WaitForText(kPausePrompt));  // after the large banner
  run.Send(" ");
  ASSERT_TRUE(run.WaitForBytes("Complete."));
  ASSERT_TRUE(run.WaitForQuiet());
  run.Send(" ");  // the forced pause after the ";DELAY" countdown
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  ASSERT_TRUE(run.WaitForQuiet());
  // The ";DELAY" countdown and the item's reading pause of 3 seconds.
  ASSERT_EQ(e2e::CountOccurrences(run.Output(), "Reading Pause:"), 2u) << run.Transcript();
  ASSERT_EQ(e2e::CountOccurrences(run.Output(), kPausePrompt), 2u) << run.Transcript();
  run.Send("r");
  ASSERT_TRUE(run.WaitForQuiet());
  EXPECT_EQ(e2e::CountOccurrences(run.Output(), "Last line"), 2u) << run.Transcript();
  EXPECT_EQ(e2e::CountOccurrences(run.Output(), "Reading Pause:"), 2u) << run.Transcript();
  EXPECT_EQ(e2e::CountOccurrences(run.Output(), kPausePrompt), 2u) << run.Transcript();
  EXPECT_EQ(e2e::CountOccurrences(run.Output(), "1/1"), 2u) << "two end-of-item prompts";
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("News reading complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
