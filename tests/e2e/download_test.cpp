// A file attached to a news item, downloaded by a caller on a socket with
// Zmodem: the program runs lrzsz's sz on the caller's line, the far end runs rz.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

constexpr size_t kZmodemCommandOffset = 256;  // in Bellcast.CFG, 1 length byte + 255

TEST(DownloadTest, ACallerDownloadsTheAttachedFileWithZmodem) {
  e2e::TempBoard board;
  ASSERT_TRUE(board.HasSample()) << board.SampleError();
  ASSERT_TRUE(e2e::CreateConfiguration(board));
  // The Zmodem protocol runs sz from the protocol folder (/usr/bin/ on the sample board).
  std::string config = board.ReadFile("Bellcast.CFG");
  ASSERT_EQ(config.size(), 4726u);
  const std::string command = "sz %F";
  config[kZmodemCommandOffset] = static_cast<char>(command.size());
  config.replace(kZmodemCommandOffset + 1, command.size(), command);
  board.WriteFile("Bellcast.CFG", config);

  // Binary content with the bytes a telnet filter would fear (0xFF, NUL, CR).
  std::string payload;
  for (int i = 0; i < 5000; ++i) payload += static_cast<char>((i * 37) & 0xFF);
  board.MakeDir("files");
  board.WriteFile("files/NEWS.ZIP", payload);
  board.MakeDir("received");

  ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(
      board,
      "Take the file below.\r\n;FILE " + board.File("files/NEWS.ZIP") + "\r\nThat was all.\r\n",
      {"/T:\"With a file\"", "/D:0"}));

  e2e::DoorSysCaller joe;  // user 2
  joe.UserNumber = 2;
  board.WriteDoorSys(joe);
  // The item carries today's date; /I shows it whatever the last call.
  Session run(e2e::CallerRun(board, {"READ", "/I"}, Channel::Socket));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Do you wish to download this file now?"));
  EXPECT_TRUE(run.Term().Contains("Take the file below.")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("NEWS.ZIP")) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("5,000 bytes.")) << run.Transcript();
  run.Send("Y");
  ASSERT_TRUE(run.WaitForText("Please enter selection:"));
  run.Send("Z");
  int rz_code = -1;
  std::string rz_err;
  ASSERT_TRUE(run.HandOver({"/usr/bin/rz", "-y"}, board.File("received"), &rz_code, &rz_err,
                           Ms{30000}, /*zmodem_end=*/true));
  EXPECT_EQ(rz_code, 0) << rz_err;
  EXPECT_EQ(board.ReadFile("received/NEWS.ZIP"), payload) << rz_err;

  // Reading goes on after the transfer.
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("News reading complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

}  // namespace
