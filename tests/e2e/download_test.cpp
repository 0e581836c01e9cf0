// A file attached to a news item, downloaded by a caller with Zmodem: on a
// fresh sample board with the configuration the program creates, the program
// runs lrzsz's sz from the protocol folder; the caller's socket is a telnet
// line, so sz runs on the program's relay and the far end runs rz behind a
// telnet client's framing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;
using Framing = e2e::Session::Framing;

// 200 KB holding every byte value, the telnet-looking ones in runs (IAC IAC,
// CR NUL, CR LF, IAC WILL BINARY).
std::string EveryByteValue() {
  std::string payload;
  for (int i = 0; i < 256; ++i) payload += static_cast<char>(i);
  payload += std::string("\xFF\xFF\r\0\r\n\xFF\xFB\x00\r", 10);
  std::mt19937 random(22);
  while (payload.size() < 200 * 1024) payload += static_cast<char>(random() & 0xFF);
  return payload;
}

// Whether any process still runs with text in its command line.
bool ProcessRunsWith(const std::string& text) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string cmdline(std::istreambuf_iterator<char>(in), {});
    if (cmdline.find(text) != std::string::npos) return true;
  }
  return false;
}

class DownloadTest : public ::testing::Test {
 protected:
  // The sample board with its created configuration, one item carrying the
  // attached file, and the caller's DOOR.SYS.
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    board_.MakeDir("files");
    board_.WriteFile("files/NEWS.ZIP", payload_);
    board_.MakeDir("received");
    ASSERT_NO_FATAL_FAILURE(e2e::PostWithAdd(
        board_,
        "Take the file below.\r\n;FILE " + board_.File("files/NEWS.ZIP") + "\r\nThat was all.\r\n",
        {"/T:\"With a file\"", "/D:0"}));
    e2e::DoorSysCaller joe;  // user 2
    joe.UserNumber = 2;
    board_.WriteDoorSys(joe);
  }

  // Up to the protocol choice; the item carries today's date, /I shows it.
  ::testing::AssertionResult ToTransfer(Session& run) {
    if (auto r = run.WaitForText("Press any key"); !r) return r;
    run.Send(" ");
    if (auto r = run.WaitForText("Do you wish to download this file now?"); !r) return r;
    if (!run.Term().Contains("204,800 bytes."))
      return ::testing::AssertionFailure() << run.Transcript();
    run.Send("Y");
    if (auto r = run.WaitForText("Please enter selection:"); !r) return r;
    run.Send("Z");
    return ::testing::AssertionSuccess();
  }

  e2e::TempBoard board_;
  const std::string payload_ = EveryByteValue();
};

