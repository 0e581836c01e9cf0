// Scratch files that belong to one database and one run, the commit note that
// may name only the database's own files, and damaged databases: writers
// refuse them, PACK rebuilds them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include "childexec/swap.h"
#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "newsdb/pack.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "session/pack_mode.h"
#include "state/record_io.h"
#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;
namespace fs = std::filesystem;

// Waits until the child has stopped itself (the hold at the swap-in); false
// when it ended or the deadline passed.
bool WaitStopped(pid_t pid, int seconds = 60) {
  for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 5) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (got == pid) return WIFSTOPPED(status);
    if (got < 0) return false;
    usleep(5000);
  }
  return false;
}

// A pack of `base` in a child, held just before it commits its swap.
pid_t HeldPack(const std::string& base) {
  const pid_t pid = ForkRun({"PACK", "/L:" + base}, [] {
    NewsDatabase.HoldAtSwap = true;
    PackNewsDatabaseOn("01/02/96");
  });
  return pid;
}

// Items whose text is TaggedLines(title), with every third one deleted.
std::vector<std::string> WriteTaggedDatabase(const std::string& base, const std::string& tag,
                                             int count) {
  std::vector<NewsItemRecord> items;
  std::vector<std::vector<std::string>> texts;
  std::vector<std::string> kept;
  for (int i = 0; i < count; ++i) {
    const std::string title = tag + std::to_string(i);
    items.push_back(Item(title, "01/01/96", 0, i % 3 == 1));
    texts.push_back(TaggedLines(title));
    if (i % 3 != 1) kept.push_back(title);
  }
  WriteDatabase(items, texts, base);
  return kept;
}

// Every item of `base` has its own text, the titles are `titles`, the runs are
// contiguous.
::testing::AssertionResult TextsMatchTitles(const std::string& base,
                                            const std::vector<std::string>& titles) {
  const auto items = ReadIndex(base + ".IDX");
  const auto lines = ReadLines(base + ".DAT");
  std::vector<std::string> got;
  for (const auto& item : items) {
    got.push_back(item.Title);
    const std::vector<std::string> want = TaggedLines(item.Title);
    if (item.StoredLines != want.size())
      return ::testing::AssertionFailure()
             << base << ": " << item.Title << " has " << int(item.StoredLines) << " lines";
    for (std::size_t i = 0; i < want.size(); ++i)
      if (item.FirstLine + i >= lines.size() || lines[item.FirstLine + i] != want[i])
        return ::testing::AssertionFailure() << base << ": " << item.Title << " line " << i;
  }
  if (got != titles) return ::testing::AssertionFailure() << base << ": other titles";
  return RunsAreContiguous(base);
}

std::vector<std::string> FolderNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScratchNames, BelongToOneDatabaseAndOneRun) {
  TempFolder folder({"PACK", "/L:news2"});
  const std::string pid = std::to_string(getpid());
  EXPECT_EQ(DatabaseBaseName(), "NEWS2");
  EXPECT_EQ(ScratchPath("IDX"), folder.Path() + "/NEWS2.IDX." + pid + ".TMP");
  EXPECT_EQ(ScratchPath("DAT"), folder.Path() + "/NEWS2.DAT." + pid + ".TMP");
  struct Case {
    const char* name;
    bool ours;
  };
  const Case cases[] = {
      {"NEWS2.IDX.123.TMP", true},   {"NEWS2.IDX.TMP", false},     {"news2.IDX.123.TMP", false},
      {"NEWS2.DAT.123.TMP", false},  {"NEWS1.IDX.123.TMP", false}, {"NEWS2.IDX.12a.TMP", false},
      {"NEWS2.IDX.123.TMP.", false}, {"BELLCAST.TMP", false},      {"NEWS2.IDX", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsScratchNameOf(c.name, "IDX"), c.ours) << c.name;
  // The transfer program's swap file is this run's own, never one of another case.
  EXPECT_EQ(RunSwapFileName(), plat::CurrentFolder() + "Bellcast." + pid + ".TMP");
}

// Leftovers of killed runs are removed by the next writer under the lock; other
// files, other databases' scratch files included, stay.
TEST(ScratchNames, TheNextWriterRemovesLeftoversOfItsOwnDatabase) {
  TempFolder folder({"PACK"});
  WriteDatabase({Item("a")}, {{"a1"}});
  for (const char* name : {"BELLCAST.IDX.99999.TMP", "BELLCAST.DAT.12.TMP", "BELLCAST.SWP.5.TMP",
                           "NEWS2.IDX.7.TMP", "BELLCAST.IDX.x.TMP", "Bellcast.TMP", "BCAST.1"})
    WriteBytes(name, "left");
  ASSERT_EQ(PackNewsDatabaseOn("01/02/96"), PackOutcome::Packed);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{
                               "BCAST.1", "BELLCAST.DAT", "BELLCAST.IDX", "BELLCAST.IDX.x.TMP",
                               "BELLCAST.LCK", "BELLTMP.DAT", "Bellcast.TMP", "NEWS2.IDX.7.TMP"}));
  EXPECT_EQ(ReadBytes("Bellcast.TMP"), "left");
}

