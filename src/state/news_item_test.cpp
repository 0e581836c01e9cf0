/*
 * Tests the news index codec against a record written at literal offsets, then at its limits: full
 * fields, overlong texts, length bytes that are too large and flag bytes other than 0 and 1.
 * Decoding starts from raw bytes and encoding from records in memory, so each direction is also
 * checked apart from the other. The last test changes the global NewsItem and resets it.
 */
#include "state/news_item.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A record written out byte by byte, as the index stores it.
NewsItemBytes GoldenRecord() {
  NewsItemBytes b{};
  // Copies the length byte and the text without cutting, so the text must fit its field.
  auto put = [&b](std::size_t at, const std::string& text) {
    b[at] = static_cast<uint8_t>(text.size());
    std::memcpy(b.data() + at + 1, text.data(), text.size());
  };
  put(0, "Network outage tonight");
  put(61, "Sysop Sam");
  put(98, "01/08/96");
  put(107, "10:30");
  put(113, "S50");
  b[144] = 1;     // special access
  b[145] = 5;     // pause
  b[146] = 12;    // line count
  b[147] = 1;     // abortable
  b[148] = 0;     // every time
  b[149] = 0;     // deleted
  b[150] = 7;     // deletion days
  b[151] = 0x34;  // first line 0x1234 = 4660, little-endian
  b[152] = 0x12;
  b[153] = 12;  // stored lines
  return b;
}

TEST(NewsItemCodec, GoldenRecordDecodesAndEncodesByteForByte) {
  const NewsItemBytes golden = GoldenRecord();
  const NewsItemRecord r = DecodeNewsItem(golden);
  EXPECT_EQ(r.Title, "Network outage tonight");
  EXPECT_EQ(r.Author, "Sysop Sam");
  EXPECT_EQ(r.PostDate, "01/08/96");
  EXPECT_EQ(r.PostTime, "10:30");
  EXPECT_EQ(r.ReadAcs, "S50");
  EXPECT_TRUE(r.SpecialAccess);
  EXPECT_EQ(r.PauseSeconds, 5);
  EXPECT_EQ(r.LineCount, 12);
  EXPECT_TRUE(r.Abortable);
  EXPECT_FALSE(r.EveryTime);
  EXPECT_FALSE(r.Deleted);
  EXPECT_EQ(r.DeletionDays, 7);
  EXPECT_EQ(r.FirstLine, 4660);
  EXPECT_EQ(r.StoredLines, 12);
  // Holds for every byte because the golden array starts zeroed, and the encoder writes zeros
  // behind each text too.
  EXPECT_EQ(EncodeNewsItem(r), golden);
}

TEST(NewsItemCodec, FullLengthFieldsAndTheHighestFirstLine) {
  NewsItemRecord r;
  r.Title = std::string(60, 'T');
  r.Author = std::string(36, 'A');
  r.ReadAcs = std::string(30, 'S');
  r.FirstLine = 65535;
  const NewsItemBytes b = EncodeNewsItem(r);
  EXPECT_EQ(b[0], 60);
  // With 60 characters the title fills bytes 1 to 60, so byte 61 must still be the author's
  // length.
  EXPECT_EQ(b[60], 'T');
  EXPECT_EQ(b[61], 36);
  EXPECT_EQ(b[113], 30);
  // The last character of ReadAcs is at 113 + 30 = 143, right before the SpecialAccess flag at
  // 144.
  EXPECT_EQ(b[143], 'S');
  EXPECT_EQ(b[151], 0xFF);
  EXPECT_EQ(b[152], 0xFF);
  EXPECT_EQ(DecodeNewsItem(b).FirstLine, 65535);
}

TEST(NewsItemCodec, OverlongTextsAreCutWhenWritten) {
  NewsItemRecord r;
  r.Title = std::string(70, 'x');
  // Eight characters for a field of five: the seconds and their colon are dropped.
  r.PostTime = "10:30:59";
  const NewsItemRecord back = DecodeNewsItem(EncodeNewsItem(r));
  EXPECT_EQ(back.Title, std::string(60, 'x'));
  EXPECT_EQ(back.PostTime, "10:30");
}

TEST(NewsItemCodec, LengthBytesBeyondTheirFieldAreCapped) {
  struct Case {
    std::size_t offset;
    std::size_t max;
    std::string NewsItemRecord::*field;
  };
  const Case cases[] = {{0, 60, &NewsItemRecord::Title},
                        {61, 36, &NewsItemRecord::Author},
                        {98, 8, &NewsItemRecord::PostDate},
                        {107, 5, &NewsItemRecord::PostTime},
                        {113, 30, &NewsItemRecord::ReadAcs}};
  for (const Case& c : cases) {
    NewsItemBytes b{};
    b.fill('z');
    // Without the cap, 255 characters would run past the end of the 154-byte record from any of
    // these offsets, even from 0.
    b[c.offset] = 255;
    const NewsItemRecord r = DecodeNewsItem(b);
    EXPECT_EQ((r.*c.field).size(), c.max) << "field at " << c.offset;
  }
}

TEST(NewsItemCodec, OnlyOneCountsAsYes) {
  for (uint8_t value : {0, 1, 2, 0xFF}) {
    NewsItemBytes b{};
    // Sets the record's four flags at once.
    b[144] = b[147] = b[148] = b[149] = value;
    const NewsItemRecord r = DecodeNewsItem(b);
    const bool yes = value == 1;
    EXPECT_EQ(r.SpecialAccess, yes);
    EXPECT_EQ(r.Abortable, yes);
    EXPECT_EQ(r.EveryTime, yes);
    EXPECT_EQ(r.Deleted, yes);
  }
}

TEST(NewsItemCodec, ResetClearsTheCurrentItem) {
  NewsItem.Title = "x";
  NewsItem.FirstLine = 9;
  ResetNewsItem();
  EXPECT_EQ(NewsItem.Title, "");
  EXPECT_EQ(NewsItem.FirstLine, 0);
}

}  // namespace
