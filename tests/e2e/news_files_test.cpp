// Opening and creating the news database at start-up, through the real binary:
// a missing index, a missing text file (its notice names Bellcast.dat whatever
// /L says) and a database that cannot be created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// Marks that the run got past opening the database: it must appear once a missing text file has
// been created, and must be absent when creation failed.
constexpr char kHelpNotFoundTitle[] = "BELLCAST (v1.21) Beta-01 - Help System";
constexpr char kTextMissing[] =
    "|08> |15Bellcast.dat |07data file missing.  Attempting to create ...";

class NewsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }

  // HELP with a topic that does not exist is enough here, since the database is opened before the
  // help screen is shown. Extra switches go after the mode and topic.
  RunOptions Help(std::vector<std::string> switches = {}) {
    RunOptions o;
    o.args = {"HELP", "FOO"};
    o.args.insert(o.args.end(), switches.begin(), switches.end());
    o.cwd = board_.Path();
    return o;
  }

  // Posts one item with ADD into the database of base name `base`.
  void Post(const std::string& base) {
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, "One line\r\n", {"/L:" + base}));
  }

  e2e::TempBoard board_;
};

TEST_F(NewsFilesTest, AMissingIndexCreatesBothFilesSilently) {
  // Posting first makes both files exist with content, so the empty files found at the end must be
  // new ones.
  ASSERT_NO_FATAL_FAILURE(Post("BELLCAST"));
  board_.Remove("BELLCAST.IDX");
  board_.Remove("BELLCAST.DAT");
  Session run(Help());
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(e2e::RowShows(run.Term(), 7, "|CL|15BELLCAST (v1.21) Beta-01|08 - |07Help System"))
      << run.Transcript();
  // The notice belongs to an index that has lost its text. With both files gone there is nothing
  // to report.
  EXPECT_FALSE(run.Term().Contains("data file missing")) << run.Transcript();
  EXPECT_TRUE(board_.Exists("BELLCAST.IDX"));
  EXPECT_TRUE(board_.Exists("BELLCAST.DAT"));
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), "");
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "");
}

TEST_F(NewsFilesTest, AMissingTextFileIsCreatedAndTheIndexEmptied) {
  struct Case {
    const char* base;  // the /L value, "" for the default
    const char* index;
    const char* text;
  };
  const Case cases[] = {
      {"", "BELLCAST.IDX", "BELLCAST.DAT"},
      {"NEWS2", "NEWS2.IDX", "NEWS2.DAT"},  // the notice still names Bellcast.dat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Tests the first character, so the empty string stands for no /L switch and falls back to the
    // default base name.
    const std::string base = *c.base ? c.base : "BELLCAST";
    ASSERT_NO_FATAL_FAILURE(Post(base));
    // One record of 154 bytes proves that the index held an item before its text was removed. The
    // second pass uses its own base name, so the files left by the first do not count here.
    ASSERT_EQ(board_.ReadFile(c.index).size(), 154u);
    board_.Remove(c.text);
    Session run(
        Help(*c.base ? std::vector<std::string>{"/L:" + base} : std::vector<std::string>{}));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(e2e::RowShows(run.Term(), 7, kTextMissing)) << run.Transcript();
    EXPECT_TRUE(run.Term().Contains(kHelpNotFoundTitle)) << run.Transcript();
    EXPECT_TRUE(board_.Exists(c.text));
    EXPECT_EQ(board_.ReadFile(c.text), "");
    EXPECT_EQ(board_.ReadFile(c.index), "") << "an index without its text is emptied";
  }
}

TEST_F(NewsFilesTest, ADatabaseThatCannotBeCreatedIsBadOrInvalid) {
  // The folder does not exist, so neither file can be created. The message shows the name with its
  // first letter in upper case.
  Session run(Help({"/L:nofolder/news2"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(e2e::RowShows(run.Term(), 7,
                            "|08> |15Nofolder/news2.dat|07 is bad or invalid.  Please try again."))
      << run.Transcript();
  EXPECT_FALSE(run.Term().Contains(kHelpNotFoundTitle)) << run.Transcript();
  // The failed attempt must not create the folder either.
  EXPECT_FALSE(board_.Exists("nofolder"));
}

}  // namespace
