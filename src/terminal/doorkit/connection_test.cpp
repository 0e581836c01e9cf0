#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "support/kit_fixture.h"

namespace {

class KitConnection : public KitFixture {};

TEST_F(KitConnection, LocalConnectionDrawsAHeldConsole) {
  plat::LineDetach();  // a local connection has no caller's line
  plat::ConsoleSetOutput(plat::ConsoleOutput::Held);
  KitOpen(0, 0, 0, "Sysop", "Sysop", 600, 1, 0);
  EXPECT_TRUE(KitLocalConnection());
  EXPECT_EQ(plat::ConsoleGetOutput(), plat::ConsoleOutput::Drawn);
  plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
  EXPECT_FALSE(plat::LineAttached());
  EXPECT_EQ(DoorState.Active, 1);
  // Keys from the local keyboard, cursor keys decoded as on a PC.
  plat::ConsolePushKeyBytes("x\x1b[B");
  EXPECT_EQ(KitReadKey(), 'x');
  EXPECT_EQ(KitReadKey(), 0);
  EXPECT_EQ(KitReadKey(), 80);
  KitSetDtr(false);  // nothing to hang up
  EXPECT_EQ(DoorState.ErrorCode, 0);
  // No keyboard attached and no caller: no key can ever come, the run ends.
  ASSERT_TRUE(plat::ConsoleKeyboardGone());
  EXPECT_EQ(EndingOf([] { KitReadKey(); }), 0);
}

TEST_F(KitConnection, RemoteCallerKeepsTheConsoleInMemory) {
  plat::ConsoleSetOutput(plat::ConsoleOutput::Held);
  OpenRemote(1);
  EXPECT_FALSE(KitLocalConnection());
  EXPECT_EQ(plat::ConsoleGetOutput(), plat::ConsoleOutput::Memory);
  EXPECT_EQ(DoorState.RealName, "JOHN DOE");
  EXPECT_EQ(DoorState.Handle, "Johnny");
  EXPECT_EQ(DoorState.SecondsLeft, 3600);
  EXPECT_EQ(DoorState.Baud, 38400);
}

TEST_F(KitConnection, ReopenUsesTheValuesHeld) {
  DoorState.ComPort = 2;
  DoorState.Baud = 9600;
  DoorState.RealName = std::string(40, 'r');
  DoorState.Handle = "h";
  DoorState.SecondsLeft = 77;
  DoorState.Emulation = 2;
  KitReopen(0);
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_EQ(DoorState.Baud, 9600);
  EXPECT_EQ(DoorState.RealName, std::string(35, 'r'));
  EXPECT_EQ(DoorState.SecondsLeft, 77);
  EXPECT_EQ(DoorState.Emulation, 2);
}

TEST_F(KitConnection, TimeLeftCountsDownOnlyWhileTheClockRuns) {
  OpenRemote(1);
  DoorState.Kit.ClockMarkMs -= 5500;  // five and a half seconds have passed
  Type("a");
  EXPECT_EQ(KitReadKey(), 'a');
  // The count runs on every read, a key waiting or not: keys sent without
  // pause cannot hold the clock off.
  EXPECT_EQ(DoorState.SecondsLeft, 3595);
  KitSetClockRunning(false);
  EXPECT_EQ(DoorState.SecondsLeft, 3595);
  DoorState.Kit.ClockMarkMs -= 60000;
  KitSetClockRunning(true);
  EXPECT_EQ(DoorState.SecondsLeft, 3595);
}

}  // namespace
