// ADD at the sysop's console and from a scheduler (stdout a pipe).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Rule;
using e2e::RunOptions;
using e2e::Session;

// Each test gets its own board_, since GoogleTest builds a new fixture object per test; records
// posted by one test can't shift the counts of another.
class AddTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so a missing sample is reported once as
  // such and not as a series of screen mismatches.
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    board_.WriteFile("NEWS.TXT", "First line.\r\nSecond line.\r\n");
  }
  // ADD under faketime's clock, the arguments split at blanks as a board's
  // batch file passes them.
  RunOptions Add(std::vector<std::string> args) {
    // The pinned clock is what lets the status screen be compared with the fixed text "08/14/96 at
    // 09:05".
    RunOptions o;
    o.args = {"ADD"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.cwd = board_.Path();
    e2e::RunUnderFaketime(o, "1996-08-14 09:05:00");
    return o;
  }
  e2e::TempBoard board_;
};

// Expected rows from the top rule to the closing message. values must hold at least eight strings
// in the order of the rows, title first and posting time last, because the indexes are not
// checked.
std::vector<std::string> StatusScreen(const std::vector<std::string>& values) {
  return {
      Rule(78),
      "   |07[|15News Message Status|07]",
      Rule(78),
      "|03              Title: |11" + values[0],
      "|03           Security: |11" + values[1],
      "|03          Abortable: |11|11" + values[2],
      "|03          Everytime: |11|11" + values[3],
      "|03Days Until Deletion: |11" + values[4],
      "|03    Pauses & Delays: |11" + values[5],
      "|03            Left by: |11" + values[6],
      "|03          Posted on: |11" + values[7],
      Rule(78),
      "|09   ■ |11News item saved.",
      Rule(78) + "|07",
      "",
      "|CL|09■ |11Closing files.  Thanks for choosing Bellcast.|07",
  };
}

// Both cases post to the same board, so the second run also shows that ADD appends to the files
// and keeps the first item.
TEST_F(AddTest, ThePostedItemsStatusAtTheConsole) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> shown;
  };
  // In the second case the quoted title and name arrive split into several arguments, quotes
  // included, and must be joined again with single blanks. "/K:300" is shown as 44, which is 300 -
  // 256: only the low byte survives. "/S:s20" is shown in upper case, while the configured "s50"
  // keeps its lower case.
  const std::vector<Case> cases = {
      {"configured defaults",
       {"NEWS.TXT"},
       {"Auto-posted through Bellcast v1.21 Beta-01", "s50", "Yes", "No", "7", "5", "Samuel Sample",
        "08/14/96 at 09:05"}},
      {"every switch",
       {"NEWS.TXT", "/T:\"Network", "outage", "tonight\"", "/S:s20", "/K:300", "/D:0", "/A:N",
        "/E:y", "/F:\"Jane", "Doe\""},
       {"Network outage tonight", "S20", "No", "Yes", "44", "0", "Jane Doe", "08/14/96 at 09:05"}},
  };
  size_t records = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session run(Add(c.args));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.Term().Row(6), "");
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, StatusScreen(c.shown)));
    // An index record takes 154 bytes, so the file must measure 154 after the first run and 308
    // after the second.
    ++records;
    EXPECT_EQ(board_.ReadFile("BELLCAST.IDX").size(), records * 154);
  }
  // The message texts stand back to back with nothing between them, line ends unchanged.
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"),
            "First line.\r\nSecond line.\r\nFirst line.\r\nSecond line.\r\n");
}

// A file that is not there, and files that are no regular file (a FIFO nobody
// writes, a device without end, a link to one): each posts nothing, at once, with
// the missing file's message and exit code 200 for the script that ran ADD.
TEST_F(AddTest, AMissingOrSpecialFilePostsNothing) {
  // Opening a FIFO for reading normally blocks until a writer appears, so a program that simply
  // opened this one would hang and fail the wait for its exit.
  ASSERT_EQ(mkfifo((board_.Path() + "/PIPE.TXT").c_str(), 0644), 0);
  // The link has an ordinary text file's name; only looking at its target shows the device, whose
  // reads never reach an end.
  ASSERT_EQ(symlink("/dev/zero", (board_.Path() + "/ZERO.TXT").c_str()), 0);
  for (const char* name : {"NOSUCH.TXT", "/dev/zero", "PIPE.TXT", "ZERO.TXT"}) {
    SCOPED_TRACE(name);
    Session run(Add({name}));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 200);
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 7,
                              {"|CL|15Autopost error |08- |07File not found.|03", "",
                               "|CL|09■ |11Closing files.  Thanks for choosing Bellcast.|07"}));
    // Index and data are both checked, as an item stored in just one of them would leave the two
    // out of step.
    EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), "");
    EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "");
  }
}

TEST_F(AddTest, FromASchedulerTheLogReadsAsPlainLines) {
  RunOptions o = Add({"NEWS.TXT", "/T:\"Nightly", "report\""});
  // With a pipe the raw output is examined in place of terminal rows.
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const std::string& log = run.Output();
  // The newline right after the title proves that no colour sequence trails the value.
  EXPECT_NE(log.find("              Title: Nightly report\n"), std::string::npos)
      << run.Transcript();
  EXPECT_NE(log.find("News item saved."), std::string::npos) << run.Transcript();
  EXPECT_NE(log.find("Closing files.  Thanks for choosing Bellcast."), std::string::npos)
      << run.Transcript();
  // Neither terminal escapes nor unconverted colour codes may reach the log.
  EXPECT_EQ(log.find('\x1b'), std::string::npos) << run.Transcript();
  EXPECT_EQ(log.find("|11"), std::string::npos) << run.Transcript();
}

// A UTF-8 file posted with /U from a scheduler: the log counts what CP437 has
// no form for, and a /U caller reads "Café", not "Caf├⌐". Without /U the log
// warns and names /U.
TEST_F(AddTest, AUtf8FileWithSlashUReadsRightForAUtf8Caller) {
  board_.WriteFile("CAFE.TXT",
                   "Caf\xC3\xA9 now open \xE2\x82\xAC"
                   "5\r\n");
  RunOptions plain = Add({"CAFE.TXT", "/T:\"Without\"", "/S:s10"});
  plain.channel = Channel::Pipe;
  {
    Session run(plain);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_NE(run.Output().find("The file reads as UTF-8: give /U to store its letters in CP437."),
              std::string::npos)
        << run.Transcript();
  }
  board_.Remove("BELLCAST.IDX");
  board_.Remove("BELLCAST.DAT");
  RunOptions o = Add({"CAFE.TXT", "/U", "/T:\"Opening\"", "/S:s10", "/D:0"});
  o.channel = Channel::Pipe;
  {
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_NE(run.Output().find("1 character without a CP437 form left out."), std::string::npos)
        << run.Transcript();
    EXPECT_EQ(run.Output().find("reads as UTF-8"), std::string::npos) << run.Transcript();
  }
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "Caf\x82 now open 5\r\n");
  e2e::DoorSysCaller caller;
  board_.WriteDoorSys(caller);
  RunOptions read = e2e::CallerRun(board_, {"READ", "/I", "/U"});
  read.remote_caller = false;  // the terminal takes UTF-8 as it comes
  Session run(read);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Café now open 5"));
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
}

}  // namespace
