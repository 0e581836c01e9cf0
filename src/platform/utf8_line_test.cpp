/*
 * Drives the two converters and the UTF-8 check with tables of short byte strings and compares the
 * exact bytes that come out. Encode and Decode feed a list of chunks through one state record, so
 * a sequence or command cut between two chunks is tested like one split across writes or reads.
 * The full byte range is also sent through both directions in turn. The count of dropped
 * characters needs the decoder record itself, so that test calls the converter directly.
 */
#include "platform/utf8_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plat;

// One encoder record serves all chunks and the output is appended, so argument bytes still owed to
// an AVATAR command carry over into the next chunk. A record per chunk would lose them.
std::string Encode(const std::vector<std::string>& chunks, bool avatar = false) {
  Utf8EncoderRecord encoder;
  encoder.Avatar = avatar;
  std::string out;
  for (const auto& chunk : chunks) Utf8FromCp437(encoder, chunk, out);
  return out;
}

std::string Decode(const std::vector<std::string>& chunks) {
  Utf8DecoderRecord decoder;
  std::string out;
  for (const auto& chunk : chunks) Utf8ToCp437(decoder, chunk, out);
  return out;
}

// With AVATAR on, the same byte can be raw or a glyph depending on its place. In the goto case the
// command ends the first chunk, 0x85 and 0x86 pass unchanged as its two arguments, and the next
// 0x85 is text again and becomes à. After ^Y two bytes are raw, so 0xC4 stays and the later 0xC4
// becomes a rule.
TEST(Utf8Line, Cp437OutAsUnicode) {
  struct Case {
    const char* what;
    std::vector<std::string> in;
    bool avatar;
    std::string out;
  } cases[] = {
      {"ASCII", {"Hello, world"}, false, "Hello, world"},
      {"rule", {"\xC4\xC4\xC4"}, false, "───"},
      {"box corners and blocks", {"\xDA\xBF\xC0\xD9\xDB\xB0"}, false, "┌┐└┘█░"},
      {"accented letters", {"\x82\x87\x81"}, false, "éçü"},
      {"square and middle dot", {"\xFE\xFA"}, false, "■·"},
      {"control-range glyphs", {"\x01\x10\x11\x1E\x7F"}, false, "☺►◄▲⌂"},
      {"controls a terminal acts on", {"\a\b\t\n\f\r\x1B[0m"}, false, "\a\b\t\n\f\r\x1B[0m"},
      {"NUL stays", {std::string("a\0b", 3)}, false, std::string("a\0b", 3)},
      {"split across writes", {"\xC4", "\xC4"}, false, "──"},
      {"^V and ^Y are glyphs without AVATAR", {"\x16\x19"}, false, "▬↓"},
      {"AVATAR attribute keeps its byte",
       {"\x16\x01\x8F"
        "\xC4"},
       true,
       "\x16\x01\x8F─"},
      {"AVATAR goto keeps both bytes", {"\x16\x08", "\x85\x86", "\x85"}, true, "\x16\x08\x85\x86à"},
      {"AVATAR clear to end of line", {"\x16\x07\xC4"}, true, "\x16\x07─"},
      {"AVATAR repeat", {"\x19\xC4\x05\xC4"}, true, "\x19\xC4\x05─"},
  };
  for (const auto& c : cases) EXPECT_EQ(Encode(c.in, c.avatar), c.out) << c.what;
}

TEST(Utf8Line, EveryByteBecomesValidUtf8WithoutAvatar) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string out = Encode({all});
  // Decoding the result gives back every byte above the control range.
  const std::string back = Decode({out});
  // 0x7F is left out because it goes out as the glyph ⌂, which the decoder drops, as it does the
  // glyphs sent for 0x01 or 0x0B.
  std::string printable;
  for (int b = 0x20; b < 256; ++b)
    if (b != 0x7F) printable.push_back(static_cast<char>(b));
  std::string kept_controls = "\x07\x08\x09\x0A\x0C\x0D\x1B";
  EXPECT_EQ(back, std::string("\0", 1) + kept_controls + printable);
}

// Some inputs are split into adjacent literals because a hex escape takes every hex digit after
// it: "\x80b" would be read as one escape. In the cut-short case the unfinished 0xC3 is dropped,
// but the byte that broke it off, "a", must still come through.
TEST(Utf8Line, TypedUtf8BackToCp437) {
  struct Case {
    const char* what;
    std::vector<std::string> in;
    std::string out;
  } cases[] = {
      {"ASCII and controls", {"ab\r\x1B[A\x08"}, "ab\r\x1B[A\x08"},
      {"é is 0x82", {"é"}, "\x82"},
      {"split sequence", {"\xC3", "\xA9"}, "\x82"},
      {"box rule", {"─"}, "\xC4"},
      {"no CP437 form: dropped", {"a€b"}, "ab"},
      {"emoji dropped", {"x\xF0\x9F\x98\x80y"}, "xy"},
      {"control-range glyph is no key", {"☺♥"}, ""},
      {"stray continuation byte",
       {"a\x80"
        "b"},
       "ab"},
      {"sequence cut short",
       {"\xC3"
        "a"},
       "a"},
      {"overlong slash", {"\xC0\xAF"}, ""},
      {"0xFF dropped", {"\xFF"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.in), c.out) << c.what;
}

}  // namespace

namespace {

// Every character the decoder leaves out is counted, once.
TEST(Utf8Line, LeftOutCharactersAreCounted) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
    std::size_t dropped;
  };
  const Case cases[] = {
      {"accents pass", "Caf\xC3\xA9", "Caf\x82", 0},
      {"no CP437 form: euro, emoji",
       "\xE2\x82\xAC"
       "a\xF0\x9F\x98\x80",
       "a", 2},
      {"a control-range glyph", "\xE2\x98\xBA", "", 1},
      {"overlong", "\xC0\xAF", "", 1},
      {"stray continuation and 0xFF",
       "\x80\xFF"
       "b",
       "b", 2},
      {"a sequence cut short",
       "\xC3"
       "a",
       "a", 1},
  };
  // A fresh decoder per case starts the count at zero. The unit is the character or broken
  // sequence, not the byte: the three-byte euro and the four-byte emoji count 2 together, and the
  // overlong pair 0xC0 0xAF counts 1.
  for (const Case& c : cases) {
    Utf8DecoderRecord decoder;
    std::string out;
    Utf8ToCp437(decoder, c.in, out);
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(decoder.Dropped, c.dropped) << c.what;
  }
}

TEST(Utf8Line, Utf8BeyondAscii) {
  struct Case {
    std::string in;
    bool utf8;
  };
  // The limits are met closely: 0xED 0xA0 0x80 works out to U+D800, the first surrogate, and 0xF4
  // 0x90 0x80 0x80 to U+110000, one past the last code point.
  const Case cases[] = {
      {"", false},
      {"plain ASCII\r\n", false},
      {"Caf\xC3\xA9", true},
      {"\xF0\x9F\x98\x80", true},
      {"Caf\x82", false},           // CP437
      {"\xC4\xC4\xC4", false},      // CP437 rule
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"ok \xC3", false},           // cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8BeyondAscii(c.in), c.utf8) << c.in.size();
}

}  // namespace
