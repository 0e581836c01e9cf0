#include "platform/child.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/socket_pair.h"
#include "support/temp_folder.h"

namespace {

using namespace plat;
using Words = std::vector<std::string>;

TEST(SplitAtBlanks, RunsOfBlanksSeparateAndNothingIsQuoted) {
  struct Case {
    std::string line;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"sz -b file", {"sz", "-b", "file"}},
      {"  sz   -b\tfile  ", {"sz", "-b", "file"}},
      {"edit \"my file\"", {"edit", "\"my", "file\""}},
      {"a;b $(x) `y` |z", {"a;b", "$(x)", "`y`", "|z"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitAtBlanks(c.line), c.words) << c.line;
}

TEST(RunChild, ReturnsTheExitStatus) {
  EXPECT_EQ(RunChild("/bin/true", {}), 0);
  EXPECT_EQ(RunChild("/bin/false", {}), 1);
  EXPECT_EQ(RunChild("true", {}), 0);  // a bare name goes through PATH
}

// A hang-up or termination while a transfer program runs is passed on to it: a
// child that ends on it ends at once; one that ignores it is ended after the
// grace time (here 200 ms). Either way the wait is bounded (the children would
// run 30 s). The signal comes once the child says its trap is set.
TEST(RunChild, ASignalThatEndsTheRunIsPassedToTheChild) {
  struct Case {
    const char* what;
    std::string script;
    int status;
  } cases[] = {
      {"ends on SIGTERM", "trap 'exit 7' TERM; : >\"$0\"; sleep 30 & wait", 7},
      {"ignores SIGTERM", "trap '' TERM; : >\"$0\"; sleep 30", 128 + SIGKILL},
  };
  TempFolder folder{"bellcast-child"};
  const std::string ready = folder.File("ready");
  InstallSignalHandlers();
  for (const auto& c : cases) {
    ResetSignalState();
    unlink(ready.c_str());
    std::thread terminator([&ready] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (access(ready.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      kill(getpid(), SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunChild("/bin/sh", {"-c", c.script, ready}, 200), c.status) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    terminator.join();
    EXPECT_EQ(LastSignal(), SIGTERM);
    ResetSignalState();
  }
}

TEST(RunChild, AProgramThatCannotStartGivesMinusOne) {
  EXPECT_EQ(RunChild("/no/such/program", {}), -1);
  EXPECT_EQ(RunChild("bellcast-no-such-program", {}), -1);
  EXPECT_EQ(RunChild("", {}), -1);
}

class ChildOutput : public ::testing::Test {
 protected:
  std::string RunPrintf(const std::string& command_line) {
    const std::string file = folder_.File("out.txt");
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int saved = dup(1);
    dup2(fd, 1);
    close(fd);
    const Words words = SplitAtBlanks(command_line);
    status_ = RunChild(words[0], Words(words.begin() + 1, words.end()));
    dup2(saved, 1);
    close(saved);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TempFolder folder_{"bellcast-child"};
  int status_ = -99;
};

TEST_F(ChildOutput, TheChildWritesToTheInheritedStdout) {
  EXPECT_EQ(RunPrintf("printf %s-%s a b"), "a-b");
  EXPECT_EQ(status_, 0);
}

TEST_F(ChildOutput, ShellCharactersArePlainArguments) {
  EXPECT_EQ(RunPrintf("printf [%s][%s][%s] ;echo $(id) `id`"), "[;echo][$(id)][`id`]");
}

TEST_F(ChildOutput, TheCurrentFolderIsPutBack) {
  const std::string before = CurrentFolder();
  // The child changes its own folder only; ours is put back in any case.
  EXPECT_EQ(RunChild("/bin/sh", {"-c", "cd /"}), 0);
  EXPECT_EQ(CurrentFolder(), before);
}

TEST(RunChildOnTheLine, TheChildTalksOnTheLineInItsOwnModeAndRawModeReturns) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ResetSignalState();
  LineAttach(slave, slave);
  // stty reports the mode of its stdin (the line) on its stdout (the line).
  EXPECT_EQ(RunChild("stty", {"-a"}), 0);
  // stty has ended, so its report is on its way through the pty: what comes
  // before 50 ms of quiet is all of it.
  std::string mode;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    mode.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_NE(mode.find(" icanon"), std::string::npos) << mode;
  EXPECT_EQ(mode.find("-icanon"), std::string::npos) << mode;
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag & ICANON, 0u);
  LineDetach();
  close(master);
  close(slave);
}

// On a telnet socket the child runs on the relay: its bytes reach the caller
// framed, the caller's reach it unframed, and the line is never the child's.
TEST(RunChildOnASocket, TheChildTalksThroughTheTelnetRelay) {
  using std::string_literals::operator""s;
  SocketPair pair;
  TempFolder folder{"bellcast-relay"};
  ResetSignalState();
  LineAttach(pair.Near(), pair.Near());
  pair.WriteFar("x\xFF\xFF\r\0y"s);
  const std::string out = folder.File("got");
  const ChildOutcome ran = RunChildWatched(
      {.Program = "/bin/sh",
       .Args = {"-c", "printf 'a\\377\\r\\n'; head -c 4 > '" + out + "'; [ -S /dev/stdin ]"}});
  EXPECT_EQ(ran.End, ChildEnd::Exited);
  EXPECT_EQ(ran.Status, 0) << "the child's stdin is a socket of its own";
  EXPECT_EQ(pair.ReadFar(), "a\xFF\xFF\r\0\n"s);
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x\xFF\ry");
  EXPECT_TRUE(LineCarrier());
  LineDetach();
}

// Whatever ends the wait, the child (and what it started) ends with it, within
// the grace time (here 200 ms), and the outcome says why.
TEST(RunChildOnASocket, AHangUpOrALimitEndsTheChild) {
  constexpr int kGraceMs = 200;
  struct Case {
    const char* what;
    bool hang_up;
    ChildLimits limits;
    const char* script;
    ChildEnd end;
  } cases[] = {
      {"hang-up", true, {}, "sleep 30", ChildEnd::HungUp},
      {"hang-up, SIGTERM ignored", true, {}, "trap '' TERM HUP; sleep 30", ChildEnd::HungUp},
      {"time used up", false, {.EndAtMs = 0}, "sleep 30", ChildEnd::TimeUp},
      {"inactivity", false, {.InactivityMs = 150}, "sleep 30", ChildEnd::Inactive},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    SocketPair pair;
    ResetSignalState();
    LineAttach(pair.Near(), pair.Near());
    std::thread caller([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      if (c.hang_up) pair.CloseFar();
    });
    if (c.limits.EndAtMs == 0) c.limits.EndAtMs = MonotonicMs() + 150;
    const auto start = std::chrono::steady_clock::now();
    const ChildOutcome ran = RunChildWatched(
        {.Program = "/bin/sh", .Args = {"-c", c.script}, .Limits = c.limits, .GraceMs = kGraceMs});
    const auto took = std::chrono::steady_clock::now() - start;
    caller.join();
    EXPECT_EQ(ran.End, c.end);
    EXPECT_LT(took, std::chrono::milliseconds(150 + kGraceMs + 700));
    EXPECT_GE(ran.Status, 128) << "ended by a signal";
    EXPECT_EQ(LineCarrier(), !c.hang_up);
    LineDetach();
  }
}

// A child that leaves a process behind writing for ever on its stdout, to a
// caller who reads nothing: the relay sends what it can in its drain time
// (here 300 ms) and returns; the writer dies on the closed pair.
TEST(RunChildOnASocket, AWriterLeftBehindDoesNotHoldTheRelay) {
  SocketPair pair;
  ResetSignalState();
  LineAttach(pair.Near(), pair.Near());
  const auto start = std::chrono::steady_clock::now();
  const ChildOutcome ran =
      RunChildWatched({.Program = "/bin/sh", .Args = {"-c", "yes & sleep 0.2"}, .DrainMs = 300});
  EXPECT_EQ(ran.End, ChildEnd::Exited);
  EXPECT_EQ(ran.Status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  LineDetach();
}

}  // namespace
