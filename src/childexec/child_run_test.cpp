// The child-run sequence: the swap method it takes, the swap file held only
// while the child runs, the notice, the running line and the status line.
#include "childexec/child_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "childexec/swap.h"
#include "platform/console.h"
#include "state/news_config.h"
#include "support/child_run_fixture.h"
#include "support/console_text.h"

namespace {

namespace fs = std::filesystem;

class ChildRunTest : public ChildRunFixture {
 protected:
  // A child that notes whether the swap file is there while it runs.
  std::string Child() {
    const std::string path = (root_ / "child.sh").string();
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before it is started. The swap file name is written into the script as text, and both it and
    // "seen" are relative, so the child must start in root_.
    std::ofstream(path) << "#!/bin/sh\n[ -e '" << RunSwapFileName()
                        << "' ] && echo held > seen || echo none > seen\n";
    chmod(path.c_str(), 0755);
    return path;
  }
  // Gives an empty string when the child never ran, since there is then no file to read.
  std::string Seen() {
    std::ifstream in(root_ / "seen");
    std::string word;
    in >> word;
    return word;
  }
};

TEST_F(ChildRunTest, TheSwapMethodComesFromTheConfigurationOrStaysAsLeft) {
  struct Case {
    SwapMethodChoice choice;
    uint8_t config_method;
    uint8_t use_ems_before;
    uint8_t use_ems_after;
  };
  // Each row would fail if the choice were ignored: the FromConfig rows start from the opposite of
  // the expected value, and the AsLeft rows pair a config method with the flag it would not
  // produce.
  const Case cases[] = {
      {SwapMethodChoice::FromConfig, 1, 0, 1},
      {SwapMethodChoice::FromConfig, 2, 1, 0},
      {SwapMethodChoice::AsLeft, 1, 0, 0},
      {SwapMethodChoice::AsLeft, 2, 1, 1},
  };
  for (const Case& c : cases) {
    NewsConfig.SwapMethod = c.config_method;
    SwapControl.UseEms = c.use_ems_before;
    EXPECT_EQ(RunChildProgram({.Program = Child(), .SwapMethod = c.choice}), 0);
    EXPECT_EQ(SwapControl.UseEms, c.use_ems_after);
  }
}

TEST_F(ChildRunTest, TheSwapFileIsHeldWhileTheChildRunsAndTheScreenIsRestored) {
  plat::ConsoleSetAttr(0x07);
  RunChildProgram(
      {.Program = Child(), .RunningLine = "|11 Executing: child", .RunningLineBackground = 1});
  // "held" during the run and no file afterwards together pin the order: PrepareSwap before
  // RunSwapped, ReleaseSwap after it.
  EXPECT_EQ(Seen(), "held");
  EXPECT_FALSE(fs::exists(root_ / RunSwapFileName()));
  EXPECT_EQ(SwapControl.FileAllocated, 0);
  const std::string screen = ConsoleText();
  EXPECT_NE(plat::ConsoleRowText(1).find("Swapping"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" Executing: child"), std::string::npos) << screen;
  EXPECT_NE(plat::ConsoleRowText(plat::kScreenRows).find("BELLCAST"), std::string::npos) << screen;
}

TEST_F(ChildRunTest, TheRunningLineStandsOnTheBackgroundAsked) {
  struct Case {
    int background;
    int shown;  // the notice leaves blue (1) in force
  };
  for (const Case c : {Case{-1, 1}, Case{4, 4}}) {
    // Clears the previous case's marker, which the search below could otherwise find first.
    plat::ConsoleReset();
    RunChildProgram(
        {.Program = Child(), .RunningLine = "|14marker", .RunningLineBackground = c.background});
    bool found = false;
    // The last row is left out because the status line is drawn there.
    for (int row = 1; row < plat::kScreenRows && !found; ++row) {
      const std::size_t at = plat::ConsoleRowText(row).find("marker");
      if (at == std::string::npos) continue;
      found = true;
      // find counts from 0 and console columns from 1, so a marker at offset 0 is read at column
      // 1.
      const plat::ConsoleCell cell = plat::ConsoleCellAt(static_cast<int>(at) + 1, row);
      // The high four bits of the attribute hold the background and the low four the foreground:
      // yellow 14 on blue 1 is 0x1E, on background 4 it is 0x4E.
      EXPECT_EQ(cell.Attr >> 4, c.shown) << c.background;
      EXPECT_EQ(cell.Attr & 0x0F, 14) << c.background;
    }
    EXPECT_TRUE(found) << ConsoleText();
  }
}

TEST_F(ChildRunTest, NoSwapSpaceStartsNothing) {
  fs::create_directory(root_ / RunSwapFileName());  // the swap file cannot be created
  // The 1 is RunSwapped's answer when no space is held; a child that had started would give 0
  // whatever its exit code.
  EXPECT_EQ(RunChildProgram({.Program = Child()}), 1);
  EXPECT_FALSE(fs::exists(root_ / "seen"));
  EXPECT_EQ(SwapControl.FileAllocated, 0);
  EXPECT_TRUE(fs::is_directory(root_ / RunSwapFileName()));
  EXPECT_NE(plat::ConsoleRowText(plat::kScreenRows).find("BELLCAST"), std::string::npos);
}

}  // namespace
