// bellcast-mkboard as a sysop meets it: it never overwrites a file that is
// there (in whatever case its name is spelled) unless told to with --force, and
// --minimal makes the folder a board that only writes drop files runs Bellcast
// in, where callers who are not in USERS.DAT read with the drop file's name,
// security level and last-call date.
#include <gtest/gtest.h>
#include <strings.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

constexpr size_t kUserRecordSize = 1567;

// Runs bellcast-mkboard with args; stdout and stderr are captured.
struct MkboardRun {
  int ExitCode = -1;
  std::string Stdout, Stderr, Transcript;
};

MkboardRun Mkboard(const std::vector<std::string>& args) {
  RunOptions o;
  o.args = args;
  o.binary = e2e::MkboardPath();
  o.channel = Channel::Pipe;
  Session run(o);
  MkboardRun result;
  if (!run.WaitForExit()) return result;
  result.ExitCode = run.ExitCode();
  result.Stdout = run.Output();
  result.Stderr = run.Stderr();
  result.Transcript = run.Transcript();
  return result;
}

// A folder that already holds a board file (or any of the names the tool
// writes, in any case): nothing is written, every such file is named, exit 1.
// With --force the files are written, an existing spelling replaced in place.
TEST(MkboardTest, RefusesToOverwriteAnExistingFileUnlessForced) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the folder
    const char* existing;           // the file that is there first
    size_t written;                 // its size once the tool has written it
  };
  const std::vector<Case> cases = {
      {"a user base", {}, "USERS.DAT", 5 * kUserRecordSize},
      {"a user base spelled in lower case", {}, "users.dat", 5 * kUserRecordSize},
      {"the board's configuration, --minimal",
       {"--minimal", "--board", "B", "--sysop", "S"},
       "RENEGADE.DAT",
       987},
      {"a news database, --news", {"--news", "2", "3"}, "Bellcast.Idx", 2 * 154},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::TempBoard board(false);
    const std::string precious = "the sysop's own bytes";
    board.WriteFile(c.existing, precious);
    std::vector<std::string> args = {board.Path()};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const MkboardRun refused = Mkboard(args);
    EXPECT_EQ(refused.ExitCode, 1) << refused.Transcript;
    EXPECT_NE(refused.Stderr.find(board.File(c.existing) + " exists"), std::string::npos)
        << refused.Transcript;
    EXPECT_NE(refused.Stderr.find("--force"), std::string::npos) << refused.Transcript;
    EXPECT_EQ(board.ReadFile(c.existing), precious);
    EXPECT_EQ(board.List(), std::vector<std::string>{c.existing}) << "something was written";

    args.push_back("--force");
    const MkboardRun forced = Mkboard(args);
    EXPECT_EQ(forced.ExitCode, 0) << forced.Transcript;
    EXPECT_EQ(board.ReadFile(c.existing).size(), c.written);
    for (const std::string& name : board.List())
      EXPECT_TRUE(name == c.existing || strcasecmp(name.c_str(), c.existing) != 0)
          << "a second spelling " << name << " beside " << c.existing;
  }
}

TEST(MkboardTest, MinimalNeedsBothNamesInThePcCharacterSet) {
  e2e::TempBoard board(false);
  const std::vector<std::vector<std::string>> wrong = {
      {"--minimal", board.Path(), "--board", "Board"},
      {"--minimal", board.Path(), "--sysop", "Sysop"},
      {"--minimal", board.Path(), "--board", "Board \xE2\x82\xAC", "--sysop", "Sysop"},  // €
      {"--minimal", board.Path(), "--board", "Board", "--sysop", "Sy\x1bsop"},
      {"--minimal", board.Path(), "--board", "Board", "--sysop", std::string(37, 'S')},
      {board.Path(), "--board", "Board", "--sysop", "Sysop"},
  };
  for (const std::vector<std::string>& args : wrong) {
    const MkboardRun run = Mkboard(args);
    EXPECT_EQ(run.ExitCode, 1) << run.Transcript;
    EXPECT_FALSE(run.Stderr.empty()) << run.Transcript;
  }
  EXPECT_TRUE(board.List().empty());
}

