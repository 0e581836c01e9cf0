/*
 * Tests the codec of the configuration record against offsets written out as plain numbers, so
 * that a wrong offset constant cannot cancel itself out between decoding and encoding. Put and
 * GoldenBytes lay out a full record by hand for the round trip; the other tests start from zeroed
 * or uniformly filled bytes, or from a record filled in memory, and look at one rule each: flags,
 * length caps, cuts and reset. The last one works on the global NewsConfig and leaves it reset.
 */
#include "state/news_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes the length byte and the text only, so whatever already fills the rest of the field stays
// there. Nothing is cut, so the text must fit its field.
void Put(NewsConfigBytes& b, std::size_t at, const std::string& text) {
  b[at] = static_cast<uint8_t>(text.size());
  std::memcpy(b.data() + at + 1, text.data(), text.size());
}

// A record laid out by hand at the documented offsets.
NewsConfigBytes GoldenBytes() {
  NewsConfigBytes b{};
  // The pattern puts mostly nonzero bytes behind the short strings laid down next: byte 20, behind
  // the 11 characters of ProtocolPath, holds (20 * 13 + 5) & 0xFF = 9. An encoder that zeroed
  // those bytes would fail the round trip.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 13 + 5) & 0xFF);
  Put(b, 0, "C:\\RG\\PROT\\");
  Put(b, 256, "GSZ.EXE port %P estimate 0 %B sz -m %F");
  Put(b, 512, "GSZ.EXE port %P estimate 0 %B sb %F");
  Put(b, 768, "GSZ.EXE port %P estimate 0 %B sx %F");
  Put(b, 1024, "user1 %F");
  // Sets the length byte to 0 and nothing more; the 255 pattern bytes behind it must still survive
  // the round trip.
  Put(b, 1280, "");
  Put(b, 1536, "user3");
  b[1792] = 1;
  b[1793] = 1;
  b[1794] = 2;
  Put(b, 1795, "Auto-posted");
  Put(b, 1856, "7");
  Put(b, 1860, "s50");
  b[1891] = 1;
  Put(b, 1892, "5");
  b[1896] = 0;
  Put(b, 1897, "Samuel Sample");
  Put(b, 1934, "C:\\DOS\\EDIT.EXE %F");
  b[2190] = 2;
  Put(b, 2191, "MS-DOS Editor [local only]");
  Put(b, 2232, "The Sample Board");
  Put(b, 2313, "Samuel Sample");
  Put(b, 2350, "Sysop Sam");
  b[2387] = 0;
  b[2388] = 5;
  Put(b, 2389, "s255|U1|B0");
  b[2420] = 1;
  b[2421] = 3;
  // A slot is 256 bytes, length byte included, so the last macro starts at 2422 + 768 = 3190 and
  // ends at 3445, right before the first mode string.
  for (int i = 0; i < 4; ++i) Put(b, 2422 + 256 * i, "macro " + std::to_string(i));
  for (int i = 0; i < 5; ++i) Put(b, 3446 + 256 * i, "|09mode " + std::to_string(i));
  return b;
}

TEST(NewsConfigCodec, GoldenRecordRoundTrips) {
  const NewsConfigBytes bytes = GoldenBytes();
  const NewsConfigRecord r = DecodeNewsConfig(bytes);
  EXPECT_EQ(r.ProtocolPath, "C:\\RG\\PROT\\");
  EXPECT_EQ(r.ZmodemCommand, "GSZ.EXE port %P estimate 0 %B sz -m %F");
  EXPECT_EQ(r.YmodemCommand, "GSZ.EXE port %P estimate 0 %B sb %F");
  EXPECT_EQ(r.XmodemCommand, "GSZ.EXE port %P estimate 0 %B sx %F");
  EXPECT_EQ(r.UserProtocol1, "user1 %F");
  EXPECT_EQ(r.UserProtocol2, "");
  EXPECT_EQ(r.UserProtocol3, "user3");
  EXPECT_EQ(r.Reserved, 1);
  EXPECT_TRUE(r.ClearScreen);
  EXPECT_EQ(r.SwapMethod, 2);
  EXPECT_EQ(r.DefaultTitle, "Auto-posted");
  EXPECT_EQ(r.DefaultDeletionDays, "7");
  EXPECT_EQ(r.DefaultReadAcs, "s50");
  EXPECT_TRUE(r.DefaultAbortable);
  EXPECT_EQ(r.DefaultPause, "5");
  EXPECT_FALSE(r.DefaultEveryTime);
  EXPECT_EQ(r.DefaultAuthor, "Samuel Sample");
  EXPECT_EQ(r.EditorCommand, "C:\\DOS\\EDIT.EXE %F");
  EXPECT_EQ(r.EditorDropFile, 2);
  EXPECT_EQ(r.EditorTitle, "MS-DOS Editor [local only]");
  EXPECT_EQ(r.BoardName, "The Sample Board");
  EXPECT_EQ(r.SysopName, "Samuel Sample");
  EXPECT_EQ(r.SysopAlias, "Sysop Sam");
  EXPECT_FALSE(r.UseRealNames);
  EXPECT_EQ(r.TabSize, 5);
  EXPECT_EQ(r.SpecialAcs, "s255|U1|B0");
  EXPECT_TRUE(r.GiveUpTimeslices);
  EXPECT_EQ(r.EditorColor, 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.Macros[i], "macro " + std::to_string(i));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.ModeStrings[i], "|09mode " + std::to_string(i));
  // Compares all 4726 bytes, so the pattern behind the strings has to come back through r.Raw as
  // well as the decoded fields.
  EXPECT_EQ(EncodeNewsConfig(r), bytes);
}

