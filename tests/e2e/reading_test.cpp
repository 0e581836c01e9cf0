// A caller's READ at logon and VIEW on a sample board whose items were posted
// with ADD at fixed dates (faketime): new, old, every-time, deleted and
// forbidden items, the first-call rule, /I, and a plain-text caller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// Size of one record in BELLCAST.IDX in bytes. SetUp relies on it to check that the five postings
// gave 5 * 154 = 770 bytes.
constexpr size_t kItemSize = 154;
// Place of the deleted mark within a record; 1 means deleted. Record 3 has its mark at byte 3 *
// 154 + 149 = 611 of the index, record 2 at byte 457.
constexpr size_t kDeletedOffset = 149;

// The text carries no line end, since Post adds the CR LF. The switches follow the file name and
// /T on ADD's command line.
struct Posting {
  const char* when;  // faketime's clock for the ADD run
  const char* title;
  std::vector<std::string> switches;
  const char* text;
};

// Record order in the index: 0 Old news, 1 Fresh news, 2 Every time, 3 Gone item
// (then marked deleted), 4 Sysop only (S255, which JOE CALLER with sl 50 fails).
const std::vector<Posting> kPostings = {
    {"1996-02-01 09:05:00", "Old news", {}, "Posted before the caller's first call."},
    {"1996-06-10 12:00:00", "Fresh news", {}, "Hello [FIRST], this is new."},
    {"1996-05-02 12:00:00", "Every time", {"/E:Y"}, "Shown at every logon."},
    {"1996-06-11 12:00:00", "Gone item", {"/E:Y"}, "Marked deleted."},
    {"1996-06-12 12:00:00", "Sysop only", {"/S:s255"}, "Only for the sysop."},
};

// GoogleTest builds a new fixture for each test, so a test may mark records deleted or replace
// DOOR.SYS without disturbing the others.
class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    for (const Posting& p : kPostings) ASSERT_NO_FATAL_FAILURE(Post(p));
    std::string index = board_.ReadFile("BELLCAST.IDX");
    // Has to hold before the next step: with fewer records, byte 611 could lie past the end of the
    // string.
    ASSERT_EQ(index.size(), kPostings.size() * kItemSize) << "ADD did not store five records";
    // The mark is set straight in the index, so this suite needs no delete command to get a
    // deleted item.
    index[3 * kItemSize + kDeletedOffset] = 1;
    board_.WriteFile("BELLCAST.IDX", index);
  }

  // Runs the real ADD once for each item, so the order of kPostings becomes the record order that
  // the tests count on. The ASSERTs here only leave this method; SetUp wraps the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void Post(const Posting& p) {
    board_.WriteFile("item.txt", std::string(p.text) + "\r\n");
    RunOptions o;
    o.args = {"ADD", "item.txt", "/T:\"" + std::string(p.title) + "\""};
    o.args.insert(o.args.end(), p.switches.begin(), p.switches.end());
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    // The clock belongs to the run's options, so it must be set before the Session is made from
    // them. It gives the item its fixed date and time.
    e2e::RunUnderFaketime(o, p.when);
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    ASSERT_EQ(run.ExitCode(), 0) << run.Transcript();
    ASSERT_NE(run.Output().find("News item saved."), std::string::npos) << run.Transcript();
  }

  // Writes no drop file: a test calls WriteDoorSys first to say who is calling.
  RunOptions Caller(std::vector<std::string> args) {
    return e2e::CallerRun(board_, std::move(args));
  }

  e2e::TempBoard board_;
};

// The last call date decides what counts as new. 06/01/96 lies between Every time (05/02) and
// Fresh news (06/10), 06/20/96 lies after all postings, and 03/15/96 equals the first call date,
// which turns on the first-call rule.
e2e::DoorSysCaller Joe(const std::string& last_call) {
  e2e::DoorSysCaller joe;  // user 2: sl 50, flag A (ANSI), first call 03/15/96
  joe.Name = "Joe Caller";
  joe.UserNumber = 2;
  joe.Security = 50;
  joe.LastCallDate = last_call;
  return joe;
}

