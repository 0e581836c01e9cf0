/*
 * Checks the news database through real files: an index of fixed-size records, and a text file in
 * which each record owns a run of lines given by FirstLine and StoredLines. Apart from the file
 * name test, each test makes a TempFolder, puts files in it where it needs them, opens the
 * database and compares both the results and what is left on disk. The record travels in the
 * global NewsItem: a test fills it before AppendNewsItem, while ReadNewsItem, LoadItemForEdit and
 * ScanNewsItems fill it for the test. Text is loaded in a forward pass, so items are read in
 * rising order, and the runs must follow each other without gaps.
 */
#include "newsdb/news_database.h"

#include <gtest/gtest.h>

#include "newsdb/item_rewrite.h"
#include "platform/ending.h"
#include "session/news_notices.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

// The switch is taken with either / or -, in either case. An /L with nothing after it leaves the
// BELLCAST names in force.
TEST(NewsFileNames, BaseNameFromSlashLUpperCased) {
  struct Case {
    std::vector<std::string> args;
    const char* index;
    const char* text;
  };
  const Case cases[] = {
      {{"READ"}, "BELLCAST.IDX", "BELLCAST.DAT"},
      {{"READ", "/L:news2"}, "NEWS2.IDX", "NEWS2.DAT"},
      {{"READ", "-l:Sub\\News"}, "SUB\\NEWS.IDX", "SUB\\NEWS.DAT"},
      {{"READ", "/L"}, "BELLCAST.IDX", "BELLCAST.DAT"},
  };
  for (const Case& c : cases) {
    // The reset comes before each case, so the last one must get BELLCAST back although the case
    // before it set SUB\NEWS.
    TempFolder::ResetAll(c.args);
    EXPECT_EQ(IndexFileName, c.index);
    EXPECT_EQ(TextFileName, c.text);
  }
}

TEST(NewsDatabaseOpen, MissingFilesAreCreatedEmpty) {
  TempFolder folder;
  OpenNewsDatabase();
  EXPECT_EQ(CountNewsItems(), 0);
  EXPECT_TRUE(std::filesystem::exists("BELLCAST.IDX"));
  EXPECT_TRUE(std::filesystem::exists("BELLCAST.DAT"));
  EXPECT_EQ(NextFirstLine(), 0);
  EXPECT_FALSE(ReadNewsItem(0));
}

TEST(NewsDatabaseOpen, MissingTextFileEmptiesTheIndexWithItsNotice) {
  TempFolder folder({"READ", "/L:news2"});
  setenv("BELLCAST_DELAY_SCALE", "0", 1);  // the notice waits a second
  // The files are written as NEWS2 because the base name from /L:news2 is stored in upper case.
  WriteDatabase({Item("one")}, {{"a", "b"}}, "NEWS2");
  // The bytes are taken before the opening, which renames this index and puts an empty one in its
  // place.
  const std::string old_index = ReadBytes("NEWS2.IDX");
  std::filesystem::remove("NEWS2.DAT");
  const NewsOpening opening = OpenNewsDatabase();
  EXPECT_EQ(opening.Outcome, NewsOpened::TextCreated);
  EXPECT_EQ(opening.IndexKeptAs, "NEWS2.IDX.OLD");
  ShowNewsOpening(opening);
  EXPECT_EQ(CountNewsItems(), 0);
  EXPECT_EQ(ReadBytes("NEWS2.IDX"), "");
  EXPECT_EQ(ReadBytes("NEWS2.DAT"), "");
  // The old index is renamed aside first, so a misplaced text file costs nothing.
  EXPECT_EQ(ReadBytes("NEWS2.IDX.OLD"), old_index);
  EXPECT_NE(ConsoleText().find("The old index was kept as NEWS2.IDX.OLD."), std::string::npos)
      << ConsoleText();
  // A second time the first copy stays and the next name is taken.
  ResetNewsDatabase();
  // This puts a filled index and its text back while NEWS2.IDX.OLD still exists, so the second
  // opening has to pick NEWS2.IDX.OLD.2.
  WriteDatabase({Item("two")}, {{"c"}}, "NEWS2");
  const std::string second_index = ReadBytes("NEWS2.IDX");
  std::filesystem::remove("NEWS2.DAT");
  OpenNewsDatabaseForMode();
  EXPECT_EQ(ReadBytes("NEWS2.IDX.OLD"), old_index);
  EXPECT_EQ(ReadBytes("NEWS2.IDX.OLD.2"), second_index);
  // The notice names Bellcast.dat whatever the base name.
  EXPECT_NE(ConsoleText().find("Bellcast.dat data file missing.  Attempting to create ..."),
            std::string::npos)
      << ConsoleText();
  // The environment belongs to the whole process, so the setting would otherwise carry over into
  // later tests.
  unsetenv("BELLCAST_DELAY_SCALE");
}

