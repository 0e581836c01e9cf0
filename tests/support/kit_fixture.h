// Test fixture for the kit: a fresh DoorState and console model, and the
// caller's line as one end of a socket pair (tests/support/socket_pair.h)
// whose other end the test reads and writes. Every read has a deadline.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "support/socket_pair.h"
#include "terminal/doorkit/doorkit.h"

class KitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    line_ = pair_.Near();
    peer_ = pair_.Far();
    plat::LineAttach(line_, line_);
    test_thread_ = std::this_thread::get_id();
  }
  void TearDown() override { plat::LineDetach(); }
  // A remote caller at 38400 bps in the given emulation, its first full colour
  // already sent and drained.
  void OpenRemote(uint8_t emulation) {
    KitOpen(1, 38400, 38400, "JOHN DOE", "Johnny", 3600, emulation, 0);
    KitSetForeground(plat::ConsoleAttr() & 0x0F);
    Sent();
  }
  // Everything the kit sent since the last call. On the test's own thread the
  // line is flushed first, and then every byte is already waiting at the far
  // end (a write to the socket pair is whole when it returns), so nothing is
  // waited for. A far-end thread only reads (the line is not thread-safe, and
  // the kit flushes before every wait anyway): it takes what has arrived,
  // waiting at most 100 ms for it, so it calls again until what it expects
  // has come.
  std::string Sent() {
    if (std::this_thread::get_id() != test_thread_) return pair_.ReadFarArrived(100);
    plat::LineFlush();
    return pair_.ReadFar(0);
  }
  void Type(const std::string& bytes) { pair_.WriteFar(bytes); }
  void HangUpPeer() {
    pair_.CloseFar();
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

  SocketPair pair_;
  int line_ = -1;  // the program's end, attached as the caller's line
  int peer_ = -1;  // the caller's end (-1 after HangUpPeer)
  std::thread::id test_thread_;
};