TEST_F(DownloadTest, RzBehindATelnetClientReceivesEveryByteWithTheCreatedDefaults) {
  ASSERT_EQ(payload_.size(), 204800u);
  struct Case {
    const char* what;
    std::vector<std::string> switches;
    Framing framing;
    bool stderr_on_line = false;  // stderr is the caller's socket too: sz's goes nowhere
  } cases[] = {
      {"plain telnet", {}, Framing::Telnet},
      {"/O: BINARY offered and taken both ways", {"/O"}, Framing::TelnetBinary},
      {"/O: BINARY refused by the client", {"/O"}, Framing::Telnet},
      {"stderr on the caller's line", {}, Framing::Telnet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Remove("received/NEWS.ZIP");
    std::vector<std::string> args = {"READ", "/I"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    RunOptions o = e2e::CallerRun(board_, args, Channel::Socket);
    o.stderr_to_channel = c.stderr_on_line;
    Session run(o);
    ASSERT_TRUE(ToTransfer(run));
    int rz_code = -1;
    std::string rz_err;
    ASSERT_TRUE(run.HandOver({"/usr/bin/rz", "-y"}, board_.File("received"), &rz_code, &rz_err,
                             Ms{30000}, /*zmodem_end=*/true, c.framing));
    EXPECT_EQ(rz_code, 0) << rz_err;
    EXPECT_TRUE(board_.ReadFile("received/NEWS.ZIP") == payload_) << rz_err;

    // Reading goes on after the transfer.
    ASSERT_TRUE(run.WaitForText("[1/1]"));
    run.Send("\r");
    ASSERT_TRUE(run.WaitForText("News reading complete."));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()).find("swap space"), std::string::npos)
        << run.Stderr();
    for (const std::string& name : board_.List())
      EXPECT_EQ(name.find(".TMP"), std::string::npos) << name << " is left behind";
    // The sysop's lines of the download and sz's stderr are log lines of the
    // run, sz's progress as its last state; stderr holds nothing else.
    if (c.stderr_on_line) {
      EXPECT_EQ(run.Stderr(), "");
      EXPECT_EQ(run.Output().find("Transfer complete"), std::string::npos) << run.Transcript();
      continue;
    }
    EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Stderr();
    const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
    const auto logged = [&log](const std::string& start) {
      return std::count_if(log.begin(), log.end(),
                           [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(logged("node 1: Swapping "), 1) << run.Stderr();
    EXPECT_EQ(logged("node 1: Executing: -b " + board_.File("files/NEWS.ZIP")), 1) << run.Stderr();
    EXPECT_EQ(logged("node 1: sz: Sending: NEWS.ZIP"), 1) << run.Stderr();
    EXPECT_EQ(logged("node 1: sz: Bytes Sent: 204800 "), 1) << run.Stderr();
    EXPECT_EQ(logged("node 1: sz: Bytes Sent: "), 1) << "progress kept as its last state";
    EXPECT_EQ(logged("node 1: sz: Transfer complete"), 1) << run.Stderr();
  }
}

// The caller hangs up while sz waits for the receiver: sz and the run end
// within 2 seconds (sz alone would wait and retry for a minute).
TEST_F(DownloadTest, AHangUpMidTransferEndsTheChildAndTheRun) {
  Session run(e2e::CallerRun(board_, {"READ", "/I"}, Channel::Socket));
  ASSERT_TRUE(ToTransfer(run));
  // The far end takes the sender's first header and goes away without answering.
  int code = -1;
  ASSERT_TRUE(run.HandOver({"/usr/bin/head", "-c", "20"}, "", &code, nullptr, Ms{10000}, false,
                           Framing::Telnet));
  ASSERT_TRUE(ProcessRunsWith(board_.File("files/NEWS.ZIP"))) << "sz runs";
  const auto hung_up = std::chrono::steady_clock::now();
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit(Ms{10000}));
  EXPECT_LT(std::chrono::steady_clock::now() - hung_up, Ms{2000});
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(ProcessRunsWith(board_.File("files/NEWS.ZIP"))) << "sz still runs";
  const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
  ASSERT_FALSE(log.empty()) << run.Stderr();
  EXPECT_NE(log.back().find("carrier lost"), std::string::npos) << run.Stderr();
}

// A door that cannot write the protocol folder (/usr/bin on the sample board):
// the swap file goes into the board's folder, and the download works.
TEST_F(DownloadTest, ADoorThatCannotWriteTheProtocolFolderDownloads) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to run the door as another user";
  // The board belongs to nobody (uid 65534); /usr/bin does not.
  for (const auto& entry : fs::recursive_directory_iterator(board_.Path()))
    chown(entry.path().c_str(), 65534, 65534);
  chown(board_.Path().c_str(), 65534, 65534);
  RunOptions o = e2e::CallerRun(board_, {}, Channel::Socket);
  o.binary = "/usr/bin/setpriv";
  o.args = {"--reuid=65534", "--regid=65534", "--clear-groups", e2e::BinaryPath(), "READ", "/I"};
  Session run(o);
  ASSERT_TRUE(ToTransfer(run));
  int rz_code = -1;
  std::string rz_err;
  ASSERT_TRUE(run.HandOver({"/usr/bin/rz", "-y"}, board_.File("received"), &rz_code, &rz_err,
                           Ms{30000}, /*zmodem_end=*/true, Framing::Telnet));
  EXPECT_EQ(rz_code, 0) << rz_err;
  EXPECT_TRUE(board_.ReadFile("received/NEWS.ZIP") == payload_) << rz_err;
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Stderr().find("swap space"), std::string::npos) << run.Stderr();
}

