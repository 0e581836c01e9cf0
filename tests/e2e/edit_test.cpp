// EDIT through the real binary: the item editor's screen row by row, the keys
// that toggle and change fields (stored in the index, the text file untouched),
// stepping and going to items, the shell, and the text rewrite of an item (the
// line editor's save rebuilds both files) including its refusal when another
// node packed meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// One 154-byte index record, as the news files store it.
struct Record {
  std::string Title, Author = "Samuel Sample", Date = "03/07/96", Time = "09:05", Acs = "s10";
  uint8_t Special = 1, Pause = 0, Abortable = 1, EveryTime = 0, Deleted = 0, Days = 0;
};

void PutString(std::string& r, std::size_t at, std::size_t max, const std::string& text) {
  const std::size_t n = std::min(max, text.size());
  r[at] = static_cast<char>(n);
  r.replace(at + 1, n, text.substr(0, n));
}

std::string Encode(const Record& item, uint16_t first, uint8_t lines) {
  std::string r(154, '\0');
  PutString(r, 0, 60, item.Title);
  PutString(r, 61, 36, item.Author);
  PutString(r, 98, 8, item.Date);
  PutString(r, 107, 5, item.Time);
  PutString(r, 113, 30, item.Acs);
  r[144] = static_cast<char>(item.Special);
  r[145] = static_cast<char>(item.Pause);
  r[146] = static_cast<char>(lines);
  r[147] = static_cast<char>(item.Abortable);
  r[148] = static_cast<char>(item.EveryTime);
  r[149] = static_cast<char>(item.Deleted);
  r[150] = static_cast<char>(item.Days);
  r[151] = static_cast<char>(first & 0xFF);
  r[152] = static_cast<char>(first >> 8);
  r[153] = static_cast<char>(lines);
  return r;
}

std::vector<std::string> Lines(const std::string& tag, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(tag + " line " + std::to_string(i));
  return out;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

class EditModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  // Writes the database: each record with its lines, runs in order from line 0.
  void WriteDatabase(const std::vector<Record>& items,
                     const std::vector<std::vector<std::string>>& texts,
                     const std::string& base = "BELLCAST") {
    std::string index, text;
    uint16_t first = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      index += Encode(items[i], first, static_cast<uint8_t>(texts[i].size()));
      text += Join(texts[i]);
      first = static_cast<uint16_t>(first + texts[i].size());
    }
    board_.WriteFile(base + ".IDX", index);
    board_.WriteFile(base + ".DAT", text);
  }
  void ThreeItems() {
    Record a{.Title = "First item"}, b{.Title = "Second item"}, c{.Title = "Third item"};
    b.Special = 0;
    b.Pause = 5;
    b.Days = 7;
    b.Acs = "s50";
    b.Deleted = 1;
    c.EveryTime = 1;
    c.Abortable = 0;
    WriteDatabase({a, b, c}, {Lines("A", 4), Lines("B", 5), Lines("C", 6)});
  }
  RunOptions Local(std::vector<std::string> args = {"EDIT", "/N", "/#:1"}) {
    RunOptions o;
    o.args = std::move(args);
    o.cwd = board_.Path();
    return o;
  }
  // Starts EDIT and passes the banner's pause: the first item's screen is up.
  static ::testing::AssertionResult ToFirstScreen(Session& run) {
    if (auto r = run.WaitForText("Press any key"); !r) return r;
    run.Send(" ");
    return AtPromptShowing(run, "News Message:");
  }
  // Sends a key and waits until the menu prompt is back and the program waits.
  static ::testing::AssertionResult Key(Session& run, const std::string& keys) {
    if (auto r = run.SendAndSettle(keys); !r) return r;
    return run.WaitForText("Enter Selection:");
  }
  // Sends a key and waits until the screen shows `shows` with the cursor back
  // after the menu prompt. The local console draws what changed in one piece
  // and puts the cursor at the prompt last, so then the whole screen is there;
  // the prompt alone proves nothing, the old screen has it too.
  static ::testing::AssertionResult KeyShows(Session& run, const std::string& keys,
                                             const std::string& shows) {
    run.Send(keys);
    return AtPromptShowing(run, shows);
  }
  static ::testing::AssertionResult AtPromptShowing(Session& run, const std::string& shows) {
    const std::string prompt = "Enter Selection:";
    const auto drawn = [&run, &shows, &prompt] {
      int column = 0, row = 0;
      if (!run.Term().Contains(shows) || !run.Term().Find(prompt, &column, &row)) return false;
      return run.Term().CursorRow() == row &&
             run.Term().CursorColumn() >= column + static_cast<int>(prompt.size());
    };
    for (int i = 0; i < 1500 && !run.Exited(); ++i) {
      if (drawn()) return ::testing::AssertionSuccess();
      run.Pump(Ms{20});
    }
    if (drawn()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << shows << "\" with the cursor at the prompt\n"
                                         << run.Transcript();
  }
  // Waits (10 s at most) for a file a child program leaves when it is done, then
  // for the program to wait for a key again.
  ::testing::AssertionResult WaitForFile(Session& run, const std::string& name) {
    for (int i = 0; i < 500; ++i) {
      if (board_.Exists(name)) return run.WaitForQuiet(Ms{250});
      run.Pump(Ms{20});
    }
    return ::testing::AssertionFailure() << name << " never appeared\n" << run.Transcript();
  }
  // The record at `position` (from 0) of the index as it is now.
  std::string RecordAt(int position, const std::string& base = "BELLCAST") {
    return board_.ReadFile(base + ".IDX").substr(static_cast<std::size_t>(position) * 154, 154);
  }
  static std::string Title(const std::string& record) {
    return record.substr(1, static_cast<unsigned char>(record[0]));
  }
  e2e::TempBoard board_;
};

