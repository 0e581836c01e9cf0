// The news database through the real binary when it is not as a writer left
// it: scratch files of other runs and the old shared scratch names left in the
// board folder, several writers started at once, and damaged files (an index
// that does not match the text file, a torn index record, lines no record
// claims, a missing text file). What ADD, PACK and the readers do with each,
// exit codes and the files on disk included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

constexpr std::size_t kItemSize = 154;
constexpr char kDamaged[] =
    "Nothing saved: the news index does not match the text file; PACK rebuilds it.";
constexpr char kPackDone[] = "Closing files; Thanks for choosing Bellcast.";
constexpr char kTextMissing[] = "Bellcast.dat data file missing.  Attempting to create ...";

// One index record: its title, run of lines and deleted mark; the other fields
// as ADD would give them.
std::string Record(const std::string& title, int first, int lines, bool deleted = false) {
  std::string r(kItemSize, '\0');
  const auto put = [&r](std::size_t at, const std::string& text) {
    r[at] = static_cast<char>(text.size());
    r.replace(at + 1, text.size(), text);
  };
  put(0, title);
  put(61, "Samuel Sample");
  put(98, "08/14/96");
  put(107, "09:05");
  put(113, "s10");
  r[146] = static_cast<char>(lines);  // line count
  r[147] = 1;                         // abortable
  r[149] = static_cast<char>(deleted ? 1 : 0);
  r[151] = static_cast<char>(first & 0xFF);
  r[152] = static_cast<char>(first >> 8);
  r[153] = static_cast<char>(lines);  // stored lines
  return r;
}

struct Item {
  std::string Title;
  int FirstLine = 0, Lines = 0;
  bool Deleted = false;
};

std::vector<Item> Items(const std::string& index) {
  std::vector<Item> items;
  for (std::size_t at = 0; at + kItemSize <= index.size(); at += kItemSize) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(index[at + i]); };
    items.push_back(
        {index.substr(at + 1, byte(0)), byte(151) | byte(152) << 8, byte(153), byte(149) == 1});
  }
  return items;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The lines of an item whose text is tagged with its title: 1 to 3 of them.
