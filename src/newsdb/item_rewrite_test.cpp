// Replacing an item's text: the layout of the rebuilt files, the refusals when
// another run got there first, and the rebuild under kills, a full disk and
// other nodes writing at the same time.
#include "newsdb/item_rewrite.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "newsdb/news_database.h"
#include "newsdb/news_swap.h"
#include "newsdb/pack.h"
#include "state/record_io.h"
#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Loads item `position` (from 0), renames it and replaces its text.
ItemRewrite EditItem(int32_t position, const std::vector<std::string>& lines,
                     const std::string& title = "edited") {
  std::vector<std::string> loaded;
  if (!LoadItemForEdit(position, loaded)) return ItemRewrite::Changed;
  NewsItem.Title = title;
  return RewriteLoadedItem(lines);
}

// The files of the folder other than the database's own (rebuild leftovers).
std::vector<std::string> StrayFiles() {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name != "BELLCAST.IDX" && name != "BELLCAST.DAT" && name != "BELLCAST.LCK" &&
        name != "BELLTMP.DAT")  // the pack leaves this one, empty, by design
      stray.push_back(name);
  }
  return stray;
}

// Items of 4, 5 and 6 lines at lines 0, 4 and 9, edited to other lengths.
TEST(ItemRewrite, TheEditedItemGetsItsNewLinesAndTheLaterItemsMove) {
  struct Case {
    int32_t position;
    int new_lines;
    std::vector<uint16_t> first_lines;
  };
  const Case cases[] = {
      {1, 2, {0, 4, 6}},   // the middle item shrinks: 4 + 2 + 6 = 12 lines
      {1, 9, {0, 4, 13}},  // it grows
      {0, 0, {0, 0, 5}},   // the first item loses every line
      {2, 1, {0, 4, 9}},   // the last item: nothing else moves
      {2, 200, {0, 4, 9}},
  };
  for (const Case& c : cases) {
    TempFolder folder({"EDIT"});
    const std::vector<std::vector<std::string>> texts = {
        NumberedLines("A", 4), NumberedLines("B", 5), NumberedLines("C", 6)};
    WriteDatabase({Item("a"), Item("b"), Item("c")}, texts);
    OpenNewsDatabase();
    std::vector<std::string> loaded;
    ASSERT_TRUE(LoadItemForEdit(c.position, loaded));
    EXPECT_EQ(loaded, texts[static_cast<std::size_t>(c.position)]);
    NewsItem.Title = "edited";
    const std::vector<std::string> lines = NumberedLines("N", c.new_lines);
    ASSERT_EQ(RewriteLoadedItem(lines), ItemRewrite::Stored) << c.position;
    EXPECT_EQ(NewsItem.StoredLines, c.new_lines);
    EXPECT_EQ(NewsDatabase.Position, c.position + 1);

    const auto items = ReadIndex();
    ASSERT_EQ(items.size(), 3u);
    std::vector<std::vector<std::string>> want = texts;
    want[static_cast<std::size_t>(c.position)] = lines;
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(items[k].FirstLine, c.first_lines[k]) << c.position << " record " << k;
      EXPECT_EQ(items[k].Title,
                static_cast<int32_t>(k) == c.position ? "edited" : std::string(1, 'a' + k));
    }
    EXPECT_EQ(ReadLines(), Concat({want[0], want[1], want[2]}));
    EXPECT_TRUE(RunsAreContiguous());
    EXPECT_TRUE(StrayFiles().empty());
    // The run reads on in the new generation.
    StartNewsTextPass();
    ASSERT_TRUE(ReadNewsItem(2));
    EXPECT_EQ(LoadNewsItemLines(), want[2]);
  }
}

