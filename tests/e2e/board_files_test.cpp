// Finding and opening the board's files, through the real binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::RunOptions;
using e2e::Session;

// Rows 7 on of the help-not-found screen prove that the board files were read.
constexpr char kHelpNotFoundTitle[] = "BELLCAST (v1.21) Beta-01 - Help System";

// Expected screen from row 7 down, colour codes included. The empty entries belong to the block:
// they fix the row on which each of the five text lines must appear.
const std::vector<std::string> kNotFound = {
    " |08 > |15 Renegade.dat |07not found in current directory.  Bellcast allows you",
    "|07     to use environment variables such as: ",
    "",
    "|07        SET RENEGADE=C:\\RG\\",
    "|07        SET BBS=C:\\RG\\",
    "",
    "|08  >  |07Make sure not to include the filename ...",
    "",
};

// GoogleTest builds a new fixture object for each test, so a file removed or cut short in one
// test's board_ is intact in the next. No configuration is created here, unlike in the ADD tests,
// because the first-run test needs it to be absent.
class BoardFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    node_ = board_.MakeDir("NODE1");  // a node folder without RENEGADE.DAT
  }
  // The default HELP FOO asks for an unknown topic, which ends without a key being sent, so the
  // tests can go straight to WaitForExit.
  RunOptions Options(const std::string& cwd, std::vector<std::string> args = {"HELP", "FOO"}) {
    RunOptions o;
    o.args = std::move(args);
    o.cwd = cwd;
    return o;
  }
  e2e::TempBoard board_;
  std::string node_;
};

TEST_F(BoardFilesTest, RenegadeDatIsFoundInEachPlace) {
  struct Case {
    const char* name;
    bool in_board;                           // run in the board folder itself
    std::map<std::string, std::string> env;  // values relative to the board path
  };
  const std::string b = board_.Path();
  // Except in the two current-folder cases, the run starts in node_, which has no RENEGADE.DAT, so
  // only the variable can lead to the board. In the second case both variables point at node_, so
  // success shows that the current folder wins. In the last, an empty RENEGADE must not stop the
  // search before BBS.
  const std::vector<Case> cases = {
      {"current folder", true, {}},
      {"current folder before RENEGADE and BBS", true, {{"RENEGADE", node_}, {"BBS", node_}}},
      {"RENEGADE with a trailing separator", false, {{"RENEGADE", b + "/"}}},
      {"RENEGADE without a trailing separator", false, {{"RENEGADE", b}}},
      {"RENEGADE with a trailing backslash", false, {{"RENEGADE", b + "\\"}}},
      {"BBS without a trailing separator", false, {{"BBS", b}}},
      {"BBS when RENEGADE is empty", false, {{"RENEGADE", ""}, {"BBS", b}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions o = Options(c.in_board ? b : node_);
    o.env = c.env;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    // The title is looked for anywhere on the screen because its row varies: the run that creates
    // Bellcast.cfg shows a notice on row 7 first, while later runs have the title there.
    EXPECT_TRUE(run.Term().Contains(kHelpNotFoundTitle)) << run.Transcript();
    EXPECT_FALSE(run.Term().Contains("Renegade.dat")) << run.Transcript();
  }
}

TEST_F(BoardFilesTest, RenegadeDatFoundNowhereGivesTheFiveLines) {
  const std::vector<std::map<std::string, std::string>> cases = {
      {},                                  // no variable: \RENEGADE.DAT is tried
      {{"RENEGADE", node_}},               // a folder without the file
      {{"BBS", node_ + "/nothing-here"}},  // a folder that does not exist
  };
  for (const auto& env : cases) {
    // The empty check must come first, since begin() of an empty map may not be dereferenced.
    SCOPED_TRACE(env.empty() ? "no variable" : env.begin()->first);
    RunOptions o = Options(node_);
    o.env = env;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    // A blank row 6 pins the start of the block to row 7.
    EXPECT_EQ(run.Term().Row(6), "");
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, kNotFound));
    EXPECT_FALSE(run.Term().Contains(kHelpNotFoundTitle));
  }
}

TEST_F(BoardFilesTest, AShortRenegadeDatCountsAsNotFound) {
  // The whole file is read before WriteFile is called, so replacing it with its own first 500
  // bytes works.
  board_.WriteFile("RENEGADE.DAT", board_.ReadFile("RENEGADE.DAT").substr(0, 500));
  Session run(Options(board_.Path()));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, kNotFound));
}

// Unlike a missing SCHEME.DAT or STRING.DAT, which gives exit code 2, this ends with exit code 0
// and a message on the screen.
TEST_F(BoardFilesTest, MissingUsersDatIsReportedOnAPlainLine) {
  board_.Remove("USERS.DAT");
  Session run(Options(board_.Path()));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Term().Row(7), "Could not open USERS.DAT.") << run.Transcript();
  EXPECT_EQ(run.Term().Row(8), "");
  EXPECT_FALSE(run.Term().Contains(kHelpNotFoundTitle));
}

// Between the run's two log lines, stderr gets the one line of the error itself,
// a log line as well: stderr holds nothing else.
TEST_F(BoardFilesTest, MissingSchemeOrStringDatStopsWithErrorTwoAndOneErrorLine) {
  for (const char* file : {"SCHEME.DAT", "STRING.DAT"}) {
    SCOPED_TRACE(file);
    // Each round takes its own board, so exactly one file is missing. With a shared board the
    // second round would lack both, and the error could name the wrong one.
    e2e::TempBoard board;
    ASSERT_TRUE(board.HasSample()) << board.SampleError();
    board.Remove(file);
    RunOptions o = Options(board.Path());
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 2) << run.Transcript();
    const std::string& err = run.Stderr();
    const std::vector<std::string> log = e2e::RunLogLines(err, run.Pid());
    // This has to be fatal, because log[1] is read next; it is the error line between the run's
    // start and end lines.
    ASSERT_EQ(log.size(), 3u) << run.Transcript();
    EXPECT_EQ(log[1],
              "node 1: Runtime error 2: " + std::string(file) + ": No such file or directory")
        << run.Transcript();
    EXPECT_EQ(e2e::WithoutRunLog(err), "") << run.Transcript();
    EXPECT_FALSE(run.Term().Contains(kHelpNotFoundTitle));
  }
}

TEST_F(BoardFilesTest, TheFirstRunCreatesBellcastCfgWithANotice) {
  Session run(Options(board_.Path()));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(e2e::RowShows(run.Term(), 7,
                            "|08> |15Bellcast.cfg |07not found or bad; Creating new file..."));
  EXPECT_EQ(board_.ReadFile("Bellcast.CFG").size(), 4726u);
  EXPECT_TRUE(run.Term().Contains(kHelpNotFoundTitle)) << run.Transcript();

  // The second run uses the same folder, so it finds the file just written. The title on row 7,
  // where the notice stood before, shows that nothing was printed above it.
  Session again(Options(board_.Path()));
  ASSERT_TRUE(again.WaitForExit());
  EXPECT_FALSE(again.Term().Contains("Creating new file")) << again.Transcript();
  EXPECT_TRUE(e2e::RowShows(again.Term(), 7, "|CL|15BELLCAST (v1.21) Beta-01|08 - |07Help System"));
}

}  // namespace