// The screen of the second item (special-access marker red, a pause, a deletion
// period, marked deleted) and of the third (every time, not abortable).
TEST_F(EditModeTest, TheItemScreenRowByRow) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of 3]"));
  const std::string rule = e2e::Rule(79);
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 3,
      {rule,
       "   |07   News Message: |08[|152 |07of|15 3|08]|12*|11      |03Current Database: "
       "|11Bellcast (Default)",
       rule, "", "|11  1. |03 News Title        : \"|11Second item|03\"",
       "|11  2. |03 News Author       : \"|11Samuel Sample|03\"",
       "|11  3. |03 News Security     : |11s50",
       "|11  4. |03 Delay/Pauses      : |115 |03second(s).",
       "|11  5. |03 Abortable?        : |11Yes", "|11  6. |03 Display everytime : |11No",
       "|11  7. |03 Marked Deleted?   : |11Yes|12 [removed when database is packed]",
       "|11  8. |03 Deletion Days     : |117|03 day(s).", "",
       "|11         E. |03 Edit News (Content)   |11  R. |03 Read Text    |11  G. |03 Go to Item",
       "|11         J. |03 Jump to Dos (Shell)   |11  D. |03 News Date    |11  C. |03 Change "
       "Macros",
       "", rule}))
      << run.Transcript();
  EXPECT_TRUE(e2e::RowShows(run.Term(), 20,
                            "    |115|03 lines, |03Posted on: |1103/07/96|03 at |1109:05" +
                                std::string(29, ' ') + "|07[?=Help]"))
      << run.Transcript();
  EXPECT_TRUE(e2e::RowShows(run.Term(), 21, rule));
  int column = 0, row = 0;
  ASSERT_TRUE(run.Term().Find("[?=Help]", &column, &row));
  EXPECT_EQ(column, 71);
  // The title bar: blue across the row, the title centred.
  EXPECT_TRUE(run.Term().Row(1).find("BELLCAST (v1.21) Beta-01 (NEWS) Editor") !=
              std::string::npos);
  EXPECT_EQ(run.Term().CellAt(1, 1).Bg, 1);
  EXPECT_EQ(run.Term().CellAt(80, 1).Bg, 1);
  const std::string prompt = run.Term().Row(23);
  // 600 minutes at the start; the clock runs while the program waits for keys.
  EXPECT_TRUE(prompt.rfind(" <600 mins>  [ [,],Q=Quit ] Enter Selection:", 0) == 0 ||
              prompt.rfind(" <599 mins>  [ [,],Q=Quit ] Enter Selection:", 0) == 0)
      << prompt;

  ASSERT_TRUE(KeyShows(run, "]", "[3 of 3]"));
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 4,
      {"   |07   News Message: |08[|153 |07of|15 3|08]|10*|11      |03Current Database: "
       "|11Bellcast (Default)"}))
      << run.Transcript();
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 10,
      {"|11  4. |03 Delay/Pauses      : |11No delays.", "|11  5. |03 Abortable?        : |11No",
       "|11  6. |03 Display everytime : |11Yes", "|11  7. |03 Marked Deleted?   : |11No",
       "|11  8. |03 Deletion Days     : |11Manual Deletion"}))
      << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(EditModeTest, AnotherBaseNameIsShownAsItsTextFile) {
  WriteDatabase({Record{.Title = "Only"}}, {Lines("O", 1)}, "NEWS2");
  Session run(Local({"EDIT", "/N", "/#:1", "/L:news2"}));
  ASSERT_TRUE(ToFirstScreen(run));
  EXPECT_TRUE(e2e::RowShows(run.Term(), 4,
                            "   |07   News Message: |08[|151 |07of|15 1|08]|10*|11      |03Current "
                            "Database: |11NEWS2.DAT"))
      << run.Transcript();
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
}

// 5, 6 and 7 toggle their flags; each change is in the index by the time the
// next key is taken, and Q stores the last one. The text file is not touched.
TEST_F(EditModeTest, TogglesAreStoredInTheIndexAndTheTextFileIsUntouched) {
  ThreeItems();
  const std::string text = board_.ReadFile("BELLCAST.DAT");
  const std::string second = RecordAt(1);
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  ASSERT_TRUE(KeyShows(run, "5", "Abortable?        : No"));
  ASSERT_TRUE(KeyShows(run, "6", "Display everytime : Yes"));
  EXPECT_EQ(RecordAt(1)[147], 0) << "5 was stored before 6 acted";
  ASSERT_TRUE(KeyShows(run, "7", "Marked Deleted?   : No"));
  ASSERT_TRUE(KeyShows(run, "7", "Marked Deleted?   : Yes"));
  ASSERT_TRUE(KeyShows(run, "7", "Marked Deleted?   : No"));
  EXPECT_TRUE(run.Term().Contains("Marked Deleted?   : No")) << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForText("Leaving edit mode."));
  ASSERT_TRUE(run.WaitForExit());
  const std::string after = RecordAt(1);
  EXPECT_EQ(after[147], 0);  // abortable: was 1
  EXPECT_EQ(after[148], 1);  // every time: was 0
  EXPECT_EQ(after[149], 0);  // deleted: was 1, toggled three times
  std::string rest = after;
  rest[147] = second[147];
  rest[148] = second[148];
  rest[149] = second[149];
  EXPECT_EQ(rest, second) << "no other byte of the record changed";
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
  EXPECT_EQ(RecordAt(0), Encode(Record{.Title = "First item"}, 0, 4));
}

TEST_F(EditModeTest, TheAuthorKeyTakesANonEmptyAnswer) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Enter the name of the news author:"));
  ASSERT_TRUE(Key(run, "\r"));
  EXPECT_TRUE(run.Term().Contains("\"Samuel Sample\"")) << "an empty answer keeps the author";
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Enter the name of the news author:"));
  ASSERT_TRUE(Key(run, "A. N. Other\r"));
  EXPECT_TRUE(run.Term().Contains("News Author       : \"A. N. Other\"")) << run.Transcript();
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
  const std::string first = RecordAt(0);
  EXPECT_EQ(first.substr(61, 12), std::string("\x0B") + "A. N. Other");
}