// The text around the edited item is copied as it is stored, including a last
// line without its line end (which gets one) and lines left behind an
// interrupted append (which are dropped).
TEST(ItemRewrite, TheTextAroundTheItemIsKeptAsStored) {
  TempFolder folder({"EDIT"});
  WriteDatabase({Item("a"), Item("b"), Item("c")}, {{"a1"}, {"b1"}, {"c1", "c2"}});
  WriteBytes("BELLCAST.DAT", "a1\r\nb1\r\nc1\r\nc2");
  OpenNewsDatabase();
  ASSERT_EQ(EditItem(1, {"B1", "B2"}), ItemRewrite::Stored);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), "a1\r\nB1\r\nB2\r\nc1\r\nc2\r\n");

  WriteBytes("BELLCAST.DAT", ReadBytes("BELLCAST.DAT") + "orphan\r\n");
  OpenNewsDatabase();
  ASSERT_EQ(EditItem(0, {}), ItemRewrite::Stored);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), "B1\r\nB2\r\nc1\r\nc2\r\n");
  EXPECT_TRUE(RunsAreContiguous());
}

// A database of 900 items (the index fills more than two read blocks, the
// text more than five) whose lines are stored in every way the file may hold them:
// lines ending in LF alone, lines longer than 255 characters, one line longer
// than a whole read block, items without lines, the last line without its line
// end and lines left behind the last run. The save keeps the text around the
// item byte for byte; when the text file ends before the runs do, every item's
// lines are copied one by one instead (mended, the missing ones empty).
TEST(ItemRewrite, ALargeDatabaseIsCopiedByteForByteAcrossReadBlocks) {
  constexpr int kItems = 900;
  struct Line {
    std::string text;
    bool lf_only;
  };
  std::vector<std::vector<Line>> stored(kItems);
  for (int i = 0; i < kItems; ++i) {
    const int count = i % 50 == 7 ? 0 : 1 + (i * 5) % 9;
    for (int j = 0; j < count; ++j) {
      std::string text = "|11Item " + std::to_string(i) + " line " + std::to_string(j) +
                         ", a line of the news of about sixty characters.";
      if ((i + j) % 97 == 0) text += std::string(300, 'x');
      if (i == 123 && j == 1) text = std::string(70000, 'y');
      stored[static_cast<std::size_t>(i)].push_back({text, (i * 7 + j) % 11 == 0});
    }
  }
  ASSERT_FALSE(stored.back().back().lf_only);  // the line Unterminated cuts ends in CR LF
  const auto raw = [&](int i) {
    std::string out;
    for (const Line& l : stored[static_cast<std::size_t>(i)])
      out += l.text + (l.lf_only ? "\n" : "\r\n");
    return out;
  };
  const auto mended = [&](int i, bool present) {
    std::string out;
    for (const Line& l : stored[static_cast<std::size_t>(i)])
      out += (present ? l.text.substr(0, 255) : "") + "\r\n";
    return out;
  };
  struct Case {
    const char* what;
    int32_t position;
    int new_lines;
    enum { Unterminated, Orphan, Short } end;  // how the text file ends: its last line
    // without a line end, a line behind the last run, or the last two items'
    // lines missing
  };
  const Case cases[] = {
      {"the middle item", 450, 3, Case::Orphan},
      {"the item with the longest line", 123, 200, Case::Unterminated},
      {"the first item, emptied", 0, 0, Case::Unterminated},
      {"the last item", kItems - 1, 2, Case::Unterminated},
      {"the last item, an orphan behind it", kItems - 1, 2, Case::Orphan},
      {"the middle item, the text file short", 450, 3, Case::Short},
  };
  for (const Case& c : cases) {
    TempFolder folder({"EDIT"});
    std::vector<NewsItemRecord> items;
    std::vector<std::vector<std::string>> counts;
    for (int i = 0; i < kItems; ++i) {
      items.push_back(Item("t" + std::to_string(i)));
      counts.emplace_back(stored[static_cast<std::size_t>(i)].size(), "");
    }
    WriteDatabase(items, counts);
    std::string text;
    for (int i = 0; i < (c.end == Case::Short ? kItems - 2 : kItems); ++i) text += raw(i);
    if (c.end == Case::Unterminated) text.resize(text.size() - 2);  // its CR LF
    if (c.end == Case::Orphan) text += "an orphan line\r\n";
    WriteBytes("BELLCAST.DAT", text);
    ASSERT_GT(text.size(), 5 * kRebuildBlock);
    ASSERT_GT(ReadBytes("BELLCAST.IDX").size(), 2 * kRebuildBlock);

    OpenNewsDatabase();
    const std::vector<std::string> lines = NumberedLines("N", c.new_lines);
    ASSERT_EQ(EditItem(c.position, lines), ItemRewrite::Stored) << c.what;

    std::string want;
    for (int i = 0; i < kItems; ++i) {
      if (i == c.position)
        want += JoinTextLines(lines);
      else if (c.end == Case::Short)
        want += mended(i, i < kItems - 2);
      else
        want += raw(i);
    }
    // A last line stored without its line end gets CR LF, as it had: want is
    // the same for Unterminated as for Orphan.
    EXPECT_TRUE(ReadBytes("BELLCAST.DAT") == want) << c.what;
    const auto index = ReadIndex();
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kItems)) << c.what;
    int32_t first = 0;
    for (int i = 0; i < kItems; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const int32_t count = i == c.position ? c.new_lines : static_cast<int32_t>(stored[k].size());
      EXPECT_EQ(index[k].FirstLine, first) << c.what << " record " << i;
      EXPECT_EQ(index[k].StoredLines, count) << c.what << " record " << i;
      EXPECT_EQ(index[k].Title, i == c.position ? "edited" : "t" + std::to_string(i)) << c.what;
      first += count;
    }
    EXPECT_TRUE(StrayFiles().empty()) << c.what;
  }
}

