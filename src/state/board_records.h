// The board's own records, as far as the program reads them. Decoded field by
// field, little-endian; a length byte beyond its field is capped; the bytes the
// program does not read are carried along in Raw, so that Encode(Decode(b)) == b
// for every well-formed record. Strings are CP437, one length byte then the text.
//
// RenegadeConfig: the first 987 bytes of RENEGADE.DAT
//     0 DataPath      (up to 255; ends in a separator, the file name is appended as it stands)
//   287 ProtocolPath  (up to 81, the span to the next field read)
//   369 BoardName     (up to 80)
// RenegadeUser: one 1567-byte record of USERS.DAT (record n = user n, record 1 the sysop)
//     0 Handle[36]   37 RealName[36]   117 FirstCallDate[8]   126 LastCallDate[8] (mm/dd/yy)
//   371 Flags (0x80 A, 0x40 J, 0x10 V, 0x04 N)   374 Flags2 (0x01 R)
//   375 ArFlags[4]: letter c is bit (c mod 8) of byte (c div 8 - 8)
//   404 Sex (a character)   417 MinutesLeft (u16)   427 TotalCalls (u16)
//   445 PageLength   449 FieldM   450 FieldL   451 SecurityLevel
//   452 DownloadSecurityLevel   1564 ColorScheme (SCHEME.DAT record, counted from 1; 0 = none)
// SchemeRecord: one 231-byte record of SCHEME.DAT; bytes 31..40 are the ten
//   attributes (foreground low four bits, background above) that ^0..^9 select.
// StringRecord: record 0 of STRING.DAT, 811 bytes; offset 730 the page-pause prompt (up to 80).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t kRenegadeConfigSize = 987;
inline constexpr std::size_t kRenegadeUserSize = 1567;
inline constexpr std::size_t kSchemeRecordSize = 231;
inline constexpr std::size_t kStringRecordSize = 811;

inline constexpr std::size_t kDataPathMax = 255;
inline constexpr std::size_t kProtocolPathMax = 81;
inline constexpr std::size_t kBoardNameMax = 80;
inline constexpr std::size_t kUserNameMax = 36;

// A name from outside (USERS.DAT, a drop file) as it may be shown on any line:
// the control bytes 0x00-0x1F and 0x7F each become a blank, so a handle holding
// an escape sequence cannot drive a caller's terminal.
std::string BlankControlBytes(std::string_view name);
inline constexpr std::size_t kUserDateMax = 8;
inline constexpr std::size_t kPausePromptMax = 80;

using RenegadeConfigBytes = std::array<uint8_t, kRenegadeConfigSize>;
using RenegadeUserBytes = std::array<uint8_t, kRenegadeUserSize>;
using SchemeRecordBytes = std::array<uint8_t, kSchemeRecordSize>;
using StringRecordBytes = std::array<uint8_t, kStringRecordSize>;

struct RenegadeConfigRecord {
  std::string DataPath;
  std::string ProtocolPath;
  std::string BoardName;
  RenegadeConfigBytes Raw{};
};

// User flag bits.
inline constexpr uint8_t kUserFlagA = 0x80;
inline constexpr uint8_t kUserFlagJ = 0x40;
inline constexpr uint8_t kUserFlagV = 0x10;
inline constexpr uint8_t kUserFlagN = 0x04;
inline constexpr uint8_t kUserFlag2R = 0x01;

struct RenegadeUserRecord {
  std::string Handle;         // at most 36
  std::string RealName;       // at most 36
  std::string FirstCallDate;  // at most 8, mm/dd/yy as stored (not checked)
  std::string LastCallDate;   // at most 8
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
  RenegadeUserBytes Raw{};
};

// True when the AR flag letter (A..Z, either case) is set in the flags.
bool ArFlagSet(const std::array<uint8_t, 4>& ar_flags, char letter);
// Sets or clears an AR flag letter (A..Z).
void SetArFlag(std::array<uint8_t, 4>& ar_flags, char letter, bool on);

struct SchemeRecordData {
  SchemeRecordBytes Raw{};
  // The attribute that ^d selects (d = 0..9).
  uint8_t Color(int d) const { return Raw[static_cast<std::size_t>(31 + d)]; }
};

struct StringRecordData {
  std::string PausePrompt;  // at most 80; may carry ^ colour codes and pipe codes
  StringRecordBytes Raw{};
};

RenegadeConfigRecord DecodeRenegadeConfig(const RenegadeConfigBytes& bytes);
RenegadeConfigBytes EncodeRenegadeConfig(const RenegadeConfigRecord& record);
RenegadeUserRecord DecodeRenegadeUser(const RenegadeUserBytes& bytes);
RenegadeUserBytes EncodeRenegadeUser(const RenegadeUserRecord& record);
SchemeRecordData DecodeSchemeRecord(const SchemeRecordBytes& bytes);
SchemeRecordBytes EncodeSchemeRecord(const SchemeRecordData& record);
StringRecordData DecodeStringRecord(const StringRecordBytes& bytes);
StringRecordBytes EncodeStringRecord(const StringRecordData& record);

extern RenegadeConfigRecord RenegadeConfig;
extern RenegadeUserRecord RenegadeUser;
extern SchemeRecordData SchemeRecord;
extern StringRecordData StringRecord;

// Puts the four board records back to their start values (all bytes zero) and
// closes the files the run holds open (ResetOpenFiles, state/open_files.h).
void ResetBoardRecords();
