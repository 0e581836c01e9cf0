// The local keyboard over a real pseudo-terminal put on stdin.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace {

using namespace plat;

// The tests type on the master end, while the console reads the slave end as its stdin.
class ConsoleTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ConsoleReset();
    ResetSignalState();
    InstallSignalHandlers();
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Must come before the attach, which switches the terminal to raw mode.
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    saved_stdin_ = dup(STDIN_FILENO);
    ASSERT_GE(dup2(slave_, STDIN_FILENO), 0);
    ConsoleAttachTerminal();
  }
  void TearDown() override {
    // Has to run while stdin is still the slave, because it sets the terminal mode through
    // STDIN_FILENO.
    ConsoleRestoreTerminal();
    ConsoleReset();
    ResetSignalState();
    dup2(saved_stdin_, STDIN_FILENO);
    close(saved_stdin_);
    // A test that closes the master itself sets master_ to -1, so it is not closed twice.
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  void Type(const char* bytes) {
    ASSERT_EQ(write(master_, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
  }
  int master_ = -1, slave_ = -1, saved_stdin_ = -1;
  termios original_{};
};

TEST_F(ConsoleTerminal, RawWhileAttachedAndTheOwnModeAfterwards) {
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  ConsoleSuspendTerminal();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag, original_.c_lflag);
  EXPECT_EQ(now.c_iflag, original_.c_iflag);
  // Goes back to raw first, so that the restore has a mode to undo.
  ConsoleResumeTerminal();
  ConsoleRestoreTerminal();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag, original_.c_lflag);
  EXPECT_EQ(now.c_iflag, original_.c_iflag);
}

TEST_F(ConsoleTerminal, KeysAreReadAndDecoded) {
  Type("a\x1b[A\x7f\r");
  const int expected[] = {'a', 0, 72, 8, '\r'};
  for (int key : expected) EXPECT_EQ(ConsoleReadKey(), key);
}

TEST_F(ConsoleTerminal, ALoneEscArrivesAfterAShortWait) {
  Type("\x1b");
  const int64_t start = MonotonicMs();
  EXPECT_EQ(ConsoleReadKey(), 27);
  // The bound lies below the 50 ms of kEscWaitMs, which leaves room for rounding to whole
  // milliseconds.
  EXPECT_GE(MonotonicMs() - start, 40);  // it waited for the rest of a sequence
  // The rest of a sequence that comes in time is part of it.
  std::thread later([this] {
    // 10 ms is well inside the 50 ms wait, so Esc and "[B" join into the down arrow: 0, then 80.
    usleep(10000);
    Type("[B");
  });
  Type("\x1b");
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_EQ(ConsoleReadKey(), 80);
  later.join();
}

TEST_F(ConsoleTerminal, KeyPressedDoesNotWait) {
  EXPECT_FALSE(ConsoleKeyPressed());
  Type("x");
  // Typed bytes may take a moment to reach the slave, so it polls for up to about a second (200
  // times 5 ms).
  for (int i = 0; i < 200 && !ConsoleKeyPressed(); ++i) usleep(5000);
  EXPECT_TRUE(ConsoleKeyPressed());
  EXPECT_EQ(ConsoleReadKey(), 'x');
}

TEST_F(ConsoleTerminal, ASignalEndsTheWait) {
  std::thread later([] {
    usleep(20000);
    // The handlers installed in SetUp keep SIGTERM from ending the test process; the waiting read
    // returns -2 instead.
    kill(getpid(), SIGTERM);
  });
  EXPECT_EQ(ConsoleReadKey(), -2);
  later.join();
}

TEST_F(ConsoleTerminal, ATerminalThatGoesAwayEndsTheKeys) {
  EXPECT_FALSE(ConsoleKeyboardGone());
  Type("q");
  EXPECT_EQ(ConsoleReadKey(), 'q');
  // With the master closed, reading the slave gives end of file or an error, and either one marks
  // the keyboard as gone.
  close(master_);
  master_ = -1;
  EXPECT_EQ(ConsoleReadKey(), -1);
  EXPECT_TRUE(ConsoleKeyboardGone());
  EXPECT_FALSE(ConsoleKeyPressed());
}

}  // namespace
