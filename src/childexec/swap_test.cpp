/*
 * Exercises the life of the swap file and the runs it permits: preparing creates the file and
 * marks it held, a run is refused until then, and releasing removes it. The state lives in the
 * global SwapControl, so the fixture resets it after each test. Relative names such as
 * Bellcast.TMP land in a temporary folder, where the tests look for what the code and its child
 * programs made.
 */
#include "childexec/swap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/console.h"
#include "platform/system_info.h"
#include "startup/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class SwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    plat::ConsoleReset();
  }
  void TearDown() override { ResetSwapControl(); }
  // Members are destroyed in reverse order, so temp_ must stay declared before inside_: the folder
  // then outlives its use as the current one.
  TempFolder temp_{"bellcast-swap"};
  InFolder inside_{temp_.Path()};
  const fs::path& folder_ = temp_.Path();
};

TEST_F(SwapTest, SwapFileIsCreatedAndRemoved) {
  // Whatever the allocator, there is a size to report, or no swap would ever be prepared.
  EXPECT_GT(plat::HeapBytesInUse(), 0);
  ASSERT_TRUE(PrepareSwap(4096, "Bellcast.TMP"));
  EXPECT_EQ(SwapControl.FileAllocated, 1);
  EXPECT_EQ(SwapControl.EmsAllocated, 0);
  EXPECT_TRUE(fs::exists(folder_ / "Bellcast.TMP"));
  // A second preparation while the file is held changes nothing.
  EXPECT_FALSE(PrepareSwap(4096, "Other.TMP"));
  EXPECT_FALSE(fs::exists(folder_ / "Other.TMP"));
  ReleaseSwap();
  EXPECT_EQ(SwapControl.FileAllocated, 0);
  EXPECT_FALSE(fs::exists(folder_ / "Bellcast.TMP"));
}

TEST_F(SwapTest, NothingIsPreparedForAnEmptyRegionOrName) {
  EXPECT_FALSE(PrepareSwap(0, "Bellcast.TMP"));
  EXPECT_FALSE(PrepareSwap(100, ""));
  EXPECT_FALSE(fs::exists(folder_ / "Bellcast.TMP"));
}

TEST_F(SwapTest, NoRoomOnTheDiskIsRefused) {
  // /proc reports no free blocks at all.
  EXPECT_FALSE(PrepareSwap(4096, "/proc/Bellcast.TMP"));
  EXPECT_EQ(SwapControl.FileAllocated, 0);
}

TEST_F(SwapTest, RunSwappedResults) {
  EXPECT_EQ(RunSwapped("/bin/true", ""), 1) << "nothing runs without swap space";
  // One reservation serves all the runs below; a failed start does not give it up, or the next run
  // would return 1.
  ASSERT_TRUE(PrepareSwap(4096, "Bellcast.TMP"));
  EXPECT_EQ(RunSwapped("/no/such/program", "x"), 2);
  EXPECT_EQ(RunSwapped("no-such-program-anywhere", "x"), 2) << "a bare name is looked up in PATH";
  EXPECT_EQ(RunSwapped("/bin/false", ""), 0) << "the child's own exit code is not looked at";
  // The tail is split at blanks and never reaches a shell: ";" is an argument.
  EXPECT_EQ(RunSwapped("/bin/touch", "made ; $(touch injected)"), 0);
  EXPECT_TRUE(fs::exists(folder_ / "made"));
  EXPECT_TRUE(fs::exists(folder_ / ";"));
  EXPECT_TRUE(fs::exists(folder_ / "$(touch"));
  // touch gets four arguments, the last being "injected)" with its parenthesis, so a file named
  // plain "injected" could only come from a shell.
  EXPECT_FALSE(fs::exists(folder_ / "injected"));
}

TEST_F(SwapTest, SwapNoticeNamesTheBytesAndTheDisk) {
  ASSERT_TRUE(PrepareSwap(12345, "Bellcast.TMP"));
  ShowSwapMessage();
  const std::string row = plat::ConsoleRowText(1);
  EXPECT_NE(row.find("Swapping 12345 bytes to Disk"), std::string::npos) << row;
  // The high four bits of the attribute are the background, where 1 is blue.
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Attr >> 4, 1) << "the notice row is blue";
}

}  // namespace