// ] after the last item shows the first, [ before the first the last; G takes
// a number and refuses 0, a number beyond the count and a non-number.
TEST_F(EditModeTest, SteppingWrapsAndGoToRefusesWhatIsNoItem) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  const auto shown = [&run] {
    const std::string row = run.Term().Row(4);
    const std::size_t at = row.find('[');
    return row.substr(at, row.find(']') - at + 1);
  };
  EXPECT_EQ(shown(), "[1 of 3]");
  ASSERT_TRUE(KeyShows(run, "[", "[3 of 3]"));
  EXPECT_EQ(shown(), "[3 of 3]");
  ASSERT_TRUE(KeyShows(run, "]", "[1 of 3]"));
  EXPECT_EQ(shown(), "[1 of 3]");
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());

  for (const char* answer : {"0", "4", "xy", ""}) {
    SCOPED_TRACE(answer);
    Session again(Local());
    ASSERT_TRUE(ToFirstScreen(again));
    ASSERT_TRUE(KeyShows(again, "]", "[2 of 3]"));
    again.Send("G");
    ASSERT_TRUE(again.WaitForText("Enter the news item number :"));
    again.Send(std::string(answer) + "\r");
    ASSERT_TRUE(again.WaitForText("Invalid item.")) << again.Transcript();
    ASSERT_TRUE(again.WaitForText("Press any key"));
    ASSERT_TRUE(Key(again, " "));
    EXPECT_TRUE(again.Term().Contains("[2 of 3]")) << again.Transcript();
    again.Send("Q");
    ASSERT_TRUE(again.WaitForExit());
  }
  Session go(Local());
  ASSERT_TRUE(ToFirstScreen(go));
  go.Send("G");
  ASSERT_TRUE(go.WaitForText("Enter the news item number :"));
  ASSERT_TRUE(Key(go, "3\r"));
  EXPECT_TRUE(go.Term().Contains("[3 of 3]")) << go.Transcript();
  EXPECT_TRUE(go.Term().Contains("\"Third item\"")) << go.Transcript();
  go.Send("Q");
  ASSERT_TRUE(go.WaitForExit());
}

// A database past 999 items: G takes as many digits as the count has, so the
// last items are reached (a field of 3 digits read "1004" as 100).
TEST_F(EditModeTest, GoToReachesItemsPastNineHundredNinetyNine) {
  const std::string command =
      e2e::MkboardPath() + " --force " + board_.Path() + " --news 1005 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  EXPECT_TRUE(run.Term().Contains("[1 of 1005]")) << run.Transcript();
  run.Send("G");
  ASSERT_TRUE(run.WaitForText("Enter the news item number :"));
  ASSERT_TRUE(KeyShows(run, "1004\r", "[1004 of 1005]"));
  EXPECT_TRUE(run.Term().Contains("\"News item number 1004\"")) << run.Transcript();
  run.Send("G");
  ASSERT_TRUE(run.WaitForText("Enter the news item number :"));
  run.Send("10050\r");  // the fifth digit is not taken: item 1005
  ASSERT_TRUE(AtPromptShowing(run, "[1005 of 1005]"));
  EXPECT_TRUE(run.Term().Contains("\"News item number 1005\"")) << run.Transcript();
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
}

// An extended key is no choice, though its scan code is the code of a menu
// letter: PgDn (Q), Home (G), Ins (R), F9 (C), F10 (D), End (O) and Del (S).
TEST_F(EditModeTest, ExtendedKeysChooseNothing) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(run.WaitForQuiet());
  const std::size_t before = run.Output().size();
  run.Send("\x1b[6~\x1b[H\x1b[2~\x1b[20~\x1b[21~\x1b[F\x1b[3~");
  ASSERT_TRUE(run.WaitForQuiet(Ms{500}));
  EXPECT_FALSE(run.Exited()) << run.Transcript();
  const std::string after = run.Output().substr(before);
  for (const char* shown : {"Leaving edit mode", "Enter the news item number", "Macro Modification",
                            "Enter the news date", "Editor"}) {
    EXPECT_EQ(after.find(shown), std::string::npos) << shown << "\n" << run.Transcript();
  }
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  EXPECT_TRUE(run.Term().Contains("[2 of 3]")) << run.Transcript();
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
}

TEST_F(EditModeTest, QuitShowsTheFourthClosingString) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(run.Term().Contains("■ Modification(s) complete... Leaving edit mode."))
      << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("Closing files.  Thanks for choosing Bellcast."));
}

TEST_F(EditModeTest, AnEmptyIndexHasNothingToEdit) {
  WriteDatabase({}, {});
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "door" : "local");
    RunOptions o = Local();
    if (remote) {
      board_.WriteDoorSys(e2e::DoorSysCaller{});
      o = Local({"EDIT"});
      o.remote_caller = true;
    }
    Session run(o);
    ASSERT_TRUE(run.WaitForText("Press any key"));
    run.Send(" ");
    ASSERT_TRUE(run.WaitForText("Sorry no news items found to edit.")) << run.Transcript();
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
  }
}

// J at the console runs the interpreter (a script that changes folder and
// notes where it ran); the program is back in its folder and redraws.
TEST_F(EditModeTest, TheShellRunsLocallyAndIsRefusedRemotely) {
  ThreeItems();
  const std::string marker = board_.File("shell-ran");
  board_.WriteFile("shell.sh", "#!/bin/sh\npwd > \"" + marker + ".new\"\ncd /\nmv \"" + marker +
                                   ".new\" \"" + marker + "\"\n");
  chmod(board_.File("shell.sh").c_str(), 0755);
  {
    RunOptions o = Local();
    o.env = {{"COMSPEC", board_.File("shell.sh")}};
    Session run(o);
    ASSERT_TRUE(ToFirstScreen(run));
    run.Send("j");
    ASSERT_TRUE(WaitForFile(run, "shell-ran"));
    EXPECT_EQ(board_.ReadFile("shell-ran"), board_.Path() + "\n");
    EXPECT_TRUE(run.Term().Contains("[1 of 3]")) << run.Transcript();
    EXPECT_FALSE(board_.Exists("Bellcast.TMP"));
    // Still in its folder: a key that writes the index finds it.
    ASSERT_TRUE(Key(run, "6"));
    run.Send("Q");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(RecordAt(0)[148], 1);
  }
  board_.Remove("shell-ran");
  {
    board_.WriteDoorSys(e2e::DoorSysCaller{});
    RunOptions o = Local({"EDIT"});
    o.remote_caller = true;
    o.env = {{"COMSPEC", board_.File("shell.sh")}};
    Session run(o);
    ASSERT_TRUE(ToFirstScreen(run));
    run.Send("J");
    ASSERT_TRUE(run.WaitForText("Sorry this option is only used in local mode."));
    ASSERT_TRUE(run.WaitForText("Press any key"));
    ASSERT_TRUE(Key(run, " "));
    EXPECT_FALSE(board_.Exists("shell-ran"));
    run.Send("Q");
    ASSERT_TRUE(run.WaitForExit());
  }
}

