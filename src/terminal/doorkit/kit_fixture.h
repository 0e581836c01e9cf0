// Test fixture for the kit: a fresh DoorState and console model, and the
// caller's line as one end of a socket pair whose other end the test reads and
// writes. Every read has a deadline.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "terminal/doorkit/doorkit.h"

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDoorState();
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    plat::ResetSignalState();
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    line_ = pair[0];
    peer_ = pair[1];
    plat::LineAttach(line_, line_);
    test_thread_ = std::this_thread::get_id();
  }
  void TearDown() override {
    plat::LineDetach();
    if (peer_ >= 0) close(peer_);
    close(line_);
  }
  // A remote caller at 38400 bps in the given emulation, its first full colour
  // already sent and drained.
  void OpenRemote(uint8_t emulation) {
    KitOpen(1, 38400, 38400, "JOHN DOE", "Johnny", 3600, emulation, 0);
    KitSetForeground(plat::ConsoleAttr() & 0x0F);
    Sent();
  }
  // Everything the kit sent since the last call. On the test's own thread the
  // line is flushed first; a far-end thread only reads (the line is not
  // thread-safe, and the kit flushes before every wait anyway).
  std::string Sent() {
    if (std::this_thread::get_id() == test_thread_) plat::LineFlush();
    std::string out;
    for (;;) {
      pollfd p{peer_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) break;
      char buf[4096];
      const ssize_t n = read(peer_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void HangUpPeer() {
    close(peer_);
    peer_ = -1;
  }
  // Runs f, which must end the run; returns the exit code (-1 when it did not end).
  template <typename F>
  static int EndingOf(F f) {
    try {
      f();
    } catch (const ProgramEnding& ending) {
      return ending.ExitCode;
    }
    return -1;
  }

  int line_ = -1;
  int peer_ = -1;
  std::thread::id test_thread_;
};
