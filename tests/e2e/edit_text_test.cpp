// EDIT's text rewrite through the real binary: E opens the line editor on an
// item, S saves (rebuilding both files), A abandons; items posted meanwhile on
// another node are kept, a change to the same item or a pack refuses the save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/edit_fixture.h"

namespace {

using namespace edit_e2e;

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

}  // namespace