// BELLTMP.DAT is created empty when missing and never truncated: it may be the
// text file of a database named BELLTMP.
TEST(ScratchNames, BelltmpDatIsNeverTruncated) {
  TempFolder folder({"PACK"});
  WriteDatabase({Item("a")}, {{"a1"}});
  WriteBytes("BELLTMP.DAT", "x1\r\n");
  ASSERT_EQ(PackNewsDatabaseOn("01/02/96"), PackOutcome::Packed);
  EXPECT_EQ(ReadBytes("BELLTMP.DAT"), "x1\r\n");
}

// A caller's download (its swap file made and removed, under this run's name
// and under the old shared name) while a pack is held at its swap-in: the pack
// then swaps in its own new index and text file, every item's text its own.
TEST(ScratchCollisions, ADownloadRacingAPackLeavesEveryItemItsText) {
  TempFolder folder({"PACK"});
  const std::vector<std::string> kept = WriteTaggedDatabase("BELLCAST", "T", 12);
  const pid_t pack = HeldPack("BELLCAST");
  ASSERT_TRUE(WaitStopped(pack));
  for (const std::string& name : {RunSwapFileName(), std::string("Bellcast.TMP")}) {
    ASSERT_TRUE(PrepareSwap(4096, name)) << name;
    ReleaseSwap();
    EXPECT_FALSE(fs::exists(name));
  }
  kill(pack, SIGCONT);
  const int status = WaitChild(pack);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(TextsMatchTitles("BELLCAST", kept));
}