// The field keys go through the option prompts; each answer is in the index
// when the next key is taken, the text file is untouched.
TEST_F(EditModeTest, FieldKeysStoreTheirAnswersInTheIndex) {
  ThreeItems();
  const std::string text = board_.ReadFile("BELLCAST.DAT");
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  struct Step {
    const char* key;
    const char* prompt;
    const char* answer;
  };
  const Step steps[] = {
      {"1", "Enter the title of this news article", "A new title\r"},
      {"3", "Enter the ACS settings", "100\r"},
      {"4", "Enter the pause time in seconds", "9\r"},
      {"8", "How many days before deletion", "30\r"},
      {"d", "Enter the news date (mm/dd/yy)", "121599\r"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    run.Send(step.key);
    ASSERT_TRUE(run.WaitForText(step.prompt));
    ASSERT_TRUE(Key(run, step.answer));
  }
  EXPECT_TRUE(run.Term().Contains("News Title        : \"A new title\"")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("Posted on: 12/15/99")) << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  Record want{.Title = "A new title", .Date = "12/15/99", .Acs = "s100"};
  want.Pause = 9;
  want.Days = 30;
  EXPECT_EQ(RecordAt(0), Encode(want, 0, 4));
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
}

// The first line typed in a run takes accented letters: the accepted keys are
// the full set from the start, not only after a number question. At the local
// console (typed in UTF-8) and from a remote caller (typed in CP437).
TEST_F(EditModeTest, TheFirstTextFieldOfARunKeepsAccentedLetters) {
  ThreeItems();
  struct Case {
    bool remote;
    std::string typed;
  };
  const Case cases[] = {{false, "Caf\xC3\xA9 now open\r"}, {true, "Caf\x82 now open\r"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote ? "remote caller" : "local console");
    RunOptions o = Local();
    if (c.remote) {
      board_.WriteDoorSys(e2e::DoorSysCaller{.Security = 255, .UserNumber = 1});
      o = e2e::CallerRun(board_, {"EDIT"});
    }
    Session run(o);
    ASSERT_TRUE(ToFirstScreen(run));
    run.Send("1");
    ASSERT_TRUE(run.WaitForText("Enter the title of this news article"));
    ASSERT_TRUE(Key(run, c.typed));
    EXPECT_TRUE(run.Term().Contains("News Title        : \"Caf\u00e9 now open\""))
        << run.Transcript();
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(Title(RecordAt(0)), "Caf\x82 now open");
  }
}

// R shows the item as callers see it, any record; ? offers BC-EDIT.HLP. (As a
// door, so that every byte reaches the far end: the local console draws only
// what is still on the screen when it next waits.)
TEST_F(EditModeTest, ReadAndHelpKeys) {
  ThreeItems();
  board_.WriteFile("BC-EDIT.HLP", "|15The edit help text\r\n");
  board_.WriteDoorSys(e2e::DoorSysCaller{});
  RunOptions o = Local({"EDIT"});
  o.remote_caller = true;
  Session run(o);
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  run.Send("r");
  ASSERT_TRUE(run.WaitForText("B line 5")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("B line 1")) << run.Transcript();
  EXPECT_EQ(run.Output().find("A line 1"), std::string::npos);
  ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
  ASSERT_TRUE(Key(run, "\r"));
  EXPECT_TRUE(run.Term().Contains("[2 of 3]")) << run.Transcript();
  run.Send("?");
  ASSERT_TRUE(run.WaitForText("Display edit mode help [Yes]:"));
  ASSERT_TRUE(Key(run, "\r"));
  EXPECT_NE(run.Output().find("The edit help text"), std::string::npos) << run.Transcript();
  run.Send("?");
  ASSERT_TRUE(run.WaitForText("Display edit mode help [Yes]:"));
  ASSERT_TRUE(Key(run, "n"));
  EXPECT_EQ(e2e::CountOccurrences(run.Output(), "The edit help text"), 1u);
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
}

// C opens the macro screen (no access check); a macro set there is in
// Bellcast.CFG, and Q comes back to the same item.
TEST_F(EditModeTest, TheMacroKeyOpensTheMacroScreen) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  run.Send("c");
  ASSERT_TRUE(run.WaitForText("Macro Modification"));
  run.Send("1");
  ASSERT_TRUE(run.WaitForText("Please enter the macro below"));
  run.Send("Hello from the macro\r");
  ASSERT_TRUE(run.WaitForText("Hello from the macro"));
  ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
  ASSERT_TRUE(Key(run, "q"));
  EXPECT_TRUE(run.Term().Contains("[2 of 3]")) << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_NE(board_.ReadFile("Bellcast.CFG").find("Hello from the macro"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The text of an item: E opens the line editor on it, S saves (rebuilding both
// files), A abandons.

class EditTextTest : public EditModeTest {
 protected:
  // E on the item shown; the line editor is ready for typing.
  static ::testing::AssertionResult OpenEditor(Session& run) {
    run.Send("e");
    if (auto r = run.WaitForBytes("Retrieving Message."); !r) return r;
    return run.WaitForText("Edit mode:");
  }
  static ::testing::AssertionResult Command(Session& run, const std::string& key) {
    if (auto r = run.WaitForQuiet(Ms{250}); !r) return r;
    run.Send("/");
    if (auto r = run.WaitForText("News Command"); !r) return r;
    return run.SendAndSettle(key);
  }
  // Clears the message and types the lines.
  static ::testing::AssertionResult Retype(Session& run, const std::vector<std::string>& lines) {
    if (auto r = Command(run, "c"); !r) return r;
    if (auto r = run.WaitForText("Clear news and restart news item?"); !r) return r;
    run.Send("y");
    if (auto r = run.WaitForText("News item cleared ... Continue."); !r) return r;
    std::string typed;
    for (const std::string& line : lines) typed += line + "\r";
    return run.SendAndSettle(typed);
  }
  // S, yes, and the answer to the update-date question; the item screen is back.
  static ::testing::AssertionResult Save(Session& run, const std::string& update_date = "n") {
    if (auto r = Command(run, "s"); !r) return r;
    if (auto r = run.WaitForText("Save this news message?"); !r) return r;
    run.Send("\r");
    if (auto r = run.WaitForText("Update news posted time and date?"); !r) return r;
    return run.SendAndSettle(update_date);
  }
  std::vector<std::string> DatLines() {
    const std::string text = board_.ReadFile("BELLCAST.DAT");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  uint16_t FirstLine(int position) {
    const std::string r = RecordAt(position);
    return static_cast<uint16_t>(static_cast<unsigned char>(r[151]) |
                                 (static_cast<unsigned char>(r[152]) << 8));
  }
  int Stored(int position) { return static_cast<unsigned char>(RecordAt(position)[153]); }
  void ExpectLayout(const std::vector<std::vector<std::string>>& texts) {
    std::vector<std::string> all;
    uint16_t first = 0;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      EXPECT_EQ(FirstLine(static_cast<int>(k)), first) << "record " << k;
      EXPECT_EQ(Stored(static_cast<int>(k)), static_cast<int>(texts[k].size())) << "record " << k;
      first = static_cast<uint16_t>(first + texts[k].size());
      all.insert(all.end(), texts[k].begin(), texts[k].end());
    }
    EXPECT_EQ(DatLines(), all);
    EXPECT_EQ(board_.ReadFile("BELLCAST.IDX").size(), texts.size() * 154);
  }
  // No rebuild file, work file or swap file is left in the board folder.
  void ExpectNoLeftovers() {
    for (const std::string& name : board_.List()) {
      EXPECT_EQ(name.find("BCAST"), std::string::npos) << name;
      EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
      EXPECT_EQ(name.find(".SWP"), std::string::npos) << name;
      EXPECT_NE(name, "MSGTMP.") << name;
      EXPECT_NE(name.rfind("BCEDIT.", 0), 0u) << name;
    }
  }
};

// Item 2 of 3 (4, 5 and 6 lines) edited down to 2 lines: 12 lines, item 3
// renumbered to line 6; the screen comes back with the new line count.
TEST_F(EditTextTest, EditingTheMiddleItemRenumbersTheLaterOne) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Retype(run, {"New one", "New |14two"}));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  EXPECT_TRUE(run.Term().Contains("[2 of 3]")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("2 lines, Posted on: 03/07/96 at 09:05")) << run.Transcript();
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT").size(), Join(Lines("A", 4)).size() +
                                                        Join({"New one", "New |14two"}).size() +
                                                        Join(Lines("C", 6)).size());
  ExpectLayout({Lines("A", 4), {"New one", "New |14two"}, Lines("C", 6)});
  EXPECT_EQ(RecordAt(1)[149], 0) << "the deletion mark is gone";
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  ExpectLayout({Lines("A", 4), {"New one", "New |14two"}, Lines("C", 6)});
  ExpectNoLeftovers();
}

TEST_F(EditTextTest, EditingTheLastItemChangesOnlyItsLines) {
  ThreeItems();
  const std::string first_two = RecordAt(0) + RecordAt(1);
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "[", "[3 of 3]"));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Retype(run, {"Last one", "Last two", "Last three"}));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  ExpectLayout({Lines("A", 4), Lines("B", 5), {"Last one", "Last two", "Last three"}});
  EXPECT_EQ(RecordAt(0) + RecordAt(1), first_two);
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  ExpectNoLeftovers();
}