std::vector<std::string> TaggedLines(const std::string& title) {
  std::vector<std::string> lines;
  const int count = 1 + static_cast<int>(title.back() % 3);
  for (int i = 1; i <= count; ++i) lines.push_back(title + " line " + std::to_string(i));
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The database of `base` is sound and every item has its own tagged text: runs
// in index order from line 0, the text file exactly as long as they claim, the
// index whole records only, and the titles those given (in any order when
// `any_order`).
::testing::AssertionResult SoundWithTitles(const e2e::TempBoard& board, const std::string& base,
                                           std::vector<std::string> titles, bool any_order) {
  const std::string index = board.ReadFile(base + ".IDX");
  const std::vector<std::string> lines = SplitLines(board.ReadFile(base + ".DAT"));
  if (index.size() % kItemSize != 0) return ::testing::AssertionFailure() << "torn index record";
  std::vector<std::string> got;
  int next = 0;
  for (const Item& item : Items(index)) {
    got.push_back(item.Title);
    if (item.FirstLine != next)
      return ::testing::AssertionFailure()
             << item.Title << " starts at line " << item.FirstLine << ", not " << next;
    const std::vector<std::string> want = TaggedLines(item.Title);
    if (item.Lines != static_cast<int>(want.size()))
      return ::testing::AssertionFailure() << item.Title << " has " << item.Lines << " lines";
    for (std::size_t i = 0; i < want.size(); ++i)
      if (next + i >= lines.size() || lines[next + i] != want[i])
        return ::testing::AssertionFailure() << item.Title << ": line " << i << " is not its own";
    next += item.Lines;
    if (item.Deleted) return ::testing::AssertionFailure() << item.Title << " marked deleted";
  }
  if (static_cast<std::size_t>(next) != lines.size())
    return ::testing::AssertionFailure()
           << "the text file has " << lines.size() << " lines, the index claims " << next;
  if (any_order) {
    std::sort(got.begin(), got.end());
    std::sort(titles.begin(), titles.end());
  }
  if (got != titles) {
    std::string list;
    for (const std::string& t : got) list += t + " ";
    return ::testing::AssertionFailure() << base << " holds " << list;
  }
  return ::testing::AssertionSuccess();
}

class DamagedDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    board_.WriteFile("NEW.TXT", "new1\r\nnew2\r\n");
  }
  // A run at the sysop's console, stdout a pipe (as from a scheduler).
  RunOptions Console(std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    return o;
  }
  // Runs to its end; the test fails when the run does not end in time.
  std::unique_ptr<Session> Finished(std::vector<std::string> args) {
    auto run = std::make_unique<Session>(Console(std::move(args)));
    EXPECT_TRUE(run->WaitForExit());
    return run;
  }
  // Writes the database: records claiming the given runs (first line, count)
  // over a text file of `text_lines` lines "L<n>".
  void WriteRuns(const std::vector<std::pair<int, int>>& runs, int text_lines) {
    std::string index, text;
    for (std::size_t k = 0; k < runs.size(); ++k)
      index += Record("item" + std::to_string(k + 1), runs[k].first, runs[k].second);
    for (int i = 0; i < text_lines; ++i) text += "L" + std::to_string(i) + "\r\n";
    board_.WriteFile("BELLCAST.IDX", index);
    board_.WriteFile("BELLCAST.DAT", text);
  }
  // Writes a sound database of `base`: the items with their tagged lines.
  void WriteTagged(const std::vector<std::pair<std::string, bool>>& items,
                   const std::string& base = "BELLCAST") {
    std::string index, text;
    int first = 0;
    for (const auto& [title, deleted] : items) {
      const std::vector<std::string> lines = TaggedLines(title);
      index += Record(title, first, static_cast<int>(lines.size()), deleted);
      text += Joined(lines);
      first += static_cast<int>(lines.size());
    }
    board_.WriteFile(base + ".IDX", index);
    board_.WriteFile(base + ".DAT", text);
  }
  // What a reader exports for every item (user 1, dates ignored).
  std::string Exported() {
    board_.Remove("OUT.TXT");
    auto run = Finished({"OUTPUT", "out.txt", "/#:1", "/I"});
    EXPECT_EQ(run->ExitCode(), 0) << run->Transcript();
    return board_.ReadFile("OUT.TXT");
  }
  e2e::TempBoard board_;
};

// The item's lines as the export writes them, up to its end line.
std::string ExportedText(const std::vector<std::string>& lines, int number) {
  return Joined(lines) + "--- End of news item #" + std::to_string(number) + ".\r\n";
}