// Two bases of one folder packed at once (both runs on node 1): each keeps its
// own items and texts.
TEST(ScratchCollisions, TwoBasesPackedAtOnceKeepTheirOwnItems) {
  TempFolder folder({"PACK"});
  const std::vector<std::string> kept1 = WriteTaggedDatabase("NEWS1", "A", 10);
  const std::vector<std::string> kept2 = WriteTaggedDatabase("NEWS2", "B", 14);
  const pid_t first = HeldPack("NEWS1");
  ASSERT_TRUE(WaitStopped(first));
  const pid_t second = HeldPack("NEWS2");
  ASSERT_TRUE(WaitStopped(second));
  kill(second, SIGCONT);
  kill(first, SIGCONT);
  for (pid_t pid : {first, second}) {
    const int status = WaitChild(pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_TRUE(TextsMatchTitles("NEWS1", kept1));
  EXPECT_TRUE(TextsMatchTitles("NEWS2", kept2));
}

// The commit note is carried out only when every move is from one of the
// database's scratch files to its own index or text file in its own folder.
TEST(SwapNote, NamesOnlyTheDatabasesOwnFiles) {
  struct Case {
    const char* from;  // relative names are made absolute in the test folder
    const char* to;
    bool carried_out;
  };
  const Case cases[] = {
      {"BELLCAST.IDX.77.TMP", "BELLCAST.IDX", true},
      {"BELLCAST.DAT.77.TMP", "Bellcast.dat", true},
      {"BELLCAST.IDX.77.TMP", "BELLCAST.DAT", false},  // a scratch index over the text
      {"victim", "BELLCAST.IDX", false},
      {"BELLCAST.IDX.77.TMP", "victim", false},
      {"NEWS2.IDX.77.TMP", "NEWS2.IDX", false},  // another database's files
      {"BELLCAST.IDX.77.TMP", "sub/BELLCAST.IDX", false},
      {"/etc/hostname", "BELLCAST.IDX", false},
  };
  for (const Case& c : cases) {
    TempFolder folder({"READ"});
    fs::create_directory("sub");
    WriteDatabase({Item("a")}, {{"a1"}});
    const std::string index = ReadBytes("BELLCAST.IDX");
    const auto abs = [&](const std::string& name) {
      return name[0] == '/' ? name : folder.Path() + "/" + name;
    };
    if (std::string(c.from)[0] != '/') WriteBytes(c.from, "new");
    const std::string note = abs(c.from) + "\n" + abs(c.to) + "\nEND\n";
    WriteBytes("BELLCAST.SWP", note);
    const pid_t pid = ForkRun({"READ"}, [] { OpenNewsDatabase(); });
    const int status = WaitChild(pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.from;
    if (c.carried_out) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << c.from;
      EXPECT_FALSE(fs::exists("BELLCAST.SWP")) << c.from;
      EXPECT_FALSE(fs::exists(c.from)) << c.from;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), EPERM) << c.from << " -> " << c.to;
      EXPECT_EQ(ReadBytes("BELLCAST.SWP"), note) << "the note is left for the sysop";
      if (std::string(c.from)[0] != '/') {
        EXPECT_EQ(ReadBytes(c.from), "new") << "nothing renamed";
      }
      EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
      EXPECT_EQ(ReadBytes("BELLCAST.DAT"), "a1\r\n");
      EXPECT_FALSE(fs::exists("sub/BELLCAST.IDX")) << "nothing renamed";
      if (std::string(c.to) == "victim") {
        EXPECT_FALSE(fs::exists("victim")) << "nothing renamed";
      }
    }
  }
}

// Writes an index whose records claim the given runs (first line, count) over a
// text file of `text_lines` lines "L<n>".
void WriteRuns(const std::vector<std::pair<int, int>>& runs, int text_lines) {
  std::string index, text;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    NewsItemRecord item = Item("item" + std::to_string(k));
    item.FirstLine = static_cast<uint16_t>(runs[k].first);
    item.StoredLines = item.LineCount = static_cast<uint8_t>(runs[k].second);
    const NewsItemBytes b = EncodeNewsItem(item);
    index.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  for (int i = 0; i < text_lines; ++i) text += "L" + std::to_string(i) + "\r\n";
  WriteBytes("BELLCAST.IDX", index);
  WriteBytes("BELLCAST.DAT", text);
}

const std::vector<std::vector<std::pair<int, int>>> kDamagedRuns = {
    {{0, 2}, {1, 2}},  // overlapping
    {{3, 2}, {0, 3}},  // out of order
    {{0, 2}, {4, 1}},  // a gap
    {{1, 2}},          // not from line 0
    {{0, 2}, {2, 4}},  // more lines claimed than the text file has
};

// An append writes nothing on a damaged database and says so. (The item
// editor's save rebuilds such a database by each item's own run instead, as
// PACK does; see item_rewrite_test.cpp.)
TEST(DamagedDatabase, AppendRefusesAndWritesNothing) {
  for (const auto& runs : kDamagedRuns) {
    TempFolder folder({"ADD"});
    WriteRuns(runs, 5);
    const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
    OpenNewsDatabase();
    NewsItem = Item("new");
    EXPECT_EQ(AppendNewsItem({"n1"}), AppendOutcome::Damaged) << "runs " << runs.size();
    EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
    EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
    EXPECT_EQ(FolderNames(),
              (std::vector<std::string>{"BELLCAST.DAT", "BELLCAST.IDX", "BELLCAST.LCK"}));
  }
}