// The update-date question answered yes stamps the date and time of the run
// (under faketime). As a door, so that every message sent is in the output.
TEST_F(EditTextTest, UpdatingTheDateStampsTodayAndNow) {
  ThreeItems();
  board_.WriteDoorSys(e2e::DoorSysCaller{});
  RunOptions o = Local();
  o.args = {"EDIT"};
  o.remote_caller = true;
  e2e::RunUnderFaketime(o, "1997-11-02 17:45:00");
  Session run(o);
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Retype(run, {"Dated"}));
  ASSERT_TRUE(Save(run, "y"));
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  for (const char* message : {"Time and Date updated.", "Cleaning and Ordering database."})
    EXPECT_NE(run.Output().find(message), std::string::npos) << message << run.Transcript();
  const std::string r = RecordAt(0);
  EXPECT_EQ(r.substr(98, 9),
            "\x08"
            "11/02/97");
  EXPECT_EQ(r.substr(107, 6),
            "\x05"
            "17:45");
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
}

// E then abort: the text file is untouched; the record loses its deletion mark.
TEST_F(EditTextTest, AnAbortedEditLeavesTheTextAndClearsTheDeletionMark) {
  ThreeItems();
  const std::string text = board_.ReadFile("BELLCAST.DAT");
  std::string expected = RecordAt(1);
  expected[149] = 0;
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Retype(run, {"Never stored"}));
  ASSERT_TRUE(Command(run, "a"));
  ASSERT_TRUE(run.WaitForText("Abort this news message?"));
  run.Send("y");
  ASSERT_TRUE(AtPromptShowing(run, "Marked Deleted?   : No"));
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
  EXPECT_EQ(RecordAt(1), expected);
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  ExpectNoLeftovers();
}