TEST(NewsDatabaseOpen, AnIndexThatCannotBeCreatedEndsWithItsNotice) {
  TempFolder folder({"READ", "/L:nofolder\\news2"});
  // No case expects -1, so the check below also fails when no ProgramEnding is thrown.
  int code = -1;
  try {
    OpenNewsDatabaseForMode();
  } catch (const ProgramEnding& e) {
    code = e.ExitCode;
  }
  EXPECT_EQ(code, 0);
  EXPECT_NE(ConsoleText().find("> Nofolder\\news2.dat is bad or invalid.  Please try again."),
            std::string::npos)
      << ConsoleText();
  // The failed opening must not leave a text file or a folder behind.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(NewsDatabaseOpen, ExistingFilesCaseInsensitively) {
  TempFolder folder;
  WriteDatabase({Item("one")}, {{"a"}}, "Bellcast");
  OpenNewsDatabase();
  EXPECT_EQ(CountNewsItems(), 1);
  // On a file system that tells case apart, an upper-case index here would mean that the opening
  // missed the existing file and made a second, empty one.
  EXPECT_FALSE(std::filesystem::exists("BELLCAST.IDX"));
}

// Any failure but absence ends the run with the error number and leaves both
// files as they were.
TEST(NewsDatabaseOpen, AFailureOtherThanAbsenceNeverEmptiesTheDatabase) {
  // In each case the real file is first moved to a REAL name, so its bytes can still be compared
  // after its usual name has been made unusable.
  enum Broken { kIndexLoop, kTextLoop, kIndexFolder };
  for (Broken broken : {kIndexLoop, kTextLoop, kIndexFolder}) {
    TempFolder folder;
    WriteDatabase({Item("one")}, {{"a", "b"}});
    const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
    int expected_errno = ELOOP;
    if (broken == kIndexLoop) {
      std::filesystem::rename("BELLCAST.IDX", "REAL.IDX");
      // A link that points to itself makes the open fail with ELOOP. The name exists, so this must
      // not be taken for a missing file.
      symlink("BELLCAST.IDX", "BELLCAST.IDX");
    } else if (broken == kTextLoop) {
      std::filesystem::rename("BELLCAST.DAT", "REAL.DAT");
      symlink("BELLCAST.DAT", "BELLCAST.DAT");
    } else {
      std::filesystem::rename("BELLCAST.IDX", "REAL.IDX");
      std::filesystem::create_directory("BELLCAST.IDX");
      // A folder opened for writing fails with EISDIR, which differs from the error of the two
      // link cases.
      expected_errno = EISDIR;
    }
    int code = -1;
    try {
      OpenNewsDatabase();
    } catch (const ProgramEnding& e) {
      code = e.ExitCode;
    }
    EXPECT_EQ(code, expected_errno) << "case " << broken;
    // Only the broken file is looked up under its REAL name. With kTextLoop that is the text, and
    // in the other two cases it is the index.
    EXPECT_EQ(ReadBytes(broken == kTextLoop ? "BELLCAST.IDX" : "REAL.IDX"), index);
    EXPECT_EQ(ReadBytes(broken == kTextLoop ? "REAL.DAT" : "BELLCAST.DAT"), text);
  }
}

TEST(NewsDatabase, AppendReadCountAndTheForwardPass) {
  TempFolder folder;
  OpenNewsDatabase();
  // Unequal sizes show a wrong running sum: the runs start at 0, 4 and 4 + 5 = 9, and the next
  // free line is 9 + 6 = 15.
  const int sizes[] = {4, 5, 6};
  for (int i = 0; i < 3; ++i) {
    NewsItem = Item("item " + std::to_string(i + 1));
    ASSERT_EQ(AppendNewsItem(NumberedLines("I" + std::to_string(i + 1), sizes[i])),
              AppendOutcome::Appended);
    // Position ends up just past the record written, so after the first append it is 1 and not 0.
    EXPECT_EQ(NewsDatabase.Position, i + 1);
  }
  EXPECT_EQ(CountNewsItems(), 3);
  EXPECT_EQ(NextFirstLine(), 15);
  // The appends are over, so the pass is set back to the top of the text before item 0 is loaded.
  StartNewsTextPass();
  const int firsts[] = {0, 4, 9};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(ReadNewsItem(i));
    EXPECT_EQ(NewsItem.Title, "item " + std::to_string(i + 1));
    EXPECT_EQ(NewsItem.FirstLine, firsts[i]);
    EXPECT_EQ(NewsItem.StoredLines, sizes[i]);
    EXPECT_EQ(NewsItem.LineCount, sizes[i]);
    EXPECT_EQ(LoadNewsItemLines(), NumberedLines("I" + std::to_string(i + 1), sizes[i]));
  }
  EXPECT_FALSE(ReadNewsItem(3));
  // Each of these lines has 9 characters and a CR LF, so three of them take 3 * 11 = 33 bytes.
  EXPECT_EQ(ReadBytes("BELLCAST.DAT").substr(0, 33), "I1 line 1\r\nI1 line 2\r\nI1 line 3\r\n");
  EXPECT_TRUE(RunsAreContiguous());
}

