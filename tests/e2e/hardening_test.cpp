// A hostile or broken outside world: a caller who floods the line, drop files
// and display files that are FIFOs or devices. Each run must end by itself, in
// bounded time and memory, the way the documents say a missing file ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;
using Clock = std::chrono::steady_clock;

class HardeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    ASSERT_NO_FATAL_FAILURE(
        e2e::PostWithAdd(board_, "The only item.\r\n", {"/T:\"Only\"", "/S:s10"}));
  }
  void WriteCaller(long seconds_left) {
    e2e::DoorSysCaller joe;
    joe.Name = "Joe Caller";
    joe.UserNumber = 2;
    joe.Security = 50;
    joe.SecondsLeft = seconds_left;
    board_.WriteDoorSys(joe);
  }
  RunOptions Caller(std::vector<std::string> args) {
    RunOptions o = e2e::CallerRun(board_, std::move(args), Channel::Socket);
    // Under the sanitizers the leak check at exit alone takes hundreds of MB, and
    // freed memory is held in quarantine: neither is what a flood makes the run hold.
    o.env["ASAN_OPTIONS"] = "detect_leaks=0:quarantine_size_mb=8";
    return o;
  }
  e2e::TempBoard board_;
};

// A caller on a socket who sends without pause, 64 KiB writes in a loop: keys,
// or nothing but telnet NOPs. With three seconds left the run ends by the time
// limit, within four seconds of it running out (generous for a loaded machine;
// before the mend such a run never ended), and its memory stays small.
TEST_F(HardeningTest, AFloodingCallerIsEndedByTheTimeLimitInBoundedMemory) {
  struct Case {
    const char* what;
    std::string unit;
  };
  const Case cases[] = {{"keys", "x"}, {"telnet NOPs", "\xFF\xF1"}};
  constexpr auto kTimeLimit = std::chrono::seconds(3);
  constexpr auto kSlack = std::chrono::seconds(4);
  [[maybe_unused]] constexpr size_t kMemoryBound = 64u << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCaller(std::chrono::seconds(kTimeLimit).count());
    std::string chunk;
    while (chunk.size() < 64 * 1024) chunk += c.unit;
    const auto started = Clock::now();
    Session run(Caller({"VIEW"}));
    size_t peak = 0;
    size_t sent = 0;
    while (!run.Exited() && Clock::now() < started + kTimeLimit + kSlack) {
      sent += run.Offer(chunk);
      peak = std::max(peak, run.PeakMemory());
    }
    run.Pump(Ms{0});
    ASSERT_TRUE(run.Exited()) << "still running " << sent << " bytes later, peak " << peak;
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_NE(run.Output().find("Your time for this call is used up."), std::string::npos)
        << run.Transcript().substr(0, 4000);
#ifndef __SANITIZE_ADDRESS__
    // The bound is checked in the build boards run (about 4 MB is seen there).
    // Under AddressSanitizer the resident size is mostly the sanitizer's own
    // (shadow pages, redzones, freed chunks it holds back), so only the ending
    // is checked in that build.
    EXPECT_LT(peak, kMemoryBound);
#endif
    RecordProperty(std::string("peak_kib_") + (c.unit == "x" ? "keys" : "nops"),
                   static_cast<int>(peak >> 10));
    RecordProperty(
        std::string("ms_") + (c.unit == "x" ? "keys" : "nops"),
        static_cast<int>(std::chrono::duration_cast<Ms>(Clock::now() - started).count()));
    EXPECT_GT(sent, chunk.size());  // the flood did reach the program
  }
}

// The state letter of /proc/PID/stat ('T' stopped, 'S' sleeping, ...), or 0.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() ? 0 : line[paren + 2];
}

// Waits (up to five seconds) until the condition holds.
template <typename F>
bool Eventually(F condition) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(Ms{20});
  }
  return condition();
}

bool Cooked(const termios& mode) { return (mode.c_lflag & ICANON) != 0; }

