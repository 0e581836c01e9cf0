/*
 * Runs the key, line and clear calls with the kit closed and again after OpenRemote, comparing the
 * rows of the local console with what was sent to the caller. Keys are queued before each read, so
 * that the read finds its whole line, with the closing return, waiting.
 */
#include "terminal/active_side.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "support/kit_fixture.h"

namespace {

class ActiveSide : public KitFixture {
 protected:
  // The first n characters of a console row.
  static std::string Row(int row, std::size_t n) { return plat::ConsoleRowText(row).substr(0, n); }
};

TEST_F(ActiveSide, WithTheKitClosedKeysAndLinesAreLocal) {
  ASSERT_EQ(DoorState.Active, 0);
  KitStuffKeys("q");
  EXPECT_EQ(ActiveReadKey(), 'q');
  KitStuffKeys("ab\bc\r");
  EXPECT_EQ(ActiveReadLine(10), "ac");
  // The backspace took the b back; the blank in column 3 shows that nothing was left behind it.
  EXPECT_EQ(Row(1, 3), "ac ");
  EXPECT_EQ(Sent(), "");  // nothing reaches the line while the kit is closed
}

TEST_F(ActiveSide, TheLineKeepsItsMaximumAndCaseOnEitherSide) {
  KitStuffKeys("abcdef\r");
  EXPECT_EQ(ActiveReadLine(4, true), "ABCD");
  OpenRemote(1);
  KitStuffKeys("abcdef\r");
  // Five of the six letters fit and the f is dropped.
  EXPECT_EQ(ActiveReadLine(5, true), "ABCDE");
  EXPECT_NE(Sent().find("ABCDE"), std::string::npos);
}

TEST_F(ActiveSide, WithoutEchoNothingIsShownOnEitherSide) {
  KitStuffKeys("secret\r");
  EXPECT_EQ(ActiveReadLine(20, false, false), "secret");
  EXPECT_EQ(Row(1, 6), "      ");
  OpenRemote(1);
  KitStuffKeys("word\r");
  EXPECT_EQ(ActiveReadLine(20, false, false), "word");
  EXPECT_EQ(Sent().find("word"), std::string::npos);
}

TEST_F(ActiveSide, WithTheKitOpenTheCallerSeesTheEcho) {
  OpenRemote(1);
  Type("hi\r");
  EXPECT_EQ(ActiveReadLine(10), "hi");
  EXPECT_EQ(Sent(), "hi");
  EXPECT_EQ(Row(1, 2), "hi");  // mirrored
}

TEST_F(ActiveSide, TheScreenClearGoesToTheActiveSide) {
  plat::ConsoleWrite("local text");
  ActiveClearScreen();
  EXPECT_EQ(Row(1, 10), std::string(10, ' '));
  EXPECT_EQ(Sent(), "");
  OpenRemote(1);
  plat::ConsoleWrite("more");
  // Any count other than 1 would do: the clear through the kit must set it back to 1.
  DoorState.LineCount = 9;
  ActiveClearScreen();
  EXPECT_EQ(Row(1, 4), "    ");
  EXPECT_EQ(DoorState.LineCount, 1);
  EXPECT_NE(Sent().find("\x1b[2J"), std::string::npos);
}

}  // namespace