// A transfer program that is not there: the run log says so.
TEST_F(DownloadTest, AProgramThatCannotStartIsNamedInTheRunLog) {
  std::string config = board_.ReadFile("Bellcast.CFG");
  constexpr size_t kZmodemCommandOffset = 256;  // 1 length byte + 255
  const std::string command = "no-such-sz %F";
  config[kZmodemCommandOffset] = static_cast<char>(command.size());
  config.replace(kZmodemCommandOffset + 1, command.size(), command);
  board_.WriteFile("Bellcast.CFG", config);
  Session run(e2e::CallerRun(board_, {"READ", "/I"}, Channel::Socket));
  ASSERT_TRUE(ToTransfer(run));
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForExit());
  bool named = false;
  for (const std::string& line : e2e::RunLogLines(run.Stderr(), run.Pid()))
    named = named || line == "node 1: cannot start /usr/bin/no-such-sz: No such file or directory";
  EXPECT_TRUE(named) << run.Stderr();
}

// A transfer program that talks on stderr: with stderr a log of its own, each
// line is a log line naming the program, progress rewritten with CRs as its
// last state; with stderr on the caller's socket, none of it reaches the caller.
TEST_F(DownloadTest, AChildsStderrIsLoggedOrKeptOffTheCallersLine) {
  board_.WriteFile("loud-sz",
                   "#!/bin/sh\nprintf 'first line\\nprogress 1\\rprogress 2\\rprogress 3   \\n"
                   "no line end' >&2\n");
  ASSERT_EQ(chmod(board_.File("loud-sz").c_str(), 0755), 0);
  std::string config = board_.ReadFile("Bellcast.CFG");
  constexpr size_t kZmodemCommandOffset = 256;  // 1 length byte + 255
  const std::string command = "loud-sz %F";
  config[kZmodemCommandOffset] = static_cast<char>(command.size());
  config.replace(kZmodemCommandOffset + 1, command.size(), command);
  const std::string protocol_path = board_.Path() + "/";  // where loud-sz is
  config[0] = static_cast<char>(protocol_path.size());
  config.replace(1, protocol_path.size(), protocol_path);
  board_.WriteFile("Bellcast.CFG", config);
  for (const bool on_line : {false, true}) {
    SCOPED_TRACE(on_line ? "stderr on the caller's line" : "stderr a log");
    RunOptions o = e2e::CallerRun(board_, {"READ", "/I"}, Channel::Socket);
    o.stderr_to_channel = on_line;
    Session run(o);
    ASSERT_TRUE(ToTransfer(run));
    ASSERT_TRUE(run.WaitForText("[1/1]"));
    run.Send("\r");
    ASSERT_TRUE(run.WaitForExit());
    if (on_line) {
      EXPECT_EQ(run.Output().find("progress"), std::string::npos) << run.Transcript();
      EXPECT_EQ(run.Output().find("first line"), std::string::npos) << run.Transcript();
      continue;
    }
    std::vector<std::string> child;
    for (const std::string& line : e2e::RunLogLines(run.Stderr(), run.Pid()))
      if (line.rfind("node 1: loud-sz: ", 0) == 0) child.push_back(line);
    EXPECT_EQ(child, (std::vector<std::string>{"node 1: loud-sz: first line",
                                               "node 1: loud-sz: progress 3",
                                               "node 1: loud-sz: no line end"}))
        << run.Stderr();
    EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Stderr();
  }
}

}  // namespace