// The counting pass reads the index in blocks: every record comes once, in
// order, across block boundaries, and a torn record at the end is left out.
TEST(NewsDatabase, ScanDecodesEveryWholeRecordInOrder) {
  // A record takes 154 bytes, so 425 records make 65450 bytes, just below 65536, and 426 make
  // 65604, just above it. The counts 0 and 1 cover the empty and the smallest index.
  for (const int count : {0, 1, 425, 426, 900}) {
    TempFolder folder;
    std::vector<NewsItemRecord> items;
    std::vector<std::vector<std::string>> texts;
    for (int i = 0; i < count; ++i) {
      items.push_back(Item("item " + std::to_string(i)));
      texts.push_back({"line"});
    }
    WriteDatabase(items, texts);
    // One byte less than a record is the longest tail that must still be ignored. With count 0 the
    // index holds nothing but this tail.
    WriteBytes("BELLCAST.IDX", ReadBytes("BELLCAST.IDX") + std::string(kNewsItemSize - 1, 'x'));
    OpenNewsDatabase();
    std::vector<std::string> titles;
    std::vector<int32_t> positions;
    // Inside the callback NewsItem holds the decoded record and Position is already one past it,
    // as the checks on i + 1 show.
    ScanNewsItems([&] {
      titles.push_back(NewsItem.Title);
      positions.push_back(NewsDatabase.Position);
    });
    // This has to stop the test on a mismatch, because the loop below indexes both vectors up to
    // count.
    ASSERT_EQ(titles.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(titles[static_cast<std::size_t>(i)], "item " + std::to_string(i));
      EXPECT_EQ(positions[static_cast<std::size_t>(i)], i + 1);
    }
  }
}

TEST(NewsDatabase, TwoHundredLineItemAndTheNextOne) {
  TempFolder folder;
  OpenNewsDatabase();
  NewsItem = Item("long");
  ASSERT_EQ(AppendNewsItem(NumberedLines("L", 200)), AppendOutcome::Appended);
  NewsItem = Item("next");
  ASSERT_EQ(AppendNewsItem({"x"}), AppendOutcome::Appended);
  // The append fills in FirstLine in the global NewsItem itself; the test never sets it.
  EXPECT_EQ(NewsItem.FirstLine, 200);
  EXPECT_TRUE(RunsAreContiguous());
}

TEST(NewsDatabase, ThePassSkipsToFirstLineAndFillsMissingLines) {
  TempFolder folder;
  WriteDatabase({Item("a"), Item("b")}, {{"a1", "a2"}, {"b1", "b2", "b3"}});
  // The text file lost its last line and its final line end.
  WriteBytes("BELLCAST.DAT", "a1\r\na2\r\nb1\r\nb2");
  OpenNewsDatabase();
  StartNewsTextPass();
  ASSERT_TRUE(ReadNewsItem(1));
  // The record claims three lines. An unfinished b2 still counts as a line, and the one that is
  // gone comes back empty, so the result keeps the length in the record.
  EXPECT_EQ(LoadNewsItemLines(), (std::vector<std::string>{"b1", "b2", ""}));
  ASSERT_TRUE(ReadNewsItem(0));  // a run behind the pass gets no lines
  EXPECT_TRUE(LoadNewsItemLines().empty());
}

TEST(NewsDatabase, LongLinesAreCutTo255AndLfOnlyLinesRead) {
  TempFolder folder;
  WriteDatabase({Item("a")}, {{"x", "y"}});
  // The 45 characters beyond 255 must be dropped together with their line end. If they were read
  // as a line of their own, they would take the place of "plain" in this two-line item.
  WriteBytes("BELLCAST.DAT", std::string(300, 'q') + "\r\nplain\n");
  OpenNewsDatabase();
  ASSERT_TRUE(ReadNewsItem(0));
  EXPECT_EQ(LoadNewsItemLines(), (std::vector<std::string>{std::string(255, 'q'), "plain"}));
}

