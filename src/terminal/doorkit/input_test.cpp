#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "support/kit_fixture.h"

namespace {

class KitInput : public KitFixture {};

struct LineCase {
  const char* what;
  std::string keys;  // typed by the caller, ending in Enter
  uint8_t max_length;
  bool upper;
  std::string line;
};

TEST_F(KitInput, ReadLineEditingTable) {
  const LineCase cases[] = {
      {"plain", "abc\r", 10, false, "abc"},
      {"upper-cased", "abC1\r", 10, true, "ABC1"},
      {"backspace", "abx\bc\r", 10, false, "abc"},
      {"DEL reads as backspace",
       "abx\x7f"
       "c\r",
       10, false, "abc"},
      {"backspace on empty", "\b\ba\r", 10, false, "a"},
      {"tab gives five blanks", "a\tb\r", 10, false, "a     b"},
      {"tab within the maximum", "abcdefg\t\r", 9, false, "abcdefg  "},
      {"Ctrl-X clears", "abc\x18xy\r", 10, false, "xy"},
      {"Ctrl-Y deletes the last word",
       "one two\x19"
       "three\r",
       20, false, "one three"},
      {"Ctrl-Y with trailing blanks", "one two  \x19\r", 20, false, "one "},
      {"full line takes only editing keys", "abcd\bxyz\r", 3, false, "abx"},
      {"keys outside the allowed set",
       "a\x01\x02"
       "b\r",
       10, false, "ab"},
      {"cursor keys are not part of a line", "a\x1b[Db\r", 10, false, "ab"},
      {"Enter alone", "\r", 10, false, ""},
  };
  for (const auto& c : cases) {
    OpenRemote(1);
    Sent();
    Type(c.keys);
    EXPECT_EQ(KitReadLine(c.max_length, c.upper), c.line) << c.what;
  }
}

TEST_F(KitInput, ReadLineEchoesAndHonoursAllowedKeys) {
  OpenRemote(1);
  Sent();
  DoorState.AllowedKeys = "0123456789";
  KitStuffKeys("1a2\b3\r");
  EXPECT_EQ(KitReadLine(5, false), "13");
  EXPECT_EQ(Sent().substr(0, 6), "12\b \b3");
}

TEST_F(KitInput, DefaultsAndStuffedKeysComeFirst) {
  // The full set from the start, not only after a number question.
  EXPECT_EQ(DoorState.AllowedKeys.size(), 223u);
  EXPECT_EQ(DoorState.AllowedKeys.front(), ' ');
  EXPECT_EQ(DoorState.AllowedKeys.back(), '\xFE');
  EXPECT_EQ(DoorState.Environment.rfind("Linux v", 0), 0u);
  EXPECT_LE(DoorState.Environment.size(), 15u);
  EXPECT_EQ(DoorState.ShareLoaded, 1);
  // A record that was never reset has the start values too (the program's own
  // DoorState before anything resets it).
  const DoorStateRecord fresh;
  EXPECT_EQ(fresh.AllowedKeys, DoorState.AllowedKeys);
  EXPECT_EQ(fresh.Environment, DoorState.Environment);
  EXPECT_EQ(fresh.InactivitySeconds, 180);
  EXPECT_EQ(fresh.PageLength, 25);
  EXPECT_EQ(fresh.LineCount, 1);
  OpenRemote(1);
  Type("b");
  KitStuffKeys("a");
  EXPECT_TRUE(KitKeyWaiting());
  EXPECT_EQ(KitReadKey(), 'a');
  EXPECT_EQ(KitReadKey(), 'b');
}

TEST_F(KitInput, CallerCursorKeysBecomeExtendedKeys) {
  OpenRemote(1);
  Type("\x1b[A\x1b[Dq");
  EXPECT_EQ(KitReadKey(), 0);
  EXPECT_EQ(KitReadKey(), 72);
  EXPECT_EQ(KitReadKey(), 0);
  EXPECT_EQ(KitReadKey(), 75);
  EXPECT_EQ(KitReadKey(), 'q');
}

TEST_F(KitInput, LoneEscFromTheCaller) {
  OpenRemote(1);
  Type("\x1b");
  EXPECT_EQ(KitReadKey(), 27);
}

TEST_F(KitInput, FlushDropsEveryWaitingKey) {
  OpenRemote(1);
  Type("xyz");
  KitStuffKeys("abc");
  ASSERT_TRUE(KitKeyWaiting());
  KitFlushInput();
  EXPECT_FALSE(KitKeyWaiting());
  Type("k");
  EXPECT_EQ(KitReadKey(), 'k');
}

TEST_F(KitInput, InactivityEndsTheRunWithANotice) {
  OpenRemote(1);
  DoorState.InactivitySeconds = 1;
  // The limit is one second, scaled by BELLCAST_DELAY_SCALE when that is above
  // 0: here a fifth of it.
  setenv("BELLCAST_DELAY_SCALE", "0.2", 1);
  const int64_t start = plat::MonotonicMs();
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
  const int64_t waited = plat::MonotonicMs() - start;
  unsetenv("BELLCAST_DELAY_SCALE");
  EXPECT_GE(waited, 200 - 60);
  EXPECT_LT(waited, 1000) << "the scaled limit, not the whole second";
  EXPECT_NE(Sent().find("No key pressed"), std::string::npos);
}

TEST_F(KitInput, TimeUsedUpEndsTheRunWithANotice) {
  OpenRemote(1);
  DoorState.SecondsLeft = 0;
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
  EXPECT_NE(Sent().find("time for this call is used up"), std::string::npos);
}

TEST_F(KitInput, StoppedClockDoesNotEndTheRun) {
  OpenRemote(1);
  KitSetClockRunning(false);
  DoorState.SecondsLeft = 0;
  Type("z");
  EXPECT_EQ(KitReadKey(), 'z');
}

TEST_F(KitInput, CarrierLossEndsTheRunSilently) {
  OpenRemote(1);
  HangUpPeer();
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
}

TEST_F(KitInput, HangUpSignalEndsTheRun) {
  OpenRemote(1);
  raise(SIGHUP);
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
  plat::ResetSignalState();
}

TEST_F(KitInput, DtrDownHangsUpTheCaller) {
  OpenRemote(1);
  KitWrite("bye");
  KitSetDtr(false);
  EXPECT_EQ(Sent(), "bye");  // flushed first, then the line is shut
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
}

TEST_F(KitInput, ShutdownFlushesAndEnds) {
  OpenRemote(1);
  KitWrite("last");
  EXPECT_EQ(EndingOf([] { KitShutdown(); }), 0);
  EXPECT_EQ(Sent(), "last");
  EXPECT_EQ(DoorState.Active, 0);
  EXPECT_FALSE(plat::LineAttached());
}

// A caller who sends far more than is read: 64 KiB of keys wait on the line. The
// kit holds only a bounded part of them, gives them one by one, and watches the
// clock on every read: with the time used up the run ends although keys wait.
TEST_F(KitInput, AKeyFloodIsHeldInABoundedQueueAndCannotHoldOffTheClock) {
  OpenRemote(1);
  const std::string flood(64 * 1024, 'x');
  Type(flood);
  EXPECT_EQ(KitReadKey(), 'x');
  EXPECT_LE(DoorState.Kit.DecodedKeys.size(), 4096u);
  for (int i = 1; i < 20000; ++i) ASSERT_EQ(KitReadKey(), 'x') << i;
  EXPECT_LE(DoorState.Kit.DecodedKeys.size() - DoorState.Kit.DecodedPos, 4096u);
  DoorState.SecondsLeft = 1;
  DoorState.Kit.ClockMarkMs -= 2000;
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
  EXPECT_NE(Sent().find("time for this call is used up"), std::string::npos);
}

// Keys already queued do not hide a hang-up: the next reads end the run.
TEST_F(KitInput, KeysWaitingDoNotHideACarrierLoss) {
  OpenRemote(1);
  Type("abc");
  EXPECT_EQ(KitReadKey(), 'a');
  HangUpPeer();
  EXPECT_EQ(EndingOf([] {
              for (int i = 0; i < 10; ++i) KitReadKey();
            }),
            0);
}

// Every wait of the program (a ;DELAY countdown, the reading pause) watches
// carrier and time as KitReadKey does: a caller who hangs up, or whose time runs
// out, ends the run at once, not when the wait is over (30 s here).
class KitWait : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    const char* old = std::getenv("BELLCAST_DELAY_SCALE");
    had_scale_ = old != nullptr;
    if (had_scale_) scale_ = old;
    setenv("BELLCAST_DELAY_SCALE", "1", 1);
    OpenRemote(1);
  }
  void TearDown() override {
    if (had_scale_) {
      setenv("BELLCAST_DELAY_SCALE", scale_.c_str(), 1);
    } else {
      unsetenv("BELLCAST_DELAY_SCALE");
    }
    KitFixture::TearDown();
  }
  // The exit code of a 30-second wait that must end the run, and checks it ended soon.
  int LongWait() {
    const int64_t start = plat::MonotonicMs();
    const int code = EndingOf([] { plat::Delay(30000); });
    EXPECT_LT(plat::MonotonicMs() - start, 10000);
    return code;
  }
  bool had_scale_ = false;
  std::string scale_;
};

TEST_F(KitWait, AHangUpEndsTheWait) {
  HangUpPeer();
  EXPECT_EQ(LongWait(), 0);
}

TEST_F(KitWait, TheTimeUsedUpEndsTheWaitWithTheNotice) {
  DoorState.SecondsLeft = 1;
  DoorState.Kit.ClockMarkMs -= 2000;
  EXPECT_EQ(LongWait(), 0);
  EXPECT_NE(Sent().find("time for this call is used up"), std::string::npos);
}

}  // namespace