// PACK rebuilds a damaged database by each item's own first line and count.
TEST(DamagedDatabase, PackRebuildsByEachItemsOwnRun) {
  for (const auto& runs : kDamagedRuns) {
    TempFolder folder({"PACK"});
    WriteRuns(runs, 5);
    ASSERT_EQ(PackNewsDatabaseOn("01/02/96"), PackOutcome::Packed);
    EXPECT_TRUE(RunsAreContiguous());
    const auto items = ReadIndex();
    const auto lines = ReadLines();
    ASSERT_EQ(items.size(), runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
      for (int i = 0; i < runs[k].second; ++i) {
        const int old_line = runs[k].first + i;
        const std::string want = old_line < 5 ? "L" + std::to_string(old_line) : "";
        EXPECT_EQ(lines[items[k].FirstLine + static_cast<std::size_t>(i)], want)
            << "item " << k << " line " << i;
      }
    }
    // Sound again: an append goes through.
    ResetNewsDatabase();
    OpenNewsDatabase();
    NewsItem = Item("after");
    EXPECT_EQ(AppendNewsItem({"a1"}), AppendOutcome::Appended);
    EXPECT_TRUE(RunsAreContiguous());
  }
}

// A damaged index whose items, laid end to end, would pass line 65535 (400
// items all claiming the same 200 lines): PACK refuses to rebuild, and with
// nothing expired the files stay as they were.
TEST(DamagedDatabase, PackRefusesARebuildPastLine65535) {
  TempFolder folder({"PACK"});
  WriteRuns(std::vector<std::pair<int, int>>(400, {0, 200}), 200);
  const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
  ASSERT_EQ(PackOnScreen("01/02/96"), PackOutcome::TooLong);
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
  EXPECT_NE(ConsoleText().find("it was not rebuilt"), std::string::npos) << ConsoleText();
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"BELLCAST.DAT", "BELLCAST.IDX", "BELLCAST.LCK",
                                                     "BELLTMP.DAT"}));
}

// The repair of an interrupted append cuts only the lines past the last run
// that no record claims (the text of the append that did not finish).
TEST(DamagedDatabase, AppendRepairCutsOnlyUnclaimedLines) {
  TempFolder folder({"ADD"});
  WriteDatabase({Item("a"), Item("b")}, {{"a1", "a2"}, {"b1"}});
  WriteBytes("BELLCAST.DAT", ReadBytes("BELLCAST.DAT") + "torn1\r\ntorn2\r\ntor");
  OpenNewsDatabase();
  NewsItem = Item("c");
  ASSERT_EQ(AppendNewsItem({"c1"}), AppendOutcome::Appended);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
  EXPECT_TRUE(RunsAreContiguous());
}

}  // namespace

namespace {

// Bytes copied through the rebuild in blocks come out whole, across several
// blocks, and a last line without its line end gets one.
TEST(Rebuild, CopiedBytesComeOutWhole) {
  for (const bool cut_last_end : {false, true}) {
    TempFolder folder({"PACK"});
    std::vector<NewsItemRecord> items;
    std::vector<std::vector<std::string>> texts;
    for (int k = 0; k < 3; ++k) {
      items.push_back(Item("item" + std::to_string(k)));
      texts.emplace_back(200, std::string(250, static_cast<char>('a' + k)));
    }
    WriteDatabase(items, texts);
    const std::string index = ReadBytes("BELLCAST.IDX");
    const std::string whole = ReadBytes("BELLCAST.DAT");
    if (cut_last_end) WriteBytes("BELLCAST.DAT", whole.substr(0, whole.size() - 2));
    const std::string text = ReadBytes("BELLCAST.DAT");
    NewsLockHold exclusive(true);
    NewsRebuildRecord rebuild;
    BeginRebuild(rebuild);
    const int fd = open("BELLCAST.DAT", O_RDONLY);
    ASSERT_GE(fd, 0);
    RebuildCopyBytes(rebuild, fd, 0, static_cast<int64_t>(text.size()), 600);
    close(fd);
    for (std::size_t at = 0; at < index.size(); at += kNewsItemSize)
      RebuildAddRecord(rebuild, reinterpret_cast<const uint8_t*>(index.data() + at));
    EXPECT_EQ(rebuild.Lines, 600);
    CommitRebuild(rebuild);
    EXPECT_EQ(ReadBytes("BELLCAST.DAT"), whole) << cut_last_end;
    EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
    EXPECT_TRUE(RunsAreContiguous());
  }
}

}  // namespace
