// The help and display files that ship with the program: every "?" (and the
// line editor's /H and /Z) shows its screen, on a fresh sample board (whose
// copies bellcast-mkboard wrote) and on a board without any of them (the
// copies beside the program: share/bellcast of the build tree). A board's own
// copy wins; "Display file bad or missing." only when neither has the file.
// The installed tree is tests/install/install_test.sh's.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::RunOptions;
using e2e::Session;

constexpr const char* kMissing = "Display file bad or missing.";
const char* const kShipped[] = {"BC-READ.HLP", "BC-PLIST.HLP", "BC-EDIT.HLP", "BC-ACS.HLP",
                                "BC-INT.HLP",  "RGPIPE.ANS",   "RGPIPE.ASC"};

// One key press of a flow: wait for `after` on the screen, then send `keys`.
struct Press {
  std::string After;
  std::string Keys;
};

struct HelpCase {
  const char* Name;
  std::vector<std::string> Args;
  std::vector<Press> Presses;
  std::string Shows;  // a line of the help screen
};

const std::vector<std::string> kPostSwitches = {"POST", "/T:\"Help\"", "/S:s10", "/K:7",
                                                "/D:0", "/A:N",        "/E:N"};

std::vector<std::string> Post() { return kPostSwitches; }

const HelpCase kCases[] = {
    {"reader",
     {"READ", "/I"},
     {{"Press any key", " "}, {"download this file now?", "n"}, {"?=Help", "?"}},
     "Reading the news - how the reader works"},
    {"protocol list",
     {"READ", "/I"},
     {{"Press any key", " "}, {"download this file now?", "y"}},
     "Download protocols"},
    {"access prompt",
     {"POST", "/T:\"Help\"", "/K:7", "/D:0", "/A:N", "/E:N"},
     {{"Enter the ACS settings", "?\r"}},
     "Access conditions - who may read this item"},
    {"item editor",
     {"EDIT"},
     {{"Press any key", " "}, {"Enter Selection:", "?"}, {"Display edit mode help", "y"}},
     "The news item editor"},
    {"line editor /Z",
     Post(),
     {{"Please enter your news message", "/"}, {"News Command", "z"}, {"Display extended", "y"}},
     "The line editor"},
    {"line editor /H",
     Post(),
     {{"Please enter your news message", "/"}, {"News Command", "h"}},
     "|12 Light red      |13 Light magenta  |14 Yellow         |15 White"},
};

class HelpFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    board_.WriteFile("NEWS.ZIP", "zip");
    ASSERT_NO_FATAL_FAILURE(
        e2e::PostWithAdd(board_, "The item.\r\n;FILE " + board_.File("NEWS.ZIP") + "\r\n",
                         {"/T:\"With a file\"", "/S:s10", "/D:0"}));
    e2e::DoorSysCaller caller;
    caller.Name = "Samuel Sample";
    caller.Security = 255;
    caller.UserNumber = 1;
    board_.WriteDoorSys(caller);
  }
  // Runs the case and waits until its help screen shows (or the deadline).
  ::testing::AssertionResult Shows(const HelpCase& c, const std::string& shows,
                                   const std::string& binary = "") {
    RunOptions o = e2e::CallerRun(board_, c.Args);
    o.binary = binary;
    Session run(o);
    for (const Press& press : c.Presses) {
      if (auto r = run.WaitForText(press.After); !r) return r;
      run.Send(press.Keys);
    }
    auto r = run.WaitForText(shows);
    if (r && run.Term().Contains(kMissing))
      return ::testing::AssertionFailure() << kMissing << " on the screen\n" << run.Transcript();
    return r;
  }
  e2e::TempBoard board_;
};

TEST_F(HelpFilesTest, TheSampleBoardHasThemAndEachHelpKeyShowsItsScreen) {
  for (const char* name : kShipped) EXPECT_TRUE(board_.Exists(name)) << name;
  for (const HelpCase& c : kCases) EXPECT_TRUE(Shows(c, c.Shows)) << c.Name;
}

TEST_F(HelpFilesTest, ABoardWithoutThemGetsTheOnesBesideTheProgram) {
  for (const char* name : kShipped) board_.Remove(name);
  for (const HelpCase& c : kCases) EXPECT_TRUE(Shows(c, c.Shows)) << c.Name;
}

// The colour chart shows every code in its colour (ANSI caller).
TEST_F(HelpFilesTest, TheColourChartShowsEveryCodeInItsColour) {
  const HelpCase& chart = kCases[5];
  RunOptions o = e2e::CallerRun(board_, chart.Args);
  Session run(o);
  for (const Press& press : chart.Presses) {
    ASSERT_TRUE(run.WaitForText(press.After));
    run.Send(press.Keys);
  }
  ASSERT_TRUE(run.WaitForText("Continue..."));
  const char* const names[] = {"Black",     "Blue",          "Green",       "Cyan",
                               "Red",       "Magenta",       "Brown",       "Grey",
                               "Dark grey", "Light blue",    "Light green", "Light cyan",
                               "Light red", "Light magenta", "Yellow",      "White"};
  for (int code = 0; code <= 23; ++code) {
    char label[32];
    std::snprintf(label, sizeof label, "|%02d %s", code, names[code % 16]);
    int column = 0, row = 0;
    ASSERT_TRUE(run.Term().Find(label, &column, &row)) << label << "\n" << run.Transcript();
    const e2e::Cell cell = run.Term().CellAt(column + 1, row);
    if (code == 0) {
      EXPECT_EQ(cell.Fg, 0) << label;
      EXPECT_EQ(cell.Bg, 7) << label;  // black on grey, to be seen
    } else if (code < 16) {
      EXPECT_EQ(cell.Fg, code) << label;
      EXPECT_EQ(cell.Bg, 0) << label;
    } else {
      EXPECT_EQ(cell.Bg, code - 16) << label;
    }
  }
}

// The board's own copy wins over the shipped one.
TEST_F(HelpFilesTest, TheBoardsOwnCopyWins) {
  board_.WriteFile("BC-READ.HLP", "|15Our board's own reader help\r\n");
  EXPECT_TRUE(Shows(kCases[0], "Our board's own reader help"));
}

// A program with no shipped files beside it and a board without them: the
// missing-file notice, and reading goes on.
TEST_F(HelpFilesTest, WithNeitherCopyTheFileIsReportedMissing) {
  for (const char* name : kShipped) board_.Remove(name);
  const std::string lone = board_.MakeDir("lone");
  const std::string binary = lone + "/bellcast";
  std::filesystem::copy_file(e2e::BinaryPath(), binary);
  std::filesystem::permissions(binary, std::filesystem::perms::owner_all);
  RunOptions o = e2e::CallerRun(board_, kCases[0].Args);
  o.binary = binary;
  Session run(o);
  for (const Press& press : kCases[0].Presses) {
    ASSERT_TRUE(run.WaitForText(press.After));
    run.Send(press.Keys);
  }
  ASSERT_TRUE(run.WaitForText(kMissing));
  ASSERT_TRUE(run.WaitForText("Press any key"));  // the forced pause after the help
}

}  // namespace