TEST(NewsConfigCodec, OnlyOneCountsAsYes) {
  const struct {
    uint8_t stored;
    bool yes;
  } cases[] = {{0, false}, {1, true}, {2, false}, {255, false}};
  for (const auto& c : cases) {
    NewsConfigBytes b{};
    // Gives the record's five flags the same stored value, so one pass covers them all.
    b[1793] = b[1891] = b[1896] = b[2387] = b[2420] = c.stored;
    const NewsConfigRecord r = DecodeNewsConfig(b);
    EXPECT_EQ(r.ClearScreen, c.yes) << int(c.stored);
    EXPECT_EQ(r.DefaultAbortable, c.yes) << int(c.stored);
    EXPECT_EQ(r.DefaultEveryTime, c.yes) << int(c.stored);
    EXPECT_EQ(r.UseRealNames, c.yes) << int(c.stored);
    EXPECT_EQ(r.GiveUpTimeslices, c.yes) << int(c.stored);
    // Written back unchanged, every flag byte is as it was read.
    const NewsConfigBytes back = EncodeNewsConfig(r);
    for (std::size_t at : {1793u, 1891u, 1896u, 2387u, 2420u})
      EXPECT_EQ(back[at], c.stored) << at << " read as " << int(c.stored);
  }
}

// Pairs each stored byte with the value set in memory. A stored 2 set to no stays 2, since it
// already reads as no, but a stored 1 set to no must become 0, or it would read as yes again.
TEST(NewsConfigCodec, AFlagSetInMemoryIsWrittenAsOneOrZero) {
  const struct {
    uint8_t stored;
    bool set_to;
    uint8_t written;
  } cases[] = {{0, true, 1}, {0, false, 0}, {1, false, 0},  {1, true, 1},
               {2, true, 1}, {2, false, 2}, {255, true, 1}, {255, false, 255}};
  for (const auto& c : cases) {
    NewsConfigBytes b{};
    b[1793] = b[1891] = b[1896] = b[2387] = b[2420] = c.stored;
    NewsConfigRecord r = DecodeNewsConfig(b);
    r.ClearScreen = r.DefaultAbortable = r.DefaultEveryTime = r.UseRealNames = r.GiveUpTimeslices =
        c.set_to;
    const NewsConfigBytes back = EncodeNewsConfig(r);
    for (std::size_t at : {1793u, 1891u, 1896u, 2387u, 2420u})
      EXPECT_EQ(back[at], c.written)
          << at << ": stored " << int(c.stored) << ", set to " << c.set_to;
  }
}

TEST(NewsConfigCodec, LengthBytesBeyondTheirFieldAreCapped) {
  const struct {
    std::size_t offset;
    std::size_t max;
    std::string NewsConfigRecord::*field;
  } cases[] = {
      {1795, 60, &NewsConfigRecord::DefaultTitle},
      {1856, 3, &NewsConfigRecord::DefaultDeletionDays},
      {1860, 30, &NewsConfigRecord::DefaultReadAcs},
      {1892, 3, &NewsConfigRecord::DefaultPause},
      {1897, 36, &NewsConfigRecord::DefaultAuthor},
      {2191, 40, &NewsConfigRecord::EditorTitle},
      {2232, 80, &NewsConfigRecord::BoardName},
      {2313, 36, &NewsConfigRecord::SysopName},
      {2350, 36, &NewsConfigRecord::SysopAlias},
      {2389, 30, &NewsConfigRecord::SpecialAcs},
  };
  for (const auto& c : cases) {
    NewsConfigBytes b{};
    // Fills the record with characters, so that a length taken at face value would return text
    // from the neighbouring fields: 255 characters from offset 1856 would run far beyond the three
    // that belong there.
    std::memset(b.data(), '9', b.size());
    b[c.offset] = 255;
    const NewsConfigRecord r = DecodeNewsConfig(b);
    EXPECT_EQ((r.*c.field).size(), c.max) << c.offset;
  }
  // The last mode string starts at 4470, so its 255th character is byte 4725, the last index of
  // the array.
  NewsConfigBytes b{};
  b[3446 + 4 * 256] = 255;  // the last mode string may be 255 long and ends the record
  EXPECT_EQ(DecodeNewsConfig(b).ModeStrings[4].size(), 255u);
}

TEST(NewsConfigCodec, EncodeCutsAtTheField) {
  NewsConfigRecord r;
  r.DefaultPause = "12345";
  // Uncut, 70 characters would fill bytes 1796 to 1865 and overwrite DefaultDeletionDays at 1856.
  r.DefaultTitle = std::string(70, 't');
  const NewsConfigBytes b = EncodeNewsConfig(r);
  EXPECT_EQ(b[1892], 3);
  EXPECT_EQ(b[1795], 60);
  EXPECT_EQ(b[1856], 0);  // DefaultDeletionDays untouched by the long title
  EXPECT_EQ(DecodeNewsConfig(b).DefaultPause, "123");
}

TEST(NewsConfigCodec, ResetGivesTheZeroRecord) {
  NewsConfig.BoardName = "x";
  NewsConfig.TabSize = 9;
  // Byte 100 lies behind the empty ProtocolPath, where only Raw can carry a value, so the
  // comparison with zero bytes below fails if the reset leaves Raw alone.
  NewsConfig.Raw[100] = 1;
  ResetNewsConfig();
  EXPECT_EQ(NewsConfig.BoardName, "");
  EXPECT_EQ(NewsConfig.TabSize, 0);
  EXPECT_EQ(EncodeNewsConfig(NewsConfig), NewsConfigBytes{});
}

}  // namespace
