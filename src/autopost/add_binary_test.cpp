// ADD through the real program on a sample board: the exact record under a
// fixed clock, and many runs posting at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

// Runs a program with stdout and stderr sent to /dev/null, in the current
// folder; returns its exit code, or -1 when it did not end within the deadline.
int RunQuietly(const std::vector<std::string>& argv, int seconds = 60) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // faketime's library is preloaded directly: the wrapper names a semaphore
    // after its process number and fails when a killed run left one behind.
    std::size_t first = 0;
    const char* library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (argv.size() > 2 && argv[0] == "faketime" && access(library, R_OK) == 0) {
      setenv("LD_PRELOAD", library, 1);
      setenv("FAKETIME", ("@" + argv[1]).c_str(), 1);
      first = 2;
    }
    std::vector<char*> args;
    for (std::size_t i = first; i < argv.size(); ++i)
      args.push_back(const_cast<char*>(argv[i].c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  const int status = WaitChild(pid, seconds);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AddBinary : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);  // the runs' waits take no time
    // faketime preloads its library; a sanitizer build must let it come first.
    const char* given = getenv("ASAN_OPTIONS");
    std::string options = given ? given : "";
    if (options.find("verify_asan_link_order") == std::string::npos) {
      options += options.empty() ? "verify_asan_link_order=0" : ":verify_asan_link_order=0";
      setenv("ASAN_OPTIONS", options.c_str(), 1);
    }
    ASSERT_EQ(RunQuietly({BELLCAST_MKBOARD, folder_.Path()}), 0);
  }
  TempFolder folder_{{"ADD"}};
};

TEST_F(AddBinary, TheRecordAndLinesUnderAFixedClock) {
  WriteBytes("NEWS.TXT", "Hello world\r\n|11Second\r\n");
  ASSERT_EQ(RunQuietly({"faketime", "1996-01-08 09:05:00", BELLCAST_BINARY, "ADD", "NEWS.TXT",
                        "/T:\"Network", "outage", "tonight\"", "/K:300", "/S:s20", "/E:Y"}),
            0);
  const auto items = ReadIndex();
  ASSERT_EQ(items.size(), 1u);
  NewsItemRecord want;
  want.Title = "Network outage tonight";
  want.Author = items[0].Author;  // the sysop's name from the sample board's user record 1
  want.PostDate = "01/08/96";
  want.PostTime = "09:05";
  want.ReadAcs = "S20";
  want.SpecialAccess = true;
  want.PauseSeconds = 5;
  want.LineCount = want.StoredLines = 2;
  want.Abortable = true;
  want.EveryTime = true;
  want.DeletionDays = 44;
  EXPECT_FALSE(want.Author.empty());
  EXPECT_EQ(EncodeNewsItem(items[0]), EncodeNewsItem(want));
  EXPECT_EQ(ReadBytes("BELLCAST.IDX").size(), kNewsItemSize);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), "Hello world\r\n|11Second\r\n");
}

TEST_F(AddBinary, AMissingFileLeavesTheDatabaseAsItWas) {
  WriteBytes("NEWS.TXT", "x\r\n");
  ASSERT_EQ(RunQuietly({BELLCAST_BINARY, "ADD", "NEWS.TXT"}), 0);
  const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
  ASSERT_EQ(RunQuietly({BELLCAST_BINARY, "ADD", "NOPE.TXT"}), 200);  // nothing posted
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
}

// /Z packs before the mode opens the database: the item posted 01/01/96 for
// seven days is gone on 01/09/96, the marked one too, and the new item follows
// the remaining one from line 0 on.
TEST_F(AddBinary, QuickPackBeforeTheNewItem) {
  WriteDatabase({Item("seven", "01/01/96", 7), Item("kept", "01/01/96", 8),
                 Item("marked", "01/05/96", 0, true)},
                {{"s1"}, {"k1", "k2"}, {"m1"}});
  WriteBytes("NEWS.TXT", "new\r\n");
  ASSERT_EQ(RunQuietly({"faketime", "1996-01-09 12:00:00", BELLCAST_BINARY, "ADD", "NEWS.TXT",
                        "/T:\"new\"", "/Z"}),
            0);
  const auto items = ReadIndex();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Title, "kept");
  EXPECT_EQ(items[1].Title, "new");
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"k1", "k2", "new"}));
  EXPECT_TRUE(RunsAreContiguous());
}

// Eight schedulers post 25 items each at the same time, while a sysop packs.
TEST_F(AddBinary, EightTimesTwentyFiveRunsAtOnceLoseNothing) {
  for (int c = 0; c < 8; ++c)
    for (int i = 0; i < 25; ++i) {
      const std::string title = "P" + std::to_string(c) + "-" + std::to_string(i);
      std::string text;
      for (const std::string& line : TaggedLines(title)) text += line + "\r\n";
      WriteBytes(title + ".TXT", text);
    }
  // A first run creates Bellcast.CFG and the database before the crowd arrives.
  WriteBytes("SEED.TXT", "");
  ASSERT_EQ(RunQuietly({BELLCAST_BINARY, "ADD", "SEED.TXT", "/T:\"seed\""}), 0);
  std::vector<pid_t> schedulers;
  for (int c = 0; c < 8; ++c) {
    const pid_t pid = fork();
    if (pid == 0) {
      for (int i = 0; i < 25; ++i) {
        const std::string title = "P" + std::to_string(c) + "-" + std::to_string(i);
        if (RunQuietly({BELLCAST_BINARY, "ADD", title + ".TXT", "/T:\"" + title + "\""}) != 0)
          _exit(1);
      }
      _exit(0);
    }
    schedulers.push_back(pid);
  }
  // Items marked deleted never exist here, so the packs remove nothing; they
  // swap new files in under the posting runs.
  const pid_t packer = fork();
  if (packer == 0) {
    for (int i = 0; i < 5; ++i)
      if (RunQuietly({BELLCAST_BINARY, "PACK", "/N", "/#:1"}) != 0) _exit(1);
    _exit(0);
  }
  schedulers.push_back(packer);
  for (pid_t pid : schedulers) {
    const int status = WaitChild(pid, 240);
    ASSERT_TRUE(status >= 0 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(std::filesystem::exists("BELLTMP.DAT"));  // the packs ran
  // The seed item has no lines and a title of its own; drop it from the check.
  auto items = ReadIndex();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].Title, "seed");
  EXPECT_EQ(items[0].StoredLines, 0);
  std::string rest = ReadBytes("BELLCAST.IDX").substr(kNewsItemSize);
  WriteBytes("BELLCAST.IDX", rest);
  EXPECT_TRUE(EveryItemHasItsOwnLines(200));
}

}  // namespace
