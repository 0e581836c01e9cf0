// The board's own records, as far as the program reads them. Decoded field by
// field, little-endian; a length byte beyond its field is capped; the bytes the
// program does not read are carried along in Raw so a record survives a round
// trip unchanged.
//
// RenegadeConfig: the first 987 bytes of RENEGADE.DAT
//   0 DataPath   287 ProtocolPath   369 BoardName (length-prefixed strings)
// RenegadeUser: one 1567-byte record of USERS.DAT (record n = user n)
//   0 Handle[36]  37 RealName[36]  117 FirstCallDate[8]  126 LastCallDate[8]
//   371 Flags  374 Flags2  375 ArFlags[4]  404 Sex  417 MinutesLeft(u16)
//   427 TotalCalls(u16)  445 PageLength  449 FieldM  450 FieldL
//   451 SecurityLevel  452 DownloadSecurityLevel  1564 ColorScheme
// SchemeRecord: 231 bytes of SCHEME.DAT; bytes 31..40 are the ten ^0..^9 attributes
// StringRecord: record 0 of STRING.DAT, 811 bytes; offset 730 the page-pause prompt
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr std::size_t kRenegadeConfigSize = 987;
inline constexpr std::size_t kRenegadeUserSize = 1567;
inline constexpr std::size_t kSchemeRecordSize = 231;
inline constexpr std::size_t kStringRecordSize = 811;

struct RenegadeConfigRecord {
  std::string DataPath;
  std::string ProtocolPath;
  std::string BoardName;
  std::array<uint8_t, kRenegadeConfigSize> Raw{};
};

struct RenegadeUserRecord {
  std::string Handle;
  std::string RealName;
  std::string FirstCallDate;
  std::string LastCallDate;
  uint8_t Flags = 0;
  uint8_t Flags2 = 0;
  std::array<uint8_t, 4> ArFlags{};
  char Sex = 0;
  uint16_t MinutesLeft = 0;
  uint16_t TotalCalls = 0;
  uint8_t PageLength = 0;
  uint8_t FieldM = 0;
  uint8_t FieldL = 0;
  uint8_t SecurityLevel = 0;
  uint8_t DownloadSecurityLevel = 0;
  uint8_t ColorScheme = 0;
  std::array<uint8_t, kRenegadeUserSize> Raw{};
};

struct SchemeRecordData {
  std::array<uint8_t, kSchemeRecordSize> Raw{};
  uint8_t Color(int d) const { return Raw[static_cast<std::size_t>(31 + d)]; }
};

struct StringRecordData {
  std::string PausePrompt;
  std::array<uint8_t, kStringRecordSize> Raw{};
};

extern RenegadeConfigRecord RenegadeConfig;
extern RenegadeUserRecord RenegadeUser;
extern SchemeRecordData SchemeRecord;
extern StringRecordData StringRecord;