// A local run at the sysop's terminal: SIGINT and SIGQUIT end it as SIGTERM does,
// the terminal in its own mode again; SIGTSTP gives the terminal back before the
// program stops, and SIGCONT takes raw mode again.
TEST_F(HardeningTest, SignalsAtTheSysopsTerminalLeaveItUsable) {
  for (int number : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(number);
    RunOptions o;
    o.args = {"READ", "/N", "/#:1"};
    o.cwd = board_.Path();
    Session run(o);
    ASSERT_TRUE(run.WaitForText("Press any key"));
    ASSERT_TRUE(run.WaitForQuiet());
    termios mode{};
    ASSERT_TRUE(run.CurrentMode(&mode));
    EXPECT_FALSE(Cooked(mode));
    kill(run.Pid(), number);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    ASSERT_TRUE(run.CurrentMode(&mode));
    EXPECT_EQ(mode.c_lflag, run.InitialMode().c_lflag);
    EXPECT_EQ(mode.c_iflag, run.InitialMode().c_iflag);
  }
  RunOptions o;
  o.args = {"READ", "/N", "/#:1"};
  o.cwd = board_.Path();
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  ASSERT_TRUE(run.WaitForQuiet());
  kill(run.Pid(), SIGTSTP);
  EXPECT_TRUE(Eventually([&] { return ProcessState(run.Pid()) == 'T'; }));
  termios mode{};
  ASSERT_TRUE(run.CurrentMode(&mode));
  EXPECT_EQ(mode.c_lflag, run.InitialMode().c_lflag);
  kill(run.Pid(), SIGCONT);
  EXPECT_TRUE(Eventually([&] { return run.CurrentMode(&mode) && !Cooked(mode); }));
  kill(run.Pid(), SIGTERM);
  ASSERT_TRUE(run.WaitForExit());
  ASSERT_TRUE(run.CurrentMode(&mode));
  EXPECT_EQ(mode.c_lflag, run.InitialMode().c_lflag);
}

// A file-size limit (ulimit -f) is a full disk to ADD: the write fails with
// EFBIG and the run ends with its error line and that number, not killed by SIGXFSZ.
TEST_F(HardeningTest, AFileSizeLimitEndsAddWithItsErrorLine) {
  std::string big;
  while (big.size() < 8192) big += std::string(70, 'b') + "\r\n";
  board_.WriteFile("big.txt", big);
  {
    RunOptions o;
    o.args = {"ADD", "big.txt"};
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
  }
  const std::string index = board_.ReadFile("BELLCAST.IDX");
  RunOptions o;
  o.binary = "/bin/sh";
  o.args = {"-c", "ulimit -f 4 && exec \"$0\" ADD item.txt", e2e::BinaryPath()};
  o.cwd = board_.Path();
  o.channel = Channel::Pipe;
  Session add(o);
  ASSERT_TRUE(add.WaitForExit());
  EXPECT_EQ(add.ExitCode(), EFBIG) << add.Transcript();
  EXPECT_NE(add.Stderr().find("Runtime error 27"), std::string::npos) << add.Transcript();
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
}

// A DOOR.SYS that is a FIFO nobody writes, or a link to /dev/zero, used to hang
// the run for ever; it now counts as missing, with the missing drop file's message.
TEST_F(HardeningTest, ADropFileThatIsNoRegularFileCountsAsMissing) {
  struct Case {
    const char* what;
    bool fifo;
  } cases[] = {{"FIFO", true}, {"link to /dev/zero", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board_.Remove("DOOR.SYS");
    const std::string path = board_.File("DOOR.SYS");
    ASSERT_EQ(c.fifo ? mkfifo(path.c_str(), 0644) : symlink("/dev/zero", path.c_str()), 0);
    RunOptions o;
    o.args = {"READ"};
    o.cwd = board_.Path();
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(run.Term().Contains("cannot locate the door drop file - DOOR.SYS"))
        << run.Transcript();
  }
}

// A ";DISPLAY" line naming a FIFO or a device shows nothing and the item goes on.
TEST_F(HardeningTest, ADisplayLineNamingAFifoOrADeviceShowsNothing) {
  ASSERT_EQ(mkfifo(board_.File("PIPE.ANS").c_str(), 0644), 0);
  board_.WriteFile("item2.txt", "Before.\r\n;DISPLAY PIPE.ANS\r\n;FILE /dev/zero\r\nAfter.\r\n");
  {
    RunOptions o;
    o.args = {"ADD", "item2.txt", "/T:\"Second\"", "/S:s10"};
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
  }
  WriteCaller(3600);
  Session run(Caller({"READ"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  bool shown = false;
  for (int i = 0; i < 8 && !shown; ++i) {  // past the pause and the first item's prompt
    run.Send("\r");
    shown = run.WaitForText("After.", Ms{2000});
  }
  EXPECT_TRUE(shown) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("Before."));
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
}

}  // namespace