TEST(NewsDatabase, RewriteInPlaceChangesOnlyThatRecord) {
  TempFolder folder;
  WriteDatabase({Item("a"), Item("b"), Item("c")}, {{"1"}, {"2"}, {"3"}});
  const std::string before = ReadBytes("BELLCAST.IDX");
  OpenNewsDatabase();
  ASSERT_TRUE(ReadNewsItem(1));
  NewsItem.Title = "B!";
  NewsItem.Deleted = true;
  // The record goes back to the place it was last read from, here record 1.
  ASSERT_TRUE(RewriteNewsItem());
  const std::string after = ReadBytes("BELLCAST.IDX");
  // Records are 154 bytes long, so record 1 covers bytes 154 to 307. Everything before and after
  // that range must be unchanged.
  EXPECT_EQ(after.substr(0, 154), before.substr(0, 154));
  EXPECT_EQ(after.substr(308), before.substr(308));
  const auto items = ReadIndex();
  EXPECT_EQ(items[1].Title, "B!");
  EXPECT_TRUE(items[1].Deleted);
}

// Items of 4, 5 and 6 lines; item 2 edited down to 2 lines.
TEST(NewsDatabase, ReplacingAnItemsTextMovesTheLaterItems) {
  TempFolder folder;
  WriteDatabase({Item("a"), Item("b"), Item("c")},
                {NumberedLines("A", 4), NumberedLines("B", 5), NumberedLines("C", 6)});
  OpenNewsDatabase();
  std::vector<std::string> loaded;
  // The load fills both NewsItem and the lines, and RewriteLoadedItem then replaces that same
  // item, so the title is changed between the two calls.
  ASSERT_TRUE(LoadItemForEdit(1, loaded));
  EXPECT_EQ(loaded, NumberedLines("B", 5));
  NewsItem.Title = "b edited";
  ASSERT_EQ(RewriteLoadedItem({"new 1", "new 2"}), ItemRewrite::Stored);
  const auto items = ReadIndex();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].Title, "b edited");
  EXPECT_EQ(items[1].FirstLine, 4);
  EXPECT_EQ(items[1].StoredLines, 2);
  EXPECT_EQ(items[2].FirstLine, 6);
  std::vector<std::string> expected = NumberedLines("A", 4);
  expected.push_back("new 1");
  expected.push_back("new 2");
  for (const auto& l : NumberedLines("C", 6)) expected.push_back(l);
  EXPECT_EQ(ReadLines(), expected);
  EXPECT_TRUE(RunsAreContiguous());
  // The run goes on with the new generation.
  StartNewsTextPass();
  ASSERT_TRUE(ReadNewsItem(2));
  EXPECT_EQ(LoadNewsItemLines(), NumberedLines("C", 6));
}

// Neither writer stores a CR, LF or NUL inside a line, whatever its caller
// hands it (a typed line feed, an imported file, the full-screen editor's work
// file): each is taken out before the line is cut to 255 characters, so the
// text file keeps one line per stored line and the next writer finds it sound.
TEST(NewsDatabase, NoWriterStoresALineEndOrNulInsideALine) {
  // The length 6 takes in the NUL inside the literal and the one that ends it; both must go. The
  // last string has 257 q once its line ends are out and is then cut to 255. Cutting first would
  // leave only 251, since the four CR and LF characters would use up room.
  const std::vector<std::string> given = {"one\ntwo", "three\rfour", std::string("fi\0ve", 6),
                                          "\r\n", std::string(250, 'q') + "\r\n\r\nqqqqqqq"};
  const std::vector<std::string> stored = {"onetwo", "threefour", "five", "",
                                           std::string(255, 'q')};
  TempFolder folder;
  OpenNewsDatabase();
  NewsItem = Item("typed");
  ASSERT_EQ(AppendNewsItem(given), AppendOutcome::Appended);
  EXPECT_EQ(ReadLines(), stored);
  // The line that held only CR LF is stored empty but still counts, so the item keeps five lines
  // and the next one starts at 5.
  EXPECT_EQ(ReadIndex()[0].StoredLines, 5);
  NewsItem = Item("next");
  ASSERT_EQ(AppendNewsItem({"six"}), AppendOutcome::Appended);  // the database is sound
  EXPECT_EQ(ReadIndex()[1].FirstLine, 5);
  std::vector<std::string> loaded;
  ASSERT_TRUE(LoadItemForEdit(0, loaded));
  ASSERT_EQ(RewriteLoadedItem({"a\r\nb", std::string("c\0", 2)}), ItemRewrite::Stored);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"ab", "c", "six"}));
  EXPECT_TRUE(RunsAreContiguous());
}