// The caller hangs up at the update-date question, after the save was
// confirmed: nothing has been written yet, so both files are as they were
// (the deletion mark too, since the editor's closing write-back never came).
TEST_F(EditTextTest, CarrierLostDuringTheSaveLeavesTheDatabaseAsItWas) {
  ThreeItems();
  const std::string index = board_.ReadFile("BELLCAST.IDX"), text = board_.ReadFile("BELLCAST.DAT");
  board_.WriteDoorSys(e2e::DoorSysCaller{});
  RunOptions o = Local({"EDIT"});
  o.remote_caller = true;
  Session run(o);
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Retype(run, {"Never stored"}));
  ASSERT_TRUE(Command(run, "s"));
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Update news posted time and date?"));
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
  ExpectNoLeftovers();
}

// /J in the line editor: the interpreter at the console, then the editor's
// header again with the text kept; a remote caller gets the refusal.
TEST_F(EditTextTest, TheShellFromTheLineEditor) {
  ThreeItems();
  const std::string marker = board_.File("shell-ran");
  board_.WriteFile("shell.sh", "#!/bin/sh\ncd /\ntouch \"" + marker + "\"\n");
  chmod(board_.File("shell.sh").c_str(), 0755);
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    board_.Remove("shell-ran");
    RunOptions o = Local();
    if (remote) {
      board_.WriteDoorSys(e2e::DoorSysCaller{});
      o = Local({"EDIT"});
      o.remote_caller = true;
    }
    o.env = {{"COMSPEC", board_.File("shell.sh")}};
    Session run(o);
    ASSERT_TRUE(ToFirstScreen(run));
    ASSERT_TRUE(OpenEditor(run));
    ASSERT_TRUE(Retype(run, {"Kept through the shell"}));
    ASSERT_TRUE(Command(run, "j"));
    if (remote) {
      ASSERT_TRUE(run.WaitForText("Sorry this option is only used in local mode."));
      ASSERT_TRUE(run.WaitForText("Press any key"));
      run.Send(" ");
    } else {
      ASSERT_TRUE(WaitForFile(run, "shell-ran"));
    }
    ASSERT_TRUE(run.WaitForText("Edit mode:"));
    ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
    EXPECT_EQ(board_.Exists("shell-ran"), !remote);
    ASSERT_TRUE(Save(run));
    ASSERT_TRUE(run.WaitForText("Enter Selection:"));
    ExpectLayout({{"Kept through the shell"}, Lines("B", 5), Lines("C", 6)});
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    ThreeItems();
  }
}

// Node 2 posts two items while node 1 sits in the editor on item 2; node 1's
// save keeps every item whole and in order.
TEST_F(EditTextTest, ItemsPostedMeanwhileOnAnotherNodeAreKept) {
  ThreeItems();
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  ASSERT_TRUE(OpenEditor(run));
  for (const char* title : {"Posted meanwhile", "Posted too"}) {
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_,
                                             std::string(title) + " 1\r\n" + title + " 2\r\n",
                                             {"/T:\"" + std::string(title) + "\""}));
  }
  ASSERT_TRUE(Retype(run, {"Edited"}));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  ExpectLayout({Lines("A", 4),
                {"Edited"},
                Lines("C", 6),
                {"Posted meanwhile 1", "Posted meanwhile 2"},
                {"Posted too 1", "Posted too 2"}});
  EXPECT_EQ(Title(RecordAt(3)), "Posted meanwhile");
  EXPECT_EQ(Title(RecordAt(4)), "Posted too");
  EXPECT_TRUE(run.Term().Contains("[2 of 5]")) << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  ExpectNoLeftovers();
}

