/*
 * Checks that the _cp literal turns UTF-8 glyphs into single CP437 bytes, that cp437 turns such
 * bytes back into UTF-8, and that its ASCII forms suit readers without the font.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437Literal, ConvertsGlyphsToPcBytes) {
  constexpr std::string_view notice = "|09■ |11Closing"_cp;
  EXPECT_EQ(notice, std::string_view("|09\xFE |11Closing"));
  // Both glyphs take three bytes in UTF-8 but one in CP437, so the result is 8 letters plus 2
  // bytes.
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

// Logs and cron mail are read without a CP437 font: every glyph has an ASCII stand-in.
TEST(Cp437Ascii, BoxAndBlockGlyphsBecomeTheirNearestAscii) {
  struct Case {
    std::string_view glyphs;
    std::string_view ascii;
  } cases[] = {
      {"─│┌┐└┘┼"_cp, "-|+++++"},
      {"═║╔╗╚╝╬"_cp, "=|+++++"},
      {"░▒▓█▄▌▐▀"_cp, ".:##_||-"},
      {"|09■ |11Closing files."_cp, "|09* |11Closing files."},
      {"BELLCAST◄┘"_cp, "BELLCAST<+"},
      {"∙ │ ∙"_cp, ". | ."},
      {"Café Müller ß.01"_cp, "Cafe Muller B.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ascii));
    EXPECT_EQ(cp437::ToAscii(c.glyphs), c.ascii);
  }
}

TEST(Cp437Ascii, EveryByteBecomesOnePrintableAsciiCharacter) {
  for (int b = 0; b < 256; ++b) {
    const char a = cp437::NearestAscii(static_cast<unsigned char>(b));
    // Where char is signed, a byte left at 0x80 or above is negative and fails here.
    EXPECT_GE(a, 0x20) << b;
    EXPECT_LT(a, 0x7F) << b;
    if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(a, static_cast<char>(b));
    }
  }
  // Tab, CR and LF survive ToAscii, although NearestAscii has a printable character for them too.
  EXPECT_EQ(cp437::ToAscii("a\tb\r\n"), "a\tb\r\n");
  EXPECT_EQ(cp437::ToPlain("\xFE", true), "■");
  EXPECT_EQ(cp437::ToPlain("\xFE", false), "*");
}