// A crash between the text and the record of an append leaves lines without a
// record, or a torn record: the next append puts both right.
TEST(NewsDatabase, AppendRepairsWhatAnInterruptedAppendLeft) {
  TempFolder folder;
  WriteDatabase({Item("a")}, {{"a1", "a2"}});
  // This leaves one whole line and one torn line past the two that the record claims.
  WriteBytes("BELLCAST.DAT", ReadBytes("BELLCAST.DAT") + "orphan 1\r\norph");
  WriteBytes("BELLCAST.IDX", ReadBytes("BELLCAST.IDX") + std::string(100, 'x'));
  OpenNewsDatabase();
  NewsItem = Item("b");
  // The append has to cut both files back first. Otherwise b1 would be joined to "orph", and the
  // new record would start 100 bytes off the record grid.
  ASSERT_EQ(AppendNewsItem({"b1"}), AppendOutcome::Appended);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{"a1", "a2", "b1"}));
  EXPECT_TRUE(RunsAreContiguous());
}

// A text file with fewer lines than the index claims is damaged: the append
// writes nothing and says that PACK rebuilds the database.
TEST(NewsDatabase, AppendRefusesATextFileThatLacksLines) {
  TempFolder folder;
  WriteDatabase({Item("a")}, {{"a1", "a2", "a3"}});
  WriteBytes("BELLCAST.DAT", "a1\r\na2");
  const std::string index = ReadBytes("BELLCAST.IDX");
  OpenNewsDatabase();
  NewsItem = Item("b");
  EXPECT_EQ(AppendNewsItem({"b1"}), AppendOutcome::Damaged);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), "a1\r\na2");
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
}

TEST(NewsDatabase, AnItemBeyondLine65535IsRefusedAndNothingWritten) {
  // The sum of last_first and last_lines is the FirstLine that a new item would need, and accepted
  // says whether it still fits in 16 bits.
  struct Case {
    uint16_t last_first;
    uint8_t last_lines;
    bool accepted;
  };
  // 65530 + 5 and 65535 + 0 both give 65535, the highest line that can be stored. 65535 + 1 and
  // 65400 + 200 go past it.
  const Case cases[] = {{65530, 5, true}, {65535, 0, true}, {65535, 1, false}, {65400, 200, false}};
  for (const Case& c : cases) {
    TempFolder folder;
    // Items of 200 lines up to the last one's first line, then the last one.
    std::string index;
    // The counter is an int, so it does not wrap at 65535. For 65530 the fillers are 327 items of
    // 200 lines and one of 130.
    for (int line = 0; line <= c.last_first;) {
      NewsItemRecord item = Item(line == c.last_first ? "last" : "filler");
      item.FirstLine = static_cast<uint16_t>(line);
      const int lines = line == c.last_first ? c.last_lines : std::min(200, c.last_first - line);
      item.StoredLines = item.LineCount = static_cast<uint8_t>(lines);
      const NewsItemBytes b = EncodeNewsItem(item);
      index.append(reinterpret_cast<const char*>(b.data()), b.size());
      // This ends the loop for a last item of 0 lines, which would otherwise never move the
      // counter on.
      if (line == c.last_first) break;
      line += lines;
    }
    WriteBytes("BELLCAST.IDX", index);
    const std::size_t records = index.size() / kNewsItemSize;
    std::string text;
    // The text gets exactly as many lines as the index claims; with fewer, the append would report
    // Damaged instead of the outcome under test.
    for (int i = 0; i < c.last_first + c.last_lines; ++i) text += "l\r\n";
    WriteBytes("BELLCAST.DAT", text);
    OpenNewsDatabase();
    NewsItem = Item("new");
    EXPECT_EQ(AppendNewsItem({"n1"}), c.accepted ? AppendOutcome::Appended : AppendOutcome::Full)
        << c.last_first << "+" << int(c.last_lines);
    const auto items = ReadIndex();
    if (c.accepted) {
      ASSERT_EQ(items.size(), records + 1);
      EXPECT_EQ(items.back().FirstLine, c.last_first + c.last_lines);
    } else {
      EXPECT_EQ(items.size(), records);
      EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
    }
  }
}

}  // namespace