// One item the caller should see; a case lists them in the order in which the reader shows them.
struct Shown {
  const char* title;
  const char* status;  // the header's (New) or (Old)
};

// One READ run: who calls, with which arguments, and what must appear. The ansi field selects the
// check on the raw output at the end of the loop.
struct ReadCase {
  const char* name;
  e2e::DoorSysCaller caller;
  std::vector<std::string> args;
  std::vector<Shown> items;
  bool ansi;
};

// The cases share one board and differ only in DOOR.SYS and the arguments. With a last call on
// 06/01/96, Old news (02/01) is left out, Fresh news (06/10) is new, and Every time (05/02) is old
// but still shown because of /E:Y.
TEST_F(ReadingTest, ReadAtLogonShowsTheItemsMeantForTheCaller) {
  e2e::DoorSysCaller anne;  // user 4: sl 100, no A/V/R flag: plain text with NG
  anne.Name = "Anne Ascii";
  anne.UserNumber = 4;
  anne.Security = 100;
  anne.Graphics = false;
  anne.LastCallDate = "06/01/96";
  const std::vector<ReadCase> cases = {
      {"new and every-time items",
       Joe("06/01/96"),
       {"READ"},
       {{"Fresh news", "(New)"}, {"Every time", "(Old)"}},
       true},
      {"first call: every item counts as new",
       Joe("03/15/96"),
       {"READ"},
       {{"Old news", "(New)"}, {"Fresh news", "(New)"}, {"Every time", "(New)"}},
       true},
      {"/I ignores the dates",
       Joe("06/01/96"),
       {"READ", "/I"},
       {{"Old news", "(Old)"}, {"Fresh news", "(New)"}, {"Every time", "(Old)"}},
       true},
      {"plain-text caller",
       anne,
       {"READ"},
       {{"Fresh news", "(New)"}, {"Every time", "(Old)"}},
       false},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    board_.WriteDoorSys(c.caller);
    Session run(Caller(c.args));
    ASSERT_TRUE(run.WaitForText("Press any key"));  // the pause after the large banner
    run.Send(" ");
    // The prompt counts the items chosen for this caller, not the five records: two items give
    // [1/2] and [2/2].
    const std::string total = std::to_string(c.items.size());
    for (size_t k = 0; k < c.items.size(); ++k) {
      const std::string position = "[" + std::to_string(k + 1) + "/" + total + "]";
      SCOPED_TRACE(position);
      // The end-of-item prompt comes after the header and the text, so once it is there the screen
      // can be checked for the whole item.
      ASSERT_TRUE(run.WaitForText(position));
      EXPECT_TRUE(run.Term().Contains(c.items[k].title)) << run.Transcript();
      EXPECT_TRUE(run.Term().Contains(c.items[k].status)) << run.Transcript();
      run.Send("\r");
    }
    ASSERT_TRUE(run.WaitForText("News reading complete.  Returning you to The Sample Board."));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    // Gone item is an every-time item and Sysop only is newer than each last call used here, so
    // only the deleted mark and the access condition keep them out. The whole output is searched,
    // as the screen holds just the latest item.
    for (const char* never : {"Gone item", "Marked deleted", "Sysop only", "Only for the sysop"})
      EXPECT_EQ(run.Output().find(never), std::string::npos) << never << "\n" << run.Transcript();
    if (c.ansi) {
      EXPECT_NE(run.Output().find("\x1b["), std::string::npos) << run.Transcript();
    } else {
      // Plain text: no escape sequence at all; the screen is cleared by a form feed.
      EXPECT_EQ(run.Output().find('\x1b'), std::string::npos) << run.Transcript();
      EXPECT_NE(run.Output().find('\x0c'), std::string::npos) << run.Transcript();
    }
  }
}