// An index whose runs do not match the text file: ADD writes nothing, says so
// and ends with 200; PACK rebuilds the database from each item's own lines (a
// line the text file lacks comes out empty), and ADD then posts after them.
TEST_F(DamagedDatabaseTest, AMismatchedIndexIsRefusedByAddAndRebuiltByPack) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> runs;
  };
  const Case cases[] = {
      {"overlapping", {{0, 2}, {1, 2}}},
      {"out of order", {{3, 2}, {0, 3}}},
      {"a gap", {{0, 2}, {4, 1}}},
      {"not from line 0", {{1, 2}}},
      {"more lines than the text file has", {{0, 2}, {2, 4}}},
  };
  constexpr int kTextLines = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteRuns(c.runs, kTextLines);
    const std::string index = board_.ReadFile("BELLCAST.IDX");
    const std::string text = board_.ReadFile("BELLCAST.DAT");
    const std::vector<std::string> names = board_.List();
    {
      auto add = Finished({"ADD", "NEW.TXT"});
      EXPECT_EQ(add->ExitCode(), 200) << add->Transcript();
      EXPECT_NE(add->Output().find(kDamaged), std::string::npos) << add->Transcript();
      EXPECT_EQ(add->Output().find("News item saved."), std::string::npos) << add->Transcript();
      EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
      EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
      EXPECT_EQ(board_.List(), names);
    }
    {
      auto pack = Finished({"PACK"});
      EXPECT_EQ(pack->ExitCode(), 0) << pack->Transcript();
      EXPECT_NE(pack->Output().find(kPackDone), std::string::npos) << pack->Transcript();
      const std::vector<Item> items = Items(board_.ReadFile("BELLCAST.IDX"));
      const std::vector<std::string> lines = SplitLines(board_.ReadFile("BELLCAST.DAT"));
      ASSERT_EQ(items.size(), c.runs.size());
      int next = 0;
      for (std::size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(items[k].Title, "item" + std::to_string(k + 1));
        EXPECT_EQ(items[k].FirstLine, next) << k;
        ASSERT_EQ(items[k].Lines, c.runs[k].second) << k;
        for (int i = 0; i < items[k].Lines; ++i) {
          const int old_line = c.runs[k].first + i;
          const std::string want = old_line < kTextLines ? "L" + std::to_string(old_line) : "";
          ASSERT_LT(static_cast<std::size_t>(next + i), lines.size());
          EXPECT_EQ(lines[static_cast<std::size_t>(next + i)], want) << k << " line " << i;
        }
        next += items[k].Lines;
      }
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(next));
    }
    const std::string packed_text = board_.ReadFile("BELLCAST.DAT");
    auto add = Finished({"ADD", "NEW.TXT"});
    EXPECT_EQ(add->ExitCode(), 0) << add->Transcript();
    EXPECT_EQ(Items(board_.ReadFile("BELLCAST.IDX")).size(), c.runs.size() + 1);
    EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), packed_text + "new1\r\nnew2\r\n");
  }
}

// The readers read the text file forward only, so an item whose run lies
// behind the lines already read comes out empty; after PACK every item shows
// its own lines.
TEST_F(DamagedDatabaseTest, ReadersReadForwardOnlyUntilPackRebuilds) {
  WriteRuns({{3, 2}, {0, 3}}, 5);
  std::string before = Exported();
  EXPECT_NE(before.find(ExportedText({"L3", "L4"}, 1)), std::string::npos) << before;
  EXPECT_NE(before.find(ExportedText({"", "", ""}, 2)), std::string::npos) << before;
  auto pack = Finished({"PACK"});
  EXPECT_EQ(pack->ExitCode(), 0) << pack->Transcript();
  const std::string after = Exported();
  EXPECT_NE(after.find(ExportedText({"L3", "L4"}, 1)), std::string::npos) << after;
  EXPECT_NE(after.find(ExportedText({"L0", "L1", "L2"}, 2)), std::string::npos) << after;
}

// What an interrupted append can leave: a torn last index record, lines past
// the last run that no record claims, or both. The readers show the whole
// records and change nothing; ADD cuts the leftovers and posts; PACK drops them.
TEST_F(DamagedDatabaseTest, WhatAnInterruptedAppendLeftIsCutByAddAndDroppedByPack) {
  struct Leftover {
    const char* what;
    std::string index_tail, text_tail;
  };
  const Leftover leftovers[] = {
      {"a torn index record", std::string(60, 'x'), ""},
      {"unclaimed lines", "", "torn1\r\ntorn2\r\ntor"},
      {"both", Record("torn", 3, 2).substr(0, 100), "torn1\r\n"},
  };
  struct Mode {
    std::vector<std::string> args;
    std::vector<std::string> titles;  // afterwards
    bool changes;                     // the files are put right
  };
  const Mode modes[] = {
      {{"OUTPUT", "out.txt", "/#:1", "/I"}, {"A1", "B2"}, false},
      {{"ADD", "NEW.TXT", "/T:\"C3\""}, {"A1", "B2", "C3"}, true},
      {{"PACK"}, {"A1", "B2"}, true},
  };
  for (const Leftover& l : leftovers) {
    for (const Mode& m : modes) {
      SCOPED_TRACE(std::string(l.what) + ", " + m.args[0]);
      board_.WriteFile("NEW.TXT", Joined(TaggedLines("C3")));
      WriteTagged({{"A1", false}, {"B2", false}});
      board_.WriteFile("BELLCAST.IDX", board_.ReadFile("BELLCAST.IDX") + l.index_tail);
      board_.WriteFile("BELLCAST.DAT", board_.ReadFile("BELLCAST.DAT") + l.text_tail);
      const std::string index = board_.ReadFile("BELLCAST.IDX");
      const std::string text = board_.ReadFile("BELLCAST.DAT");
      auto run = Finished(m.args);
      EXPECT_EQ(run->ExitCode(), 0) << run->Transcript();
      if (m.changes) {
        EXPECT_TRUE(SoundWithTitles(board_, "BELLCAST", m.titles, false));
      } else {
        EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
        EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
        const std::string exported = board_.ReadFile("OUT.TXT");
        EXPECT_NE(exported.find(ExportedText(TaggedLines("B2"), 2)), std::string::npos) << exported;
        EXPECT_EQ(exported.find("End of news item #3"), std::string::npos) << exported;
      }
    }
  }
}

