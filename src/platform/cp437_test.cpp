#include "platform/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437Literal, ConvertsGlyphsToPcBytes) {
  constexpr std::string_view notice = "|09■ |11Closing"_cp;
  EXPECT_EQ(notice, std::string_view("|09\xFE |11Closing"));
  constexpr std::string_view arrow = "BELLCAST◄┘"_cp;
  EXPECT_EQ(arrow, std::string_view("BELLCAST\x11\xD9"));
  EXPECT_EQ("─"_cp, std::string_view("\xC4"));
  EXPECT_EQ(""_cp.size(), 0u);
}

TEST(Cp437Literal, RoundTripsThroughUtf8) {
  EXPECT_EQ(cp437::ToUtf8("\xFE\xC4\xB0"), "■─░");
  EXPECT_EQ(cp437::GlyphUtf8(0x11), "◄");
  EXPECT_EQ(cp437::ToUtf8("plain\r\n"), "plain\r\n");
}