// With this last call Fresh news is the first of two items, and its [FIRST] must have become Joe
// by the time the prompt appears.
TEST_F(ReadingTest, PlaceholdersAreFilledForTheCaller) {
  board_.WriteDoorSys(Joe("06/01/96"));
  Session run(Caller({"READ"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("[1/2]"));
  EXPECT_TRUE(run.Term().Contains("Hello Joe, this is new.")) << run.Transcript();
  // Fresh news was posted without a /D switch, so this countdown is the one an item gets by
  // default.
  EXPECT_TRUE(run.Term().Contains("Reading Pause:")) << run.Transcript();
}

// The last call, 06/20/96, is later than the newest posting of 06/12/96. The reader must then go
// straight to its closing message, with neither banner nor key prompt.
TEST_F(ReadingTest, NothingNewGivesTheNoUnreadMessageWithoutBanner) {
  // A last call after every item: only the every-time item would qualify, so
  // take it away (deleted) and nothing is left.
  std::string index = board_.ReadFile("BELLCAST.IDX");
  // Reading the index back first keeps the mark that SetUp put on record 3; both every-time items
  // are now deleted.
  index[2 * kItemSize + kDeletedOffset] = 1;
  board_.WriteFile("BELLCAST.IDX", index);
  board_.WriteDoorSys(Joe("06/20/96"));
  Session run(Caller({"READ"}));
  ASSERT_TRUE(
      run.WaitForText("There are no unread news bulletins.  Returning to The Sample Board."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(run.Term().Contains("Press any key"));
  EXPECT_EQ(run.Output().find("System News & File Display Manager"), std::string::npos)
      << run.Transcript();
}

// VIEW goes by access alone: dates and deleted marks do not shorten the list. The test then picks
// one item, returns to the list and quits.
TEST_F(ReadingTest, ViewListsReadableItemsAndShowsTheChosenOne) {
  board_.WriteDoorSys(Joe("06/01/96"));
  Session run(Caller({"VIEW"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  // Every record Joe may read is listed (deleted ones too); Sysop only is not.
  const std::vector<std::string> listed = {"Old news", "Fresh news", "Every time", "Gone item"};
  // The readable items are records 0 to 3, so the number in front of each is its record number
  // plus one, right-aligned in the first five columns.
  for (size_t n = 0; n < listed.size(); ++n) {
    int column = 0, row = 0;
    ASSERT_TRUE(run.Term().Find(listed[n], &column, &row)) << run.Transcript();
    EXPECT_EQ(column, 10) << listed[n];
    const std::string line = run.Term().Row(row);
    EXPECT_EQ(line.substr(0, 5), "    " + std::to_string(n + 1)) << line;
    EXPECT_NE(line.find("Samuel Sample"), std::string::npos) << line;
  }
  EXPECT_FALSE(run.Term().Contains("Sysop only")) << run.Transcript();
  // The range ends at 4 although the index holds five records, so the forbidden item cannot be
  // chosen by number either.
  EXPECT_TRUE(run.Term().Contains("[Q,1-4]:")) << run.Transcript();

  // The digit goes out without Enter so that its echo can be seen first; the Enter that follows
  // makes the choice.
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("[Q,1-4]: 2")) << "the typed item number is not echoed";
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("[view]"));
  EXPECT_TRUE(run.Term().Contains("Fresh news")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("Hello Joe, this is new.")) << run.Transcript();
  // Enter at the end of the item leads back to the list, which asks again until Q is given.
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  run.Send("q\r");
  ASSERT_TRUE(run.WaitForText("News view complete.  Returning to The Sample Board."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

// The export file a sysop gets for JOE CALLER (user 2, last call 06/01/96 in his
// record): each item's built-in header and text without colour codes, the
// placeholders filled in for him, and end markers numbered over the exported
// items only.
std::string ExportedItem(const std::string& title, const std::string& date,
                         const std::string& status, const std::string& text, int number,
                         const std::string& time = "12:00") {
  // The expected text is put together byte by byte, because the test compares the complete file.
  // The time defaults to 12:00 since only Old news was posted at another hour, 09:05.
  const std::string rule(25, '\xC4'), wide(51, '\xC4');
  return title + "\r\n" +                           //
         "\xDA" + rule + "\xC2" + wide + " \r\n" +  //
         "\xB3 Bellcast (v1.10) Release\xF9\xB3\xF9 Written by : Samuel Sample       Date: " +
         date + "\r\n" +  //
         "\xB3    \xF9  System News  \xF9   \xF9\xB3\xF9 News Status: (" + status +
         ")  Baud: 0      Time: " + time + "\r\n" +  //
         "\xC0" + rule + "\xC1" + wide + " \r\n" +   //
         text + "\r\n" +                             //
         "--- End of news item #" + std::to_string(number) + ".\r\n\r\n";
}

// Two numberings must not be mixed up: the end markers in the file count the exported items, while
// the progress lines on the screen give record numbers. Without /I, records 2 and 3 become items 1
// and 2 in the file.
TEST_F(ReadingTest, OutputWritesTheItemsTheUserWouldBeShown) {
  struct OutputCase {
    std::vector<std::string> switches;
    std::string expected_file;
    std::vector<std::string> screen_numbers;  // record numbers, counted from 1
  };
  const std::string fresh = "Hello Joe, this is new.";
  const std::string every = "Shown at every logon.";
  const std::vector<OutputCase> cases = {
      {{},
       ExportedItem("Fresh news", "06/10/96", "New", fresh, 1) +
           ExportedItem("Every time", "05/02/96", "Old", every, 2),
       {"2", "3"}},
      {{"/I"},
       ExportedItem("Old news", "02/01/96", "Old", "Posted before the caller's first call.", 1,
                    "09:05") +
           ExportedItem("Fresh news", "06/10/96", "New", fresh, 2) +
           ExportedItem("Every time", "05/02/96", "Old", every, 3),
       {"1", "2", "3"}},
  };
  // Both cases export to the same name on the same board, so the second one passes only if the run
  // replaces the earlier file instead of adding to it.
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.switches.empty() ? "dates count" : "/I");
    RunOptions o;
    // The user comes from /#:2 and his last call from the user record, so no DOOR.SYS is written
    // here.
    o.args = {"OUTPUT", "joe.txt", "/#:2"};
    o.args.insert(o.args.end(), c.switches.begin(), c.switches.end());
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
    EXPECT_EQ(board_.ReadFile("JOE.TXT"), c.expected_file) << run.Transcript();
    // The blank after the number keeps #1 from matching a longer number that begins with 1.
    for (const std::string& n : c.screen_numbers)
      EXPECT_NE(run.Output().find("Exporting news item #" + n + " "), std::string::npos)
          << n << "\n"
          << run.Transcript();
    EXPECT_NE(run.Output().find("News Export Complete.  " +
                                std::to_string(c.screen_numbers.size()) + " item(s) exported."),
              std::string::npos)
        << run.Transcript();
  }
}

// Leaves out /#: on purpose. The refusal still ends with exit code 0, so only the notice tells it
// from a successful export.
TEST_F(ReadingTest, OutputRefusesAMissingUserNumberAfterCreatingTheFile) {
  RunOptions o;
  o.args = {"OUTPUT", "none.txt"};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  board_.WriteDoorSys(Joe("06/01/96"));
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // A door run: the caller owns stdout, so the sysop's notice goes to stderr.
  EXPECT_NE(run.Stderr().find("Missing Parameter: /#:[user number]  must be completed."),
            std::string::npos)
      << run.Transcript();
  // Checked apart from the contents, so that the empty text below is known to come from a file
  // that exists.
  EXPECT_TRUE(board_.Exists("NONE.TXT"));
  EXPECT_EQ(board_.ReadFile("NONE.TXT"), "");
}

}  // namespace