// An index whose text file is missing. The modes that open the database at
// start-up (READ, OUTPUT, ADD) rename the index aside (BELLCAST.IDX.OLD, then
// .OLD.2), say so, and go on with an empty database; PACK, which opens the
// files itself, cannot read the items' lines and ends with error 2, the index
// as it was and nothing left behind.
TEST_F(DamagedDatabaseTest, AMissingTextFile) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::vector<std::string> titles;  // in the index afterwards
  };
  const Case cases[] = {
      {{"READ", "/N", "/#:1"}, 0, {}},
      {{"OUTPUT", "out.txt", "/#:1"}, 0, {}},
      {{"ADD", "NEW.TXT", "/T:\"C3\""}, 0, {"C3"}},
  };
  board_.WriteFile("NEW.TXT", Joined(TaggedLines("C3")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    for (const char* aside : {"BELLCAST.IDX.OLD", "BELLCAST.IDX.OLD.2"}) {
      SCOPED_TRACE(aside);
      const bool first = std::string(aside) == "BELLCAST.IDX.OLD";
      WriteTagged({{"A1", false}, {first ? "B2" : "B5", false}});
      const std::string index = board_.ReadFile("BELLCAST.IDX");
      const std::string first_aside = board_.ReadFile("BELLCAST.IDX.OLD");
      board_.Remove("BELLCAST.DAT");
      auto run = Finished(c.args);
      EXPECT_EQ(run->ExitCode(), c.exit_code) << run->Transcript();
      EXPECT_NE(run->Output().find(kTextMissing), std::string::npos) << run->Transcript();
      EXPECT_NE(run->Output().find(std::string("The old index was kept as ") + aside + "."),
                std::string::npos)
          << run->Transcript();
      EXPECT_EQ(board_.ReadFile(aside), index);
      if (!first) {
        EXPECT_EQ(board_.ReadFile("BELLCAST.IDX.OLD"), first_aside) << "the first copy stays";
      }
      EXPECT_TRUE(SoundWithTitles(board_, "BELLCAST", c.titles, false));
    }
    board_.Remove("BELLCAST.IDX.OLD");
    board_.Remove("BELLCAST.IDX.OLD.2");
  }
  WriteTagged({{"A1", true}, {"B2", false}});
  const std::string index = board_.ReadFile("BELLCAST.IDX");
  board_.Remove("BELLCAST.DAT");
  const std::vector<std::string> names = board_.List();
  auto pack = Finished({"PACK"});
  EXPECT_EQ(pack->ExitCode(), 2) << pack->Transcript();
  EXPECT_NE(pack->Stderr().find("Runtime error 2: BELLCAST.DAT"), std::string::npos)
      << pack->Transcript();
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
  std::vector<std::string> after = board_.List();
  after.erase(std::remove(after.begin(), after.end(), "BELLTMP.DAT"), after.end());
  EXPECT_EQ(after, names) << "no text file made, nothing renamed, no scratch file left";
}

