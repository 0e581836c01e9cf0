/*
 * Pushes raw terminal bytes into the key queue with no terminal attached and checks the PC keys
 * that come out.
 */
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

using namespace plat;

class ConsoleKeys : public ::testing::Test {
 protected:
  void SetUp() override { ConsoleReset(); }
  void TearDown() override { ConsoleReset(); }
};

TEST_F(ConsoleKeys, PushedBytesComeBackAsPcKeys) {
  EXPECT_FALSE(ConsoleKeyPressed());
  ConsolePushKeyBytes("a\x1b[D\x7f");
  EXPECT_TRUE(ConsoleKeyPressed());
  EXPECT_EQ(ConsoleReadKey(), 'a');
  // The left arrow is an extended key: 0, then scan code 75.
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_EQ(ConsoleReadKey(), 75);
  EXPECT_EQ(ConsoleReadKey(), 8);
  EXPECT_FALSE(ConsoleKeyPressed());
  EXPECT_EQ(ConsoleReadKey(), -1);  // no keyboard attached, nothing queued
  EXPECT_TRUE(ConsoleKeyboardGone());
}

TEST_F(ConsoleKeys, ALoneEscIsDeliveredWhenNoMoreCanCome) {
  ConsolePushKeyBytes("\x1b");
  // Without a terminal no further byte can follow, so the Esc is delivered at once, without the 50
  // ms wait.
  EXPECT_TRUE(ConsoleKeyPressed());
  EXPECT_EQ(ConsoleReadKey(), 27);
}

TEST_F(ConsoleKeys, TheInsKeyFlipsTheInsertState) {
  ConsolePushKeyBytes("\x1b[2~");
  EXPECT_TRUE(ConsoleInsertState());
  ConsolePushKeyBytes("\x1b[2~");
  EXPECT_FALSE(ConsoleInsertState());
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_EQ(ConsoleReadKey(), 82);
}

}  // namespace