// Runs out of order, with gaps, or beyond the end of the text file: every item
// still gets its own lines and the new files are contiguous.
TEST(ItemRewrite, ARebuildOfAnyLayoutGivesEveryItemItsOwnLines) {
  TempFolder folder({"EDIT"});
  std::string index;
  const struct {
    const char* title;
    uint16_t first;
    uint8_t lines;
  } layout[] = {{"c", 6, 2}, {"a", 0, 2}, {"gap", 3, 1}, {"beyond", 9, 2}};
  for (const auto& l : layout) {
    NewsItemRecord r = Item(l.title);
    r.FirstLine = l.first;
    r.StoredLines = r.LineCount = l.lines;
    const NewsItemBytes b = EncodeNewsItem(r);
    index.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  WriteBytes("BELLCAST.IDX", index);
  WriteBytes("BELLCAST.DAT", "a1\r\na2\r\nx\r\ng1\r\nx\r\nx\r\nc1\r\nc2\r\nx\r\nz1\r\n");
  OpenNewsDatabase();
  ASSERT_EQ(EditItem(2, {"G1", "G2"}), ItemRewrite::Stored);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"c1", "c2", "a1", "a2", "G1", "G2", "z1", ""}));
  const auto items = ReadIndex();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].FirstLine, 4);
  EXPECT_EQ(items[3].FirstLine, 6);
  EXPECT_TRUE(RunsAreContiguous());
}

