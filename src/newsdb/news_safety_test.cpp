// The database's safety rules under several processes, crashes and full disks.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <map>
#include <set>

#include "newsdb/item_rewrite.h"
#include "newsdb/news_database.h"
#include "newsdb/pack.h"
#include "platform/ending.h"
#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

// Eight processes append 25 items each while a ninth packs again and again,
// swapping in new generations of both files under the appenders' feet.
TEST(NewsSafety, ConcurrentAppendsAndPacksLoseNothing) {
  TempFolder folder;
  OpenNewsDatabase();
  CloseNewsDatabase();
  std::vector<pid_t> children;
  ForkAppendersAndPacker(8, children);
  ExpectEveryChildSucceeded(children);
  EXPECT_TRUE(EveryItemHasItsOwnLines(200));
}

// A run that opened the database before another run packed it: its in-place
// rewrite is refused (the position may hold another item now), its append goes
// into the new files.
TEST(NewsSafety, AWriterFollowsTheGenerationSwappedInByAnotherRun) {
  TempFolder folder;
  WriteDatabase({Item("gone", "01/01/96", 0, true), Item("kept")}, {{"g"}, {"k"}});
  OpenNewsDatabase();
  ASSERT_TRUE(ReadNewsItem(0));
  const pid_t pid = ForkRun({"PACK"}, [] { PackNewsDatabaseOn("01/02/96"); });
  const int status = WaitChild(pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  NewsItem.Title = "stale edit";
  EXPECT_FALSE(RewriteNewsItem());
  EXPECT_EQ(ReadIndex().size(), 1u);
  EXPECT_EQ(ReadIndex()[0].Title, "kept");
  NewsItem = Item("new");
  ASSERT_EQ(AppendNewsItem({"n"}), AppendOutcome::Appended);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"k", "n"}));
  EXPECT_TRUE(RunsAreContiguous());
}

// The old database: every original record (the expired one possibly marked
// deleted by pass 1) and the original text; or the new one, byte for byte.
struct Generations {
  std::string old_index, old_text, new_index, new_text;
};

::testing::AssertionResult OldOrNewWhole(const Generations& g, const std::string& expired_title) {
  // What any run sees: it finishes a committed swap before it opens the files.
  OpenNewsDatabase();
  CloseNewsDatabase();
  const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
  if (index == g.new_index && text == g.new_text) return ::testing::AssertionSuccess() << "new";
  if (text != g.old_text) return ::testing::AssertionFailure() << "text is neither old nor new";
  if (index.size() != g.old_index.size())
    return ::testing::AssertionFailure() << "index is neither old nor new";
  for (std::size_t at = 0; at < index.size(); at += kNewsItemSize) {
    std::string now = index.substr(at, kNewsItemSize), was = g.old_index.substr(at, kNewsItemSize);
    NewsItemBytes b{};
    std::copy(was.begin(), was.end(), b.begin());
    if (DecodeNewsItem(b).Title == expired_title) now[149] = was[149];
    if (now != was) return ::testing::AssertionFailure() << "record " << at / 154 << " changed";
  }
  return ::testing::AssertionSuccess() << "old";
}

// Lines of about 100 characters, so that the text files outgrow the index.
std::vector<std::string> LongLines(const std::string& tag, int count) {
  std::vector<std::string> lines = NumberedLines(tag, count);
  for (std::string& line : lines) line += " " + std::string(90, 'x');
  return lines;
}

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDatabase(
        {Item("a"), Item("expired", "01/01/95", 3), Item("b", "01/01/96", 0, true), Item("c")},
        {LongLines("A", 3), LongLines("E", 2), LongLines("B", 4), LongLines("C", 5)});
    gen_.old_index = ReadBytes("BELLCAST.IDX");
    gen_.old_text = ReadBytes("BELLCAST.DAT");
    const int status = WaitChild(ForkRun({"PACK"}, [] { PackNewsDatabaseOn("01/02/96"); }));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    gen_.new_index = ReadBytes("BELLCAST.IDX");
    gen_.new_text = ReadBytes("BELLCAST.DAT");
    ASSERT_EQ(gen_.new_index.size(), 2 * kNewsItemSize);
    Restore();
  }
  void Restore() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(entry.path());
    WriteBytes("BELLCAST.IDX", gen_.old_index);
    WriteBytes("BELLCAST.DAT", gen_.old_text);
  }
  TempFolder folder_{{"PACK"}};
  Generations gen_;
};

// The pack is killed before each of its durable steps in turn, up to the one
// run that completes; after every kill the database is the old or the new one.
TEST_F(CrashSafety, KilledPackLeavesTheOldOrTheNewDatabase) {
  int kills = 0, old_seen = 0, new_seen = 0;
  for (uint32_t step = 1; step < 200; ++step) {
    Restore();
    const pid_t pid = ForkRun({"PACK"}, [step] {
      NewsDatabase.KillAtStep = step;
      PackNewsDatabaseOn("01/02/96");
    });
    const int status = WaitChild(pid);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const ::testing::AssertionResult whole = OldOrNewWhole(gen_, "expired");
    ASSERT_TRUE(whole) << "killed before step " << step;
    (std::string(whole.message()) == "new" ? new_seen : old_seen)++;
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      break;
    }
    ++kills;
  }
  EXPECT_GT(kills, 10);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 1);  // a kill after the commit is finished by the next run
}

TEST_F(CrashSafety, KilledTextReplacementLeavesTheOldOrTheNewDatabase) {
  // The new generation here is the replacement's, not the pack's.
  Restore();
  const auto replace = [] {
    OpenNewsDatabase();
    std::vector<std::string> loaded;
    LoadItemForEdit(0, loaded);
    NewsItem.Title = "a edited";
    RewriteLoadedItem({"only line"});
  };
  ASSERT_EQ(WaitChild(ForkRun({"EDIT"}, replace)), 0);
  gen_.new_index = ReadBytes("BELLCAST.IDX");
  gen_.new_text = ReadBytes("BELLCAST.DAT");
  ASSERT_NE(gen_.new_text, gen_.old_text);
  int kills = 0;
  for (uint32_t step = 1; step < 200; ++step) {
    Restore();
    const pid_t pid = ForkRun({"EDIT"}, [step, replace] {
      NewsDatabase.KillAtStep = step;
      replace();
    });
    const int status = WaitChild(pid);
    ASSERT_TRUE(OldOrNewWhole(gen_, "")) << "killed before step " << step;
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) break;
    ++kills;
  }
  EXPECT_GT(kills, 5);
}

// A full disk (a file-size limit, writes failing with EFBIG) at many sizes, from
// the marking pass (record 1 ends at byte 308) to the new text file (about 800
// bytes): the run ends with the error number and the database is the old one.
TEST_F(CrashSafety, AFullDiskDuringPackLeavesTheOldDatabase) {
  std::set<int> codes;
  for (rlim_t limit : {0, 1, 100, 200, 307, 400, 600, 790}) {
    Restore();
    const pid_t pid = ForkRun({"PACK"}, [limit] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{limit, limit};
      setrlimit(RLIMIT_FSIZE, &lim);
      PackNewsDatabaseOn("01/02/96");
    });
    const int status = WaitChild(pid);
    ASSERT_TRUE(WIFEXITED(status)) << limit;
    codes.insert(WEXITSTATUS(status));
    const ::testing::AssertionResult whole = OldOrNewWhole(gen_, "expired");
    ASSERT_TRUE(whole) << "limit " << limit;
    EXPECT_EQ(std::string(whole.message()), "old") << "limit " << limit;
  }
  EXPECT_EQ(codes, (std::set<int>{EFBIG}));
}

}  // namespace
