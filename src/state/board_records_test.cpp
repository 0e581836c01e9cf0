#include "state/board_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Writes a length byte and text by hand, the way the board stores a string.
template <std::size_t N>
void Put(std::array<uint8_t, N>& b, std::size_t at, const std::string& text) {
  b[at] = static_cast<uint8_t>(text.size());
  std::memcpy(b.data() + at + 1, text.data(), text.size());
}

// Fills every byte with a pattern so that carried-along bytes are noticed.
template <std::size_t N>
std::array<uint8_t, N> Patterned() {
  std::array<uint8_t, N> b{};
  for (std::size_t i = 0; i < N; ++i) b[i] = static_cast<uint8_t>((i * 7 + 3) & 0xFF);
  return b;
}

TEST(RenegadeConfigCodec, GoldenRecordRoundTrips) {
  auto bytes = Patterned<kRenegadeConfigSize>();
  Put(bytes, 0, "/srv/bbs/data/");
  Put(bytes, 287, "C:\\RG\\PROT\\");
  Put(bytes, 369, "^1The ^2Sample Board");
  const RenegadeConfigRecord r = DecodeRenegadeConfig(bytes);
  EXPECT_EQ(r.DataPath, "/srv/bbs/data/");
  EXPECT_EQ(r.ProtocolPath, "C:\\RG\\PROT\\");
  EXPECT_EQ(r.BoardName, "^1The ^2Sample Board");
  EXPECT_EQ(EncodeRenegadeConfig(r), bytes);
}

TEST(RenegadeUserCodec, GoldenRecordRoundTrips) {
  auto bytes = Patterned<kRenegadeUserSize>();
  Put(bytes, 0, "Sysop Sam");
  Put(bytes, 37, "Samuel Sample");
  Put(bytes, 117, "01/02/93");
  Put(bytes, 126, "12/31/95");
  bytes[371] = 0x80 | 0x10;
  bytes[374] = 0x01;
  bytes[375] = 0x02;  // 'A' = 65: byte 0, bit 1
  bytes[376] = 0x00;
  bytes[377] = 0x00;
  bytes[378] = 0x04;  // 'Z' = 90: byte 3, bit 2
  bytes[404] = 'M';
  bytes[417] = 0x58;  // 600 = 0x0258
  bytes[418] = 0x02;
  bytes[427] = 0x39;  // 12345 = 0x3039
  bytes[428] = 0x30;
  bytes[445] = 24;
  bytes[449] = 11;
  bytes[450] = 22;
  bytes[451] = 255;
  bytes[452] = 100;
  bytes[1564] = 2;
  const RenegadeUserRecord r = DecodeRenegadeUser(bytes);
  EXPECT_EQ(r.Handle, "Sysop Sam");
  EXPECT_EQ(r.RealName, "Samuel Sample");
  EXPECT_EQ(r.FirstCallDate, "01/02/93");
  EXPECT_EQ(r.LastCallDate, "12/31/95");
  EXPECT_EQ(r.Flags, 0x90);
  EXPECT_EQ(r.Flags2, 0x01);
  EXPECT_TRUE(ArFlagSet(r.ArFlags, 'A'));
  EXPECT_TRUE(ArFlagSet(r.ArFlags, 'z'));
  EXPECT_FALSE(ArFlagSet(r.ArFlags, 'B'));
  EXPECT_FALSE(ArFlagSet(r.ArFlags, '1'));
  EXPECT_EQ(r.Sex, 'M');
  EXPECT_EQ(r.MinutesLeft, 600);
  EXPECT_EQ(r.TotalCalls, 12345);
  EXPECT_EQ(r.PageLength, 24);
  EXPECT_EQ(r.FieldM, 11);
  EXPECT_EQ(r.FieldL, 22);
  EXPECT_EQ(r.SecurityLevel, 255);
  EXPECT_EQ(r.DownloadSecurityLevel, 100);
  EXPECT_EQ(r.ColorScheme, 2);
  EXPECT_EQ(EncodeRenegadeUser(r), bytes);
}

// A name holding control bytes (an escape sequence, say) is shown with a blank
// for each; CP437 glyphs stay.
TEST(BlankControlBytes, ControlBytesBecomeBlanks) {
  EXPECT_EQ(BlankControlBytes("Evil\x1B[2J\x07"), "Evil [2J ");
  EXPECT_EQ(BlankControlBytes(std::string("Tab\tDel\x7F\x01\0", 10)), "Tab Del   ");
  EXPECT_EQ(BlankControlBytes("\xE1 \x80 ok"), "\xE1 \x80 ok");
}

TEST(RenegadeUserCodec, EncodeWritesChangedFieldsOnly) {
  const auto bytes = Patterned<kRenegadeUserSize>();
  RenegadeUserRecord r = DecodeRenegadeUser(bytes);
  r.MinutesLeft = 0xBEEF;
  r.Handle = "Zed";
  SetArFlag(r.ArFlags, 'C', true);
  const auto out = EncodeRenegadeUser(r);
  // Exactly the changed fields differ; the two dates' length bytes (54 and 117 in
  // the pattern) come back capped at 8.
  RenegadeUserBytes expected = bytes;
  expected[0] = 3;
  std::memcpy(expected.data() + 1, "Zed", 3);
  expected[417] = 0xEF;
  expected[418] = 0xBE;
  expected[375] = static_cast<uint8_t>(bytes[375] | 0x08);  // 'C' = 67: byte 0, bit 3
  expected[117] = 8;
  expected[126] = 8;
  EXPECT_EQ(out, expected);
}