// What other runs may do between the load and the save, and whether the save
// must then be refused (nothing written) or may go ahead.
TEST(ItemRewrite, TheSaveIsRefusedWhenAnotherRunChangedOrMovedTheItem) {
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    bool stored;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"another node appends",
       [] {
         NewsItem = Item("new");
         AppendNewsItem({"n1", "n2"});
       },
       true},
      {"another node changes a flag of the item",
       [] {
         ReadNewsItem(1);
         NewsItem.EveryTime = true;
         RewriteNewsItem();
       },
       false},
      {"another node changes another item in place",
       [] {
         ReadNewsItem(0);
         NewsItem.Title = "a!";
         RewriteNewsItem();
       },
       true},
      {"another node edits an earlier item's text", [] { EditItem(0, {"x"}, "a"); }, false},
      {"another node edits a later item's text", [] { EditItem(2, {"x"}, "c"); }, false},
      {"another node packs", [] { PackNewsDatabaseOn("01/02/96"); }, false},
  };
  for (const Case& c : cases) {
    TempFolder folder({"EDIT"});
    WriteDatabase({Item("a"), Item("b"), Item("c")},
                  {NumberedLines("A", 4), NumberedLines("B", 5), NumberedLines("C", 6)});
    OpenNewsDatabase();
    std::vector<std::string> loaded;
    ASSERT_TRUE(LoadItemForEdit(1, loaded));
    const int status = WaitChild(ForkRun({"EDIT"}, [&c] {
      OpenNewsDatabase();
      c.meanwhile();
    }));
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
    NewsItem.Title = "edited";
    const ItemRewrite result = RewriteLoadedItem({"new"});
    EXPECT_EQ(result, c.stored ? ItemRewrite::Stored : ItemRewrite::Changed) << c.what;
    if (c.stored) {
      EXPECT_EQ(ReadIndex()[1].Title, "edited") << c.what;
    } else {
      EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index) << c.what;
      EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text) << c.what;
    }
    EXPECT_TRUE(RunsAreContiguous()) << c.what;
    EXPECT_TRUE(StrayFiles().empty()) << c.what;
  }
}

// Item 1 holds 10 lines; 327 items of 200 lines follow; the last item starts at
// 65410. Item 1 may grow by 125 lines (the last then starts at 65535), not 126.
TEST(ItemRewrite, ASaveThatWouldPutAnItemBeyondLine65535IsRefused) {
  for (const auto& [new_lines, stored] : {std::pair{135, true}, std::pair{136, false}}) {
    TempFolder folder({"EDIT"});
    std::vector<NewsItemRecord> items{Item("a")};
    std::vector<std::vector<std::string>> texts{NumberedLines("A", 10)};
    for (int i = 0; i < 327; ++i) {
      items.push_back(Item("f" + std::to_string(i)));
      texts.push_back(std::vector<std::string>(200, "f"));
    }
    items.push_back(Item("last"));
    texts.push_back({"z"});
    WriteDatabase(items, texts);
    ASSERT_EQ(ReadIndex().back().FirstLine, 65410);
    const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
    OpenNewsDatabase();
    if (stored) {
      ASSERT_EQ(EditItem(0, std::vector<std::string>(new_lines, "n")), ItemRewrite::Stored);
      EXPECT_EQ(ReadIndex().back().FirstLine, 65535);
      EXPECT_TRUE(RunsAreContiguous());
    } else {
      ASSERT_EQ(EditItem(0, std::vector<std::string>(new_lines, "n")), ItemRewrite::Full);
      EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
      EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
    }
  }
}

// Lines of about 100 characters, so that the text file outgrows the index.
std::vector<std::string> LongLines(const std::string& tag, int count) {
  std::vector<std::string> lines = NumberedLines(tag, count);
  for (std::string& line : lines) line += " " + std::string(90, 'x');
  return lines;
}

class RewriteUnderFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDatabase({Item("a"), Item("b"), Item("c")},
                  {LongLines("A", 3), LongLines("B", 4), LongLines("C", 5)});
    old_index_ = ReadBytes("BELLCAST.IDX");
    old_text_ = ReadBytes("BELLCAST.DAT");
  }
  void Restore() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(entry.path());
    WriteBytes("BELLCAST.IDX", old_index_);
    WriteBytes("BELLCAST.DAT", old_text_);
  }
  static void Edit() {
    OpenNewsDatabase();
    EditItem(1, LongLines("N", 2));
  }
  // "old" or "new" when the database, as the next run opens it, is one of the
  // two whole; a failure otherwise.
  ::testing::AssertionResult OldOrNew() {
    const int status = WaitChild(ForkRun({"READ"}, [] {
      OpenNewsDatabase();
      CloseNewsDatabase();
    }));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return ::testing::AssertionFailure() << "the next run could not open it";
    const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
    if (index == old_index_ && text == old_text_) return ::testing::AssertionSuccess() << "old";
    if (index == new_index_ && text == new_text_) return ::testing::AssertionSuccess() << "new";
    return ::testing::AssertionFailure() << "neither the old nor the new database";
  }
  TempFolder folder_{{"EDIT"}};
  std::string old_index_, old_text_, new_index_, new_text_;
};