// The minimal folder holds the board files and the display files only: the
// sysop as user 1 and no one else. A board that writes DOOR32.SYS or DOOR.SYS for a caller the
// folder does not know runs Bellcast there: the caller reads with the drop file's names, security
// level (an S100 item stays hidden from level 50) and last-call date (DOOR32.SYS carries none:
// every item is new), and the closing line names the board as --board gave it (an accented letter
// in CP437).
TEST(MkboardTest, MinimalBoardServesACallerWhoIsNotInUsersDat) {
  e2e::TempBoard board(false);
  const MkboardRun made =
      Mkboard({"--minimal", board.Path(), "--board", "Café Drop", "--sysop", "Samuel Sample"});
  ASSERT_EQ(made.ExitCode, 0) << made.Transcript;
  EXPECT_EQ(board.List(),
            (std::vector<std::string>{"BC-ACS.HLP", "BC-EDIT.HLP", "BC-INT.HLP", "BC-PLIST.HLP",
                                      "BC-READ.HLP", "RENEGADE.DAT", "RGPIPE.ANS", "RGPIPE.ASC",
                                      "SCHEME.DAT", "STRING.DAT", "USERS.DAT"}));
  EXPECT_EQ(board.ReadFile("USERS.DAT").size(), 2 * kUserRecordSize) << "guest and sysop only";

  ASSERT_TRUE(e2e::CreateConfiguration(board));
  struct Posting {
    const char* when;
    const char* title;
    const char* acs;
    const char* text;
  };
  const Posting postings[] = {
      {"1996-02-01 09:05:00", "Old news", "s10", "Posted long ago."},
      {"1996-06-10 12:00:00", "Fresh news", "s10", "Hello [HANDLE] ([NAME]), this is new."},
      {"1996-06-11 12:00:00", "Staff only", "s100", "Not for level 50."},
  };
  for (const Posting& p : postings) {
    board.WriteFile("item.txt", std::string(p.text) + "\r\n");
    RunOptions o;
    o.args = {"ADD", "item.txt", "/T:\"" + std::string(p.title) + "\"", std::string("/S:") + p.acs};
    o.cwd = board.Path();
    o.channel = Channel::Pipe;
    e2e::PreloadFaketime(o, p.when);
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
  }

  struct Case {
    const char* what;
    const char* file;
    std::string text;
    std::vector<std::string> shown, hidden;
  };
  // DOOR32.SYS: a telnet caller on descriptor 0, record 7, level 50.
  const std::string door32 =
      "2\r\n0\r\n38400\r\nCafe Drop\r\n7\r\nDora Drop\r\nDORA\r\n50\r\n60\r\n1\r\n1\r\n";
  e2e::DoorSysCaller dora;
  dora.UserNumber = 7;
  dora.Name = "Dora Drop";
  dora.Alias = "DORA";
  dora.Security = 50;
  dora.LastCallDate = "06/01/96";
  const std::vector<Case> cases = {
      {"DOOR32.SYS", "DOOR32.SYS", door32, {"Old news", "Fresh news"}, {"Staff only"}},
      {"DOOR.SYS", "DOOR.SYS", e2e::DoorSysText(dora), {"Fresh news"}, {"Old news", "Staff only"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board.Remove("DOOR32.SYS");
    board.Remove("DOOR.SYS");
    board.WriteFile(c.file, c.text);
    Session run(e2e::CallerRun(board, {"READ"}, Channel::Socket));
    ASSERT_TRUE(run.WaitForText("Press any key"));  // the pause after the large banner
    run.Send(" ");
    for (size_t k = 0; k < c.shown.size(); ++k) {
      ASSERT_TRUE(run.WaitForText(c.shown[k]));
      if (c.shown[k] == "Fresh news") {
        ASSERT_TRUE(run.WaitForText("Hello Dora (Dora Drop), this is new."));
      }
      ASSERT_TRUE(run.WaitForText("[" + std::to_string(k + 1) + "/" +
                                  std::to_string(c.shown.size()) + "]"));
      run.Send("\r");
    }
    ASSERT_TRUE(run.WaitForText("News reading complete.  Returning you to Café Drop."));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
    for (const std::string& title : c.hidden)
      EXPECT_EQ(run.Output().find(title), std::string::npos) << run.Transcript();
  }
}

}  // namespace