TEST(SchemeRecordCodec, GoldenRecordRoundTrips) {
  auto bytes = Patterned<kSchemeRecordSize>();
  for (int d = 0; d < 10; ++d) bytes[31 + d] = static_cast<uint8_t>(0x10 * (d % 8) + d);
  const SchemeRecordData r = DecodeSchemeRecord(bytes);
  for (int d = 0; d < 10; ++d) EXPECT_EQ(r.Color(d), 0x10 * (d % 8) + d) << d;
  EXPECT_EQ(EncodeSchemeRecord(r), bytes);
}

TEST(StringRecordCodec, GoldenRecordRoundTrips) {
  auto bytes = Patterned<kStringRecordSize>();
  Put(bytes, 730, "^4[^5Pause^4] |15Press any key");
  const StringRecordData r = DecodeStringRecord(bytes);
  EXPECT_EQ(r.PausePrompt, "^4[^5Pause^4] |15Press any key");
  EXPECT_EQ(EncodeStringRecord(r), bytes);
}

// Records a board might hold after a fault: the decoder caps and carries on.
struct MalformedUserCase {
  const char* name;
  std::size_t offset;
  uint8_t length_byte;
  std::size_t expected_length;
};

TEST(RenegadeUserCodec, LengthBytesBeyondTheirFieldAreCapped) {
  const MalformedUserCase cases[] = {
      {"handle", 0, 200, 36},    {"handle37", 0, 37, 36},    {"real name", 37, 255, 36},
      {"first call", 117, 9, 8}, {"last call", 126, 255, 8}, {"handle ok", 0, 36, 36},
  };
  for (const auto& c : cases) {
    RenegadeUserBytes bytes{};
    std::memset(bytes.data(), 'x', bytes.size());
    bytes[c.offset] = c.length_byte;
    const RenegadeUserRecord r = DecodeRenegadeUser(bytes);
    const std::string& field = c.offset == 0     ? r.Handle
                               : c.offset == 37  ? r.RealName
                               : c.offset == 117 ? r.FirstCallDate
                                                 : r.LastCallDate;
    EXPECT_EQ(field.size(), c.expected_length) << c.name;
    // Re-encoding writes the capped length: the record is well-formed again.
    EXPECT_EQ(EncodeRenegadeUser(r)[c.offset], c.expected_length) << c.name;
  }
}

TEST(BoardRecordCodecs, MalformedRecordsDecodeSanely) {
  RenegadeConfigBytes config{};
  config[0] = 255;   // DataPath may hold 255: all of it is read
  config[287] = 99;  // ProtocolPath holds at most 81
  config[369] = 81;  // BoardName holds at most 80
  const RenegadeConfigRecord rc = DecodeRenegadeConfig(config);
  EXPECT_EQ(rc.DataPath.size(), 255u);
  EXPECT_EQ(rc.ProtocolPath.size(), 81u);
  EXPECT_EQ(rc.BoardName.size(), 80u);

  StringRecordBytes strings{};
  strings[730] = 200;  // beyond the record's end if it were trusted
  EXPECT_EQ(DecodeStringRecord(strings).PausePrompt.size(), 80u);

  RenegadeUserBytes user{};
  Put(user, 117, "ab/cd/ef");  // a date of letters is kept as text, not interpreted
  Put(user, 126, "");
  user[1564] = 250;  // a scheme number beyond SCHEME.DAT is the loader's concern
  const RenegadeUserRecord ru = DecodeRenegadeUser(user);
  EXPECT_EQ(ru.FirstCallDate, "ab/cd/ef");
  EXPECT_EQ(ru.LastCallDate, "");
  EXPECT_EQ(ru.ColorScheme, 250);
}

TEST(BoardRecordCodecs, EncodeCutsOverlongTexts) {
  RenegadeUserRecord r;
  r.Handle = std::string(50, 'h');
  r.LastCallDate = "01/01/1980";
  const auto bytes = EncodeRenegadeUser(r);
  EXPECT_EQ(bytes[0], 36);
  EXPECT_EQ(bytes[37], 0);  // the real name is not overwritten by the long handle
  EXPECT_EQ(bytes[126], 8);
  EXPECT_EQ(DecodeRenegadeUser(bytes).LastCallDate, "01/01/19");
}

TEST(BoardRecordCodecs, ResetClearsTheGlobalRecords) {
  RenegadeUser.Handle = "x";
  RenegadeUser.Raw[5] = 9;
  RenegadeConfig.DataPath = "/x/";
  SchemeRecord.Raw[31] = 4;
  StringRecord.PausePrompt = "p";
  ResetBoardRecords();
  EXPECT_EQ(RenegadeUser.Handle, "");
  EXPECT_EQ(RenegadeUser.Raw[5], 0);
  EXPECT_EQ(RenegadeConfig.DataPath, "");
  EXPECT_EQ(SchemeRecord.Color(0), 0);
  EXPECT_EQ(StringRecord.PausePrompt, "");
}

}  // namespace
