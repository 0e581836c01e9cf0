/*
 * Feeds terminal bytes to the key decoder and compares the PC keys that come out. Most tests go
 * through DecodeAll, which passes its chunks to one decoder record and then reports the wait as
 * over, so a chunk stands for one read from the terminal. The record is what carries unfinished
 * sequences and a preceding CR from one chunk to the next.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace plat;

// Built with a count because a plain "\0" literal would convert to an empty string and lose the
// leading zero byte.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

std::string DecodeAll(const std::vector<std::string>& chunks, bool utf8 = false,
                      bool time_out = true) {
  KeyDecoderRecord decoder;
  decoder.Utf8 = utf8;
  std::string out;
  for (const auto& chunk : chunks) DecodeKeyBytes(decoder, chunk, out);
  // A finished sequence leaves nothing pending, so this changes the result only for input that
  // stops inside one, such as a lone Esc.
  if (time_out) DecodeKeyTimeout(decoder, out);
  return out;
}

// The numbers before "~" have a gap: 15 gives 59 + 4 = 63 for F5, and 17 gives 59 + 5 = 64 for F6.
// In "broken csi" the second ESC ends the first sequence, which is dropped, and then starts the
// arrow key that is decoded.
TEST(KeyDecoder, TurnsEscapeSequencesIntoPcKeys) {
  struct Case {
    const char* name;
    std::string in;
    std::string keys;
  } cases[] = {
      {"up csi", "\x1b[A", Ext(72)},
      {"down csi", "\x1b[B", Ext(80)},
      {"right csi", "\x1b[C", Ext(77)},
      {"left csi", "\x1b[D", Ext(75)},
      {"up ss3", "\x1bOA", Ext(72)},
      {"left ss3", "\x1bOD", Ext(75)},
      {"home H", "\x1b[H", Ext(71)},
      {"home ss3", "\x1bOH", Ext(71)},
      {"home 1~", "\x1b[1~", Ext(71)},
      {"home 7~", "\x1b[7~", Ext(71)},
      {"end F", "\x1b[F", Ext(79)},
      {"end 4~", "\x1b[4~", Ext(79)},
      {"ins", "\x1b[2~", Ext(82)},
      {"del", "\x1b[3~", Ext(83)},
      {"pgup", "\x1b[5~", Ext(73)},
      {"pgdn", "\x1b[6~", Ext(81)},
      {"f1 ss3", "\x1bOP", Ext(59)},
      {"f4 ss3", "\x1bOS", Ext(62)},
      {"f1 linux", "\x1b[[A", Ext(59)},
      {"f5", "\x1b[15~", Ext(63)},
      {"f6", "\x1b[17~", Ext(64)},
      {"f10", "\x1b[21~", Ext(68)},
      {"ctrl-up", "\x1b[1;5A", Ext(72)},
      {"unknown dropped", "\x1b[99~x", "x"},
      {"lone esc", "\x1b", "\x1b"},
      {"esc esc", "\x1b\x1b", "\x1b\x1b"},
      {"esc then key", "\x1bx", "\x1bx"},
      {"del byte", "a\x7f", "a\b"},
      {"plain", "Hi\r", "Hi\r"},
      {"nul", std::string(1, '\0'), Ext(3)},
      {"keys around", "a\x1b[Ab", "a" + Ext(72) + "b"},
      {"broken csi", "\x1b[1\x1b[B", Ext(80)},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll({c.in}), c.keys) << c.name;
}

TEST(KeyDecoder, JoinsSequencesSplitBetweenReads) {
  EXPECT_EQ(DecodeAll({"\x1b", "[", "A"}), Ext(72));
  EXPECT_EQ(DecodeAll({"\x1b[", "3", "~z"}), Ext(83) + "z");
  EXPECT_EQ(DecodeAll({"\x1bO", "B"}), Ext(80));
  // The lead byte gives 0x2000 and the next 0x14 << 6 = 0x500, so the three bytes make U+2500,
  // which is 0xC4 in CP437.
  EXPECT_EQ(DecodeAll({"\xE2\x94", "\x80"}, true), "\xC4");
}

// Terminals that send LF or CR LF for Enter: LF alone is Enter, the LF of CR LF
// is dropped, also when the two come in separate reads.
TEST(KeyDecoder, ALineFeedIsEnterAndCrLfOneEnter) {
  // A dropped LF clears the CR mark, so "\r\r\n\n" is three Enters: one for each CR, none for the
  // first LF and one for the second.
  struct Case {
    std::vector<std::string> in;
    std::string keys;
  } cases[] = {
      {{"one\ntwo\n"}, "one\rtwo\r"},
      {{"one\r\ntwo\r\n"}, "one\rtwo\r"},
      {{"one\r", "\ntwo"}, "one\rtwo"},
      {{"\n\n"}, "\r\r"},
      {{"\r\r\n\n"}, "\r\r\r"},
      {{"\x1b[A\n"}, Ext(72) + "\r"},
      {{"\x1b[\n"}, "\r"},  // a broken sequence, then Enter
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAll(c.in), c.keys) << c.keys;
}

TEST(KeyDecoder, KeepsAnUnfinishedSequenceUntilTheWaitIsOver) {
  // The record is used directly here because its state between the calls is what counts.
  KeyDecoderRecord decoder;
  std::string out;
  DecodeKeyBytes(decoder, "\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(DecoderPending(decoder));
  DecodeKeyTimeout(decoder, out);
  EXPECT_EQ(out, "\x1b");
  EXPECT_FALSE(DecoderPending(decoder));
  out.clear();
  DecodeKeyBytes(decoder, "\x1b[1", out);
  DecodeKeyTimeout(decoder, out);  // the half sequence is dropped behind the Esc
  EXPECT_EQ(out, "\x1b");
}

TEST(KeyDecoder, ConvertsUtf8ToCp437OnAUtf8Terminal) {
  // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9, which CP437 holds at 0x82.
  EXPECT_EQ(DecodeAll({"\xC3\xA9"}, true), "\x82");              // é
  EXPECT_EQ(DecodeAll({"\xE2\x96\xA0x"}, true), "\xFEx");        // ■
  EXPECT_EQ(DecodeAll({"\xE2\x82\xAC!"}, true), "!");            // € has no CP437 form
  // "(" cannot continue a character, so only the lead byte is dropped and "(" is decoded afresh.
  EXPECT_EQ(DecodeAll({"\xC3(x"}, true), "(x");                  // broken sequence
  EXPECT_EQ(DecodeAll({"\x82"}, false), "\x82");                 // a CP437 terminal's byte
  // Unlike a pending Esc, half a character stands for no key when the wait ends.
  EXPECT_EQ(DecodeAll({"\xC3"}, true), "");                      // unfinished at the wait's end
  EXPECT_EQ(DecodeAll({"\xE2\x96\xBA\xE2\x8C\x82"}, true), "");  // ► and ⌂ are no control keys
}

}  // namespace
