// Exports over the files the program reads: OUTPUT and the line editor's X
// never write over another news database of the folder, a drop file, the
// full-screen editor's work file or a name with a DOS drive letter. Each is
// refused with its line and exit code 201 (OUTPUT), and no file changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

class ExportGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    // The default base, a second database NEWS1 beside it, a third in SUB,
    // the drop files of the board folder and of the node folder NODE1, and a
    // work file the full-screen editor left.
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, "Default base\r\n", {"/T:Default"}));
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(board_, "Second base\r\n", {"/T:Second", "/L:NEWS1"}));
    board_.MakeDir("SUB");
    ASSERT_NO_FATAL_FAILURE(
        e2e::PostWithAdd(board_, "Third base\r\n", {"/T:Third", "/L:SUB\\THIRD"}));
    board_.WriteDoorSys(e2e::DoorSysCaller{});
    board_.MakeDir("NODE1");
    board_.WriteDoorSys(e2e::DoorSysCaller{}, "NODE1");
    board_.WriteFile("DORINFO1.DEF", "BOARD\r\n");
    board_.WriteFile("MSGTMP.", "Work file\r\n");
    for (const char* name :
         {"BELLCAST.IDX", "BELLCAST.DAT", "NEWS1.IDX", "NEWS1.DAT", "SUB/THIRD.IDX",
          "SUB/THIRD.DAT", "DOOR.SYS", "NODE1/DOOR.SYS", "DORINFO1.DEF", "MSGTMP."})
      kept_[name] = board_.ReadFile(name);
    ASSERT_FALSE(kept_["NEWS1.DAT"].empty());
    listing_ = board_.List();
  }
  // Every file set up above is as it was, and no file was added.
  void ExpectNothingWritten() {
    for (const auto& [name, bytes] : kept_) EXPECT_EQ(board_.ReadFile(name), bytes) << name;
    EXPECT_EQ(board_.List(), listing_);
    EXPECT_EQ(board_.List("NODE1"), std::vector<std::string>{"DOOR.SYS"});
  }
  e2e::TempBoard board_;
  std::map<std::string, std::string> kept_;
  std::vector<std::string> listing_;
};

TEST_F(ExportGuardTest, OutputRefusesOtherDatabasesDropFilesAndDriveLetters) {
  // At the root of the file system, where a drive letter used to send the export.
  const std::string rooted = "BELLCAST-E2E-" + std::to_string(getpid()) + ".DAT";
  struct Case {
    std::vector<std::string> Args;  // after OUTPUT
    std::string Shown;              // what the refusal names
  };
  const std::vector<Case> cases = {
      {{"NEWS1.DAT", "/#:2"}, "is the text file of a news database"},
      {{"news1.idx", "/#:2"}, "is the index of a news database"},
      {{"bellcast.idx", "/#:2", "/L:NEWS1"}, "is the index of a news database"},
      {{"BELLCAST.DAT", "/#:2", "/L:NEWS1"}, "is the text file of a news database"},
      {{"SUB\\third.dat", "/#:2"}, "is the text file of a news database"},
      {{"DOOR.SYS", "/#:2"}, "is a drop file"},
      {{"node1\\door.sys", "/#:2", "/P:NODE1"}, "is a drop file"},
      {{"NODE1\\DOOR32.SYS", "/#:2", "/P:NODE1"}, "is a drop file"},
      {{"door32.sys", "/#:2"}, "is a drop file"},
      {{"DORINFO1.DEF", "/#:2"}, "is a drop file"},
      {{"MSGTMP.", "/#:2"}, "is the full-screen editor's work file"},
      {{"C:\\" + rooted, "/#:2"}, "is a name with a DOS drive letter"},
      {{"c:BELLCAST.DAT", "/#:2", "/L:NEWS1"}, "is a name with a DOS drive letter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    RunOptions o;
    o.args = {"OUTPUT"};
    o.args.insert(o.args.end(), c.Args.begin(), c.Args.end());
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 201) << run.Transcript();
    const std::string said = run.Output() + run.Stderr();
    std::string named = c.Args[0];  // as OUTPUT takes it: upper-cased
    for (char& ch : named) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(said.find("Refused: " + named + " " + c.Shown), std::string::npos)
        << run.Transcript();
    EXPECT_EQ(said.find("Searching news database"), std::string::npos) << run.Transcript();
    ExpectNothingWritten();
    EXPECT_NE(access(("/" + rooted).c_str(), F_OK), 0);
    unlink(("/" + rooted).c_str());  // should a broken build have written it
  }
  // A name beside no partner of the other kind is no database: it is exported.
  RunOptions o;
  o.args = {"OUTPUT", "LONE.DAT", "/#:2", "/I"};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
  EXPECT_NE(board_.ReadFile("LONE.DAT").find("Default base"), std::string::npos);
}

TEST_F(ExportGuardTest, TheEditorsExportRefusesAnotherDatabaseAndTheDropFile) {
  RunOptions o;
  o.args = {"POST", "/N", "/#:1", "/T:\"Board", "news\"", "/S:s20", "/K:3", "/D:0", "/A:N", "/E:Y"};
  o.cwd = board_.Path();
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  run.Send("Typed line\r");
  for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
           {"NEWS1.DAT", "is the text file of a news database"},
           {"SUB\\THIRD.IDX", "is the index of a news database"},
           {"DOOR.SYS", "is a drop file"},
           {"C:\\NEWS1.DAT", "is a name with a DOS drive letter"}}) {
    SCOPED_TRACE(name);
    run.Send("/");
    ASSERT_TRUE(run.WaitForText("News Command"));
    run.Send("x");
    ASSERT_TRUE(run.WaitForText("export this item to a text file?"));
    run.Send("y" + name + "\r");
    ASSERT_TRUE(run.WaitForText("Refused: " + name + " " + shown));
    EXPECT_FALSE(run.Term().Contains("Strip colors from output?")) << run.Transcript();
    ASSERT_TRUE(run.WaitForQuiet());
  }
  run.Send("/");
  ASSERT_TRUE(run.WaitForText("News Command"));
  run.Send("a");
  ASSERT_TRUE(run.WaitForText("Abort this news message?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForExit());
  ExpectNothingWritten();
}

}  // namespace