// For a caller's run the sysop learns of the renamed index from the log line
// on stderr, since the notice is on the caller's screen.
TEST_F(DamagedDatabaseTest, AMissingTextFileInACallersRunIsLoggedOnStderr) {
  WriteTagged({{"A1", false}});
  const std::string index = board_.ReadFile("BELLCAST.IDX");
  board_.Remove("BELLCAST.DAT");
  e2e::DoorSysCaller joe;
  board_.WriteDoorSys(joe);
  Session run(e2e::CallerRun(board_, {"READ"}, Channel::Socket));
  ASSERT_TRUE(run.WaitForStderr("BELLCAST.DAT missing; The old index was kept as "))
      << run.Transcript();
  EXPECT_NE(run.Stderr().find("The old index was kept as BELLCAST.IDX.OLD."), std::string::npos)
      << run.Transcript();
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX.OLD"), index);
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
}

// Scratch files left in the board folder: this database's own of runs that
// were killed (a process id that is not the run's), another database's, and
// the old shared names of the pack and the transfer program. The writers (ADD
// and PACK) remove this database's leftovers under the lock and leave every
// other file as it was; a reader touches none of them. The database itself
// comes through whole.
TEST_F(DamagedDatabaseTest, ScratchFilesOfOtherRunsAndTheOldSharedNames) {
  const std::vector<std::pair<std::string, std::string>> own = {
      {"BELLCAST.IDX.99999.TMP", "stale index"},
      {"BELLCAST.DAT.99999.TMP", "stale text\r\n"},
      {"BELLCAST.SWP.99999.TMP", "stale note\n"},
  };
  const std::vector<std::pair<std::string, std::string>> others = {
      {"NEWS2.IDX.99999.TMP", "another database's"},
      {"NEWS2.DAT.7.TMP", "another database's\r\n"},
      {"BELLCAST.TMP", std::string(kItemSize, 'i')},  // the old pack's new index
      {"Bellcast.TMP", "the old transfer swap file"},
      {"BELLTMP.DAT", "x1\r\n"},  // perhaps a database named BELLTMP
      {"BCAST.1", "the old per-node scratch file\r\n"},
      {"BELLCAST.IDX.TMP", "no process id: not a scratch name"},
  };
  struct Mode {
    std::vector<std::string> args;
    bool writer;
    std::vector<std::string> titles;  // afterwards
  };
  const Mode modes[] = {
      {{"OUTPUT", "out.txt", "/#:1", "/I"}, false, {"A1", "B2", "C3"}},
      {{"READ", "/N", "/#:1", "/I"}, false, {"A1", "B2", "C3"}},
      {{"ADD", "NEW.TXT", "/T:\"D4\""}, true, {"A1", "B2", "C3", "D4"}},
      {{"PACK"}, true, {"A1", "C3"}},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.args[0]);
    board_.WriteFile("NEW.TXT", Joined(TaggedLines("D4")));
    const bool pack = m.args[0] == "PACK";
    WriteTagged({{"A1", false}, {"B2", pack}, {"C3", false}});  // PACK removes B2
    for (const auto& [name, bytes] : own) board_.WriteFile(name, bytes);
    for (const auto& [name, bytes] : others) board_.WriteFile(name, bytes);
    RunOptions o = Console(m.args);
    const bool read = m.args[0] == "READ";
    if (read) o.channel = Channel::Pty;  // READ is driven by keys at the console
    auto run = std::make_unique<Session>(o);
    if (read) {
      ASSERT_TRUE(run->WaitForText("Press any key")) << run->Transcript();
      // Past the pause and each item's prompt (the last answer is the end).
      for (int i = 0; i < 8 && !run->Exited(); ++i) (void)run->SendAndSettle("\r");
      // Only changed cells are drawn, so the raw output holds the item counter.
      ASSERT_NE(run->Output().find("3/3"), std::string::npos) << run->Transcript();
      ASSERT_TRUE(run->Term().Contains("News reading complete.")) << run->Transcript();
    }
    ASSERT_TRUE(run->WaitForExit());
    EXPECT_EQ(run->ExitCode(), 0) << run->Transcript();
    for (const auto& [name, bytes] : own)
      EXPECT_EQ(board_.Exists(name), !m.writer) << name << "\n" << run->Transcript();
    for (const auto& [name, bytes] : others) EXPECT_EQ(board_.ReadFile(name), bytes) << name;
    EXPECT_TRUE(SoundWithTitles(board_, "BELLCAST", m.titles, false));
    for (const auto& [name, bytes] : own) board_.Remove(name);
  }
}