// Node 2's item editor changes a flag of the same item while node 1 edits its
// text: node 1's save is refused, and abandoning the text afterwards keeps
// node 2's record as node 2 stored it (node 1's closing write-back writes the
// record as it is now, not the fields node 1 had).
TEST_F(EditTextTest, AChangeToTheSameItemOnAnotherNodeRefusesTheSave) {
  ThreeItems();
  const std::string text = board_.ReadFile("BELLCAST.DAT");
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
  ASSERT_TRUE(OpenEditor(run));
  {
    Session other(Local());
    ASSERT_TRUE(ToFirstScreen(other));
    ASSERT_TRUE(Key(other, "]"));
    ASSERT_TRUE(Key(other, "6"));
    other.Send("q");
    ASSERT_TRUE(other.WaitForExit());
  }
  const std::string stored_by_other = RecordAt(1);
  ASSERT_EQ(stored_by_other[148], 1);
  ASSERT_TRUE(Retype(run, {"Too late"}));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(
      run.WaitForText("This item was changed or moved by another node.  Nothing was saved."))
      << run.Transcript();
  ASSERT_TRUE(Command(run, "a"));
  ASSERT_TRUE(run.WaitForText("Abort this news message?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
  EXPECT_TRUE(run.Term().Contains("Display everytime : Yes")) << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(RecordAt(1), stored_by_other);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
  ExpectNoLeftovers();
}

// Node 2 packs while node 1 sits in the editor: the positions may hold other
// items now, so node 1's save is refused with its notice, nothing is written,
// and the text stays in the editor (here it is then abandoned).
TEST_F(EditTextTest, APackMeanwhileOnAnotherNodeRefusesTheSave) {
  ThreeItems();  // item 2 is marked deleted: the pack removes it
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(KeyShows(run, "[", "[3 of 3]"));  // item 3
  ASSERT_TRUE(OpenEditor(run));
  RunOptions o;
  o.args = {"PACK"};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  Session pack(o);
  ASSERT_TRUE(pack.WaitForExit());
  ASSERT_EQ(pack.ExitCode(), 0) << pack.Transcript();
  const std::string index = board_.ReadFile("BELLCAST.IDX"), text = board_.ReadFile("BELLCAST.DAT");
  ASSERT_EQ(index.size(), 2 * 154u);
  ASSERT_TRUE(Retype(run, {"Too late"}));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(
      run.WaitForText("This item was changed or moved by another node.  Nothing was saved."))
      << run.Transcript();
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
  // Still in the editor with the text: abandon it; the menu reads the packed files.
  ASSERT_TRUE(Command(run, "a"));
  ASSERT_TRUE(run.WaitForText("Abort this news message?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  run.Send("q");
  ASSERT_TRUE(run.WaitForText("Press any key")) << "the menu tells of the other node's change";
  ASSERT_TRUE(Key(run, " "));
  EXPECT_TRUE(run.Term().Contains("[2 of 2]")) << run.Transcript();
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), text);
  ExpectLayout({Lines("A", 4), Lines("C", 6)});
}

// ---------------------------------------------------------------------------
// U: the full-screen editor hand-off, with small scripts as the editor.

class FullScreenTest : public EditTextTest {
 protected:
  // Bellcast.CFG with the editor's command, title and drop-file kind.
  void ConfigureEditor(const std::string& command, uint8_t drop_file = 0,
                       const std::string& title = "Test Editor") {
    std::string config = board_.ReadFile("Bellcast.CFG");
    ASSERT_EQ(config.size(), 4726u);
    PutString(config, 1934, 255, command);
    config[2190] = static_cast<char>(drop_file);
    PutString(config, 2191, 40, title);
    board_.WriteFile("Bellcast.CFG", config);
  }
  // The run's own hand-off folder: BCEDIT.<pid> in the board's folder.
  std::string RunFolder(const Session& run) const {
    return board_.Path() + "/BCEDIT." + std::to_string(run.Pid()) + "/";
  }
  // An editor script: notes its arguments and folder, keeps a copy of the work
  // file as it was handed over, then runs `body` on the work file ($1).
  std::string Editor(const std::string& body, const std::string& folder = "") {
    const std::string dir = folder.empty() ? board_.Path() : board_.MakeDir(folder);
    const std::string path = dir + "/ed.sh";
    board_.WriteFile(path.substr(board_.Path().size() + 1),
                     "#!/bin/sh\necho \"$@\" > \"" + board_.File("args") + "\"\ncp \"$1\" \"" +
                         board_.File("handed-over") + "\"\n(" + body + ")\nstatus=$?\ntouch \"" +
                         board_.File("editor-done") + "\"\nexit $status\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // U, yes: the editor runs (its script has ended), cannot be started (the
  // message has come back), or is refused as local only.
  enum class Expect { Runs, NotStarted, LocalOnly };
  ::testing::AssertionResult RunEditor(Session& run, Expect expect = Expect::Runs) {
    if (auto r = Command(run, "u"); !r) return r;
    if (auto r = run.WaitForText("Do you wish to load Test Editor?"); !r) return r;
    run.Send("y");
    if (expect == Expect::LocalOnly) {
      if (auto r = run.WaitForText("* Configured editor is local only."); !r) return r;
      return run.WaitForQuiet(Ms{250});
    }
    if (expect == Expect::NotStarted) {
      if (auto r = run.WaitForText("Change(s), if any, incorporated."); !r) return r;
      return run.WaitForQuiet(Ms{250});
    }
    auto r = WaitForFile(run, "editor-done");
    board_.Remove("editor-done");
    return r;
  }
};

// L1 .. L200: what comes back of a work file of 250 lines.
std::vector<std::string> Lines200() {
  std::vector<std::string> out;
  for (int i = 1; i <= 200; ++i) out.push_back("L" + std::to_string(i));
  return out;
}

TEST_F(FullScreenTest, TheEditorsChangesReplaceTheMessage) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> saved;  // the text stored by the save afterwards; {} = save aborted
    bool incorporated;               // the "Change(s), if any, incorporated." line
  };
  const std::vector<std::string> b = Lines("B", 5);
  std::vector<std::string> appended = b;
  appended.push_back("Added by the editor");
  const Case cases[] = {
      {"appends a line", "printf 'Added by the editor\\r\\n' >> \"$1\"", appended, true},
      {"empties the file", ": > \"$1\"", {}, true},
      {"fails", "exit 3", b, true},
      {"removes the file", "rm -f \"$1\"", b, false},
      {"writes 250 lines", "for i in $(seq 1 250); do printf 'L%d\\r\\n' $i; done > \"$1\"",
       Lines200(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeItems();
    ConfigureEditor(Editor(c.body) + " %F");
    Session run(Local());
    ASSERT_TRUE(ToFirstScreen(run));
    ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
    ASSERT_TRUE(OpenEditor(run));
    ASSERT_TRUE(RunEditor(run));
    EXPECT_EQ(board_.ReadFile("args"), RunFolder(run) + "MSGTMP.\n");
    EXPECT_EQ(board_.ReadFile("handed-over"), Join(b)) << "the message as stored, CR LF";
    EXPECT_EQ(run.Term().Contains("Change(s), if any, incorporated."), c.incorporated)
        << run.Transcript();
    EXPECT_FALSE(board_.Exists("BCEDIT." + std::to_string(run.Pid())))
        << "the run's folder and the work file in it are removed";
    if (c.saved.empty()) {
      ASSERT_TRUE(Command(run, "s"));
      ASSERT_TRUE(run.WaitForText("Save this news message?"));
      run.Send("\r");
      ASSERT_TRUE(run.WaitForText("Save aborted.  Continue...")) << run.Transcript();
      ASSERT_TRUE(Command(run, "a"));
      ASSERT_TRUE(run.WaitForText("Abort this news message?"));
      run.Send("y");
      ASSERT_TRUE(run.WaitForText("Enter Selection:"));
      ExpectLayout({Lines("A", 4), b, Lines("C", 6)});
    } else {
      ASSERT_TRUE(Save(run));
      ASSERT_TRUE(run.WaitForText("Enter Selection:"));
      ExpectLayout({Lines("A", 4), c.saved, Lines("C", 6)});
    }
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    ExpectNoLeftovers();
  }
}

TEST_F(FullScreenTest, AMissingEditorLeavesTheMessageUnchanged) {
  ThreeItems();
  ConfigureEditor("/no/such/editor %F");
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(RunEditor(run, Expect::NotStarted));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  ExpectLayout({Lines("A", 4), Lines("B", 5), Lines("C", 6)});
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  ExpectNoLeftovers();
}

TEST_F(FullScreenTest, NoHandOffWhenTheCallerIsNo) {
  ThreeItems();
  ConfigureEditor(Editor("exit 0") + " %F");
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Command(run, "u"));
  ASSERT_TRUE(run.WaitForText("Do you wish to load Test Editor? [No]:"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
  EXPECT_FALSE(board_.Exists("args"));
  ASSERT_TRUE(Command(run, "a"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
}

// A remote caller: without a drop file the editor is local only; with one,
// DOOR.SYS (or DORINFO1.DEF) is written to the run's own folder, where the
// editor runs, and removed with it afterwards.
TEST_F(FullScreenTest, ARemoteCallerNeedsADropFile) {
  for (uint8_t drop : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(drop));
    ThreeItems();
    board_.Remove("args");
    board_.MakeDir("seen");
    const std::string editor =
        Editor("pwd > \"" + board_.File("cwd") + "\"; cp DOOR.SYS DORINFO1.DEF \"" +
                   board_.File("seen") + "\" 2>/dev/null; exit 0",
               "editor");
    ConfigureEditor(editor + " %F /N%N", drop);
    board_.WriteDoorSys(e2e::DoorSysCaller{});
    RunOptions o = Local({"EDIT"});
    o.remote_caller = true;
    Session run(o);
    ASSERT_TRUE(ToFirstScreen(run));
    ASSERT_TRUE(OpenEditor(run));
    ASSERT_TRUE(RunEditor(run, drop == 0 ? Expect::LocalOnly : Expect::Runs));
    if (drop == 0) {
      EXPECT_TRUE(run.Term().Contains("* Configured editor is local only.")) << run.Transcript();
      EXPECT_FALSE(board_.Exists("args"));
    } else {
      EXPECT_NE(run.Output().find("Writing doorfile to: \x1b[1m" + RunFolder(run) + "\r\n"),
                std::string::npos)
          << run.Transcript();
      EXPECT_TRUE(board_.Exists(drop == 1 ? "seen/DOOR.SYS" : "seen/DORINFO1.DEF"))
          << e2e::EscapeBytes(board_.ReadFile("args"));
      EXPECT_FALSE(board_.Exists(drop == 1 ? "seen/DORINFO1.DEF" : "seen/DOOR.SYS"));
      EXPECT_EQ(board_.ReadFile("args"), RunFolder(run) + "MSGTMP. /N1\n");
      EXPECT_EQ(board_.ReadFile("cwd"), RunFolder(run).substr(0, RunFolder(run).size() - 1) + "\n");
      EXPECT_FALSE(board_.Exists("editor/DOOR.SYS") || board_.Exists("editor/DORINFO1.DEF"))
          << "nothing is written where every node's editor would read it";
    }
    EXPECT_FALSE(board_.Exists("BCEDIT." + std::to_string(run.Pid())));
    ASSERT_TRUE(Command(run, "a"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Enter Selection:"));
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    board_.Remove("seen/DOOR.SYS");
    board_.Remove("seen/DORINFO1.DEF");
  }
}

// Two nodes hand over to the editor a moment apart: each editor gets its own
// node's text, and each node gets back what its own editor made of it (with a
// shared work file the later node's text came back to both).
TEST_F(FullScreenTest, TwoNodesAtOnceEachEditTheirOwnText) {
  ThreeItems();
  // The editor keeps what it was given under its node's process id (its parent),
  // waits until both editors run, then adds a line naming its node.
  const std::string body =
      "cp \"$1\" \"" + board_.Path() + "/given.$PPID\"; touch \"" + board_.Path() +
      "/running.$PPID\"; i=0; while [ $(ls \"" + board_.Path() +
      "\" | grep -c '^running\\.') -lt 2 ] && [ $i -lt 100 ]; " +
      "do sleep 0.05; i=$((i+1)); done; printf 'Added by %s\\r\\n' $PPID >> \"$1\"";
  ConfigureEditor(Editor(body) + " %F");
  Session first(Local());
  Session second(Local());
  ASSERT_TRUE(ToFirstScreen(first));
  ASSERT_TRUE(ToFirstScreen(second));
  ASSERT_TRUE(KeyShows(second, "[", "[3 of 3]"));
  ASSERT_TRUE(OpenEditor(first));
  ASSERT_TRUE(OpenEditor(second));
  for (Session* run : {&first, &second}) {
    ASSERT_TRUE(Command(*run, "u"));
    ASSERT_TRUE(run->WaitForText("Do you wish to load Test Editor?"));
    run->Send("y");
  }
  for (Session* run : {&first, &second})
    ASSERT_TRUE(run->WaitForText("Change(s), if any, incorporated.", Ms{20000}));
  const std::string a = std::to_string(first.Pid()), c = std::to_string(second.Pid());
  EXPECT_EQ(board_.ReadFile("given." + a), Join(Lines("A", 4)));
  EXPECT_EQ(board_.ReadFile("given." + c), Join(Lines("C", 6)));
  // Node 2 shows its own text with its own line (and leaves it); node 1 saves
  // what came back to it.
  ASSERT_TRUE(Command(second, "l"));
  ASSERT_TRUE(second.WaitForText("List message with line numbers?"));
  second.Send("\r");
  ASSERT_TRUE(second.WaitForText("Added by " + c)) << second.Transcript();
  EXPECT_FALSE(second.Term().Contains("Added by " + a)) << second.Transcript();
  EXPECT_FALSE(second.Term().Contains("A line 1")) << second.Transcript();
  ASSERT_TRUE(Command(second, "a"));
  second.Send("y");
  ASSERT_TRUE(second.WaitForText("Enter Selection:"));
  second.Send("q");
  ASSERT_TRUE(second.WaitForExit());
  ASSERT_TRUE(Save(first));
  ASSERT_TRUE(first.WaitForText("Enter Selection:"));
  std::vector<std::string> saved = Lines("A", 4);
  saved.push_back("Added by " + a);
  ExpectLayout({saved, Lines("B", 5), Lines("C", 6)});
  first.Send("q");
  ASSERT_TRUE(first.WaitForExit());
  ExpectNoLeftovers();
}

}  // namespace
