// EDIT through the real binary: the item editor's screen row by row, the keys
// that toggle and change fields (stored in the index, the text file untouched),
// stepping and going to items, the shell. The text of an item is in
// edit_text_test.cpp, the full-screen hand-off in edit_full_screen_test.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/edit_fixture.h"

namespace {

using namespace edit_e2e;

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

}  // namespace