// Writers started at the same moment on one database, and on two databases of
// one folder: every item posted is there with its own text, the items PACK
// removes are gone, the files are sound, and no scratch file or note is left.
TEST_F(DamagedDatabaseTest, WritersStartedAtOnceLoseNothing) {
  struct Writer {
    std::string base;
    bool pack;  // else an ADD of a new item
  };
  struct Case {
    const char* what;
    std::vector<Writer> writers;
  };
  const std::vector<Case> cases = {
      {"six ADD runs", std::vector<Writer>(6, {"BELLCAST", false})},
      {"PACK and four ADD runs",
       {{"BELLCAST", false},
        {"BELLCAST", true},
        {"BELLCAST", false},
        {"BELLCAST", false},
        {"BELLCAST", false}}},
      {"two PACK runs and two ADD runs",
       {{"BELLCAST", true}, {"BELLCAST", false}, {"BELLCAST", true}, {"BELLCAST", false}}},
      {"two databases packed and posted to at once",
       {{"NEWS1", true}, {"NEWS2", true}, {"NEWS1", false}, {"NEWS2", false}}},
  };
  constexpr int kRounds = 3;
  int posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::set<std::string> bases;
    std::map<std::string, bool> packed;  // b2 is marked deleted where PACK runs
    for (const Writer& w : c.writers) {
      bases.insert(w.base);
      packed[w.base] = packed[w.base] || w.pack;
    }
    std::vector<std::string> names = board_.List();
    for (const std::string& base : bases) {
      WriteTagged({{base + "-a1", false}, {base + "-b2", packed[base]}, {base + "-c3", false}},
                  base);
      for (const char* ext : {".IDX", ".DAT", ".LCK"}) names.push_back(base + ext);
    }
    std::map<std::string, std::vector<std::string>> want;
    for (int round = 0; round < kRounds; ++round) {
      std::vector<std::unique_ptr<Session>> runs;
      for (const Writer& w : c.writers) {
        std::vector<std::string> args;
        if (w.pack) {
          args = {"PACK", "/L:" + w.base};
        } else {
          const std::string title = "T" + std::to_string(++posted);
          board_.WriteFile(title + ".TXT", Joined(TaggedLines(title)));
          args = {"ADD", title + ".TXT", "/T:\"" + title + "\"", "/L:" + w.base};
          want[w.base].push_back(title);
          names.push_back(title + ".TXT");
        }
        runs.push_back(std::make_unique<Session>(Console(args)));
      }
      for (const auto& run : runs) {
        ASSERT_TRUE(run->WaitForExit());
        EXPECT_EQ(run->ExitCode(), 0) << run->Transcript();
      }
    }
    for (const std::string& base : bases) {
      std::vector<std::string> titles = {base + "-a1"};
      if (!packed[base]) titles.push_back(base + "-b2");
      titles.push_back(base + "-c3");
      titles.insert(titles.end(), want[base].begin(), want[base].end());
      // The items there before come first; the posted ones follow in the order
      // their runs got the lock.
      EXPECT_TRUE(SoundWithTitles(board_, base, titles, true));
      const std::vector<Item> items = Items(board_.ReadFile(base + ".IDX"));
      ASSERT_GE(items.size(), 2u);
      EXPECT_EQ(items[0].Title, base + "-a1");
      if (packed[base]) {
        EXPECT_EQ(items[1].Title, base + "-c3");
      }
    }
    if (std::any_of(packed.begin(), packed.end(), [](const auto& p) { return p.second; }))
      names.push_back("BELLTMP.DAT");
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    EXPECT_EQ(board_.List(), names) << "no scratch file or note is left";
    for (const std::string& base : bases)
      for (const char* ext : {".IDX", ".DAT"}) board_.Remove(base + ext);
  }
}

}  // namespace