// The rebuild is killed before each of its durable steps in turn, up to the run
// that completes: after every kill the next run finds the old or the new files.
TEST_F(RewriteUnderFaults, AKillAtAnyStepLeavesTheOldOrTheNewDatabase) {
  ASSERT_EQ(WaitChild(ForkRun({"EDIT"}, Edit)), 0);
  new_index_ = ReadBytes("BELLCAST.IDX");
  new_text_ = ReadBytes("BELLCAST.DAT");
  ASSERT_NE(new_text_, old_text_);
  int kills = 0, old_seen = 0, new_seen = 0;
  for (uint32_t step = 1; step < 100; ++step) {
    Restore();
    const int status = WaitChild(ForkRun({"EDIT"}, [step] {
      NewsDatabase.KillAtStep = step;
      Edit();
    }));
    const ::testing::AssertionResult whole = OldOrNew();
    ASSERT_TRUE(whole) << "killed before step " << step;
    (std::string(whole.message()) == "new" ? new_seen : old_seen)++;
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(StrayFiles().empty());
      break;
    }
    ++kills;
  }
  EXPECT_GT(kills, 5);
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 1);  // a kill after the commit is finished by the next run
}

// A full disk (a file-size limit: writes fail with EFBIG) at sizes from nothing
// to most of the new text file: the run ends with the error number, the old
// database is whole and nothing of the rebuild is left behind.
TEST_F(RewriteUnderFaults, AFullDiskLeavesTheOldDatabaseAndNoScratchFile) {
  for (rlim_t limit : {0, 1, 153, 300, 500, 900}) {
    Restore();
    const int status = WaitChild(ForkRun({"EDIT"}, [limit] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{limit, limit};
      setrlimit(RLIMIT_FSIZE, &lim);
      Edit();
    }));
    ASSERT_TRUE(WIFEXITED(status)) << limit;
    EXPECT_EQ(WEXITSTATUS(status), EFBIG) << limit;
    const ::testing::AssertionResult whole = OldOrNew();
    ASSERT_TRUE(whole) << "limit " << limit;
    EXPECT_EQ(std::string(whole.message()), "old") << "limit " << limit;
    EXPECT_EQ(StrayFiles(), std::vector<std::string>{}) << "limit " << limit;
  }
}

// Four nodes append 25 items each and a fifth packs again and again while one
// node edits its item twenty times over (reopening the files when a pack moved
// it): every item ends up whole, with its own lines, in order.
TEST(ItemRewriteSafety, EditsBetweenConcurrentAppendsAndPacksLoseNothing) {
  TempFolder folder({"EDIT"});
  WriteDatabase({Item("E-0")}, {TaggedLines("E-0")});
  std::vector<pid_t> children;
  children.push_back(ForkRun({"EDIT"}, [] {
    OpenNewsDatabase();
    int refused = 0;
    for (int i = 1; i <= 20;) {
      const std::string title = "E-" + std::to_string(i);
      const ItemRewrite result = EditItem(0, TaggedLines(title), title);
      if (result == ItemRewrite::Stored) {
        ++i;
      } else if (++refused > 1000) {
        _exit(4);
      } else {
        OpenNewsDatabase();  // a pack swapped new files in: start again from them
      }
    }
  }));
  ForkAppendersAndPacker(4, children);
  ExpectEveryChildSucceeded(children);
  EXPECT_TRUE(EveryItemHasItsOwnLines(101));
  EXPECT_EQ(ReadIndex()[0].Title, "E-20");
}

}  // namespace
