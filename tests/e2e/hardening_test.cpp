// A hostile or broken outside world: a caller who floods the line, drop files
// and display files that are FIFOs or devices. Each run must end by itself, in
// bounded time and memory, the way the documents say a missing file ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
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
    board_.WriteFile("item.txt", "The only item.\r\n");
    RunOptions o;
    o.args = {"ADD", "item.txt", "/T:\"Only\"", "/S:s10"};
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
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
    RunOptions o;
    o.args = std::move(args);
    o.cwd = board_.Path();
    o.channel = Channel::Socket;
    o.remote_caller = true;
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
  constexpr size_t kMemoryBound = 64u << 20;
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
    EXPECT_LT(peak, kMemoryBound);
    RecordProperty(std::string("peak_kib_") + (c.unit == "x" ? "keys" : "nops"),
                   static_cast<int>(peak >> 10));
    RecordProperty(
        std::string("ms_") + (c.unit == "x" ? "keys" : "nops"),
        static_cast<int>(std::chrono::duration_cast<Ms>(Clock::now() - started).count()));
    EXPECT_GT(sent, chunk.size());  // the flood did reach the program
  }
}

}  // namespace
