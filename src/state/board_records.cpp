/*
 * Converts the board's fixed-size binary records to structs and back, and holds the one current
 * copy of each as a global. A decoder keeps the whole input in Raw and lifts the known fields out
 * of it; the matching encoder starts from Raw and writes the fields over it. A field therefore
 * wins over the same bytes in Raw, and a change made only in Raw is lost wherever a field covers
 * it. The codecs work on their arguments alone and leave the globals to their callers; only the
 * reset touches those.
 */
#include "state/board_records.h"

#include "state/open_files.h"
#include "state/record_io.h"

// Shared state of the whole program, with no locking here.
RenegadeConfigRecord RenegadeConfig;
RenegadeUserRecord RenegadeUser;
SchemeRecordData SchemeRecord;
StringRecordData StringRecord;

// A text field takes its maximum plus one length byte. ProtocolPath fills its span exactly, 287 +
// 81 + 1 = 369, so raising its maximum by one would let a long path overwrite BoardName's length
// byte.
static_assert(kDataPathMax + 1 <= 287, "DataPath overlaps ProtocolPath");
static_assert(287 + kProtocolPathMax + 1 <= 369, "ProtocolPath overlaps BoardName");
static_assert(369 + kBoardNameMax + 1 <= kRenegadeConfigSize, "BoardName beyond the record");
static_assert(1564 < kRenegadeUserSize, "ColorScheme beyond the user record");
static_assert(730 + kPausePromptMax + 1 == kStringRecordSize, "pause prompt ends the record");
static_assert(31 + 9 < kSchemeRecordSize, "scheme colours beyond the record");

namespace {

// RENEGADE.DAT offsets.
constexpr std::size_t kDataPathAt = 0, kProtocolPathAt = 287, kBoardNameAt = 369;
// USERS.DAT offsets.
constexpr std::size_t kHandleAt = 0, kRealNameAt = 37, kFirstCallAt = 117, kLastCallAt = 126,
                      kFlagsAt = 371, kFlags2At = 374, kArFlagsAt = 375, kSexAt = 404,
                      kMinutesLeftAt = 417, kTotalCallsAt = 427, kPageLengthAt = 445,
                      kFieldMAt = 449, kFieldLAt = 450, kSecurityAt = 451,
                      kDownloadSecurityAt = 452, kColorSchemeAt = 1564;
// STRING.DAT offset.
constexpr std::size_t kPausePromptAt = 730;

// Byte and bit of an AR flag letter, or -1 when it is no letter.
int ArFlagIndex(char letter) {
  // The result is the upper-case character code, 65 to 90, which the callers split into byte and
  // bit themselves. CP437 bytes above 0x7F fail the range test whether char is signed or not.
  char c = letter;
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') return -1;
  return c;
}

}  // namespace

std::string BlankControlBytes(std::string_view name) {
  std::string shown(name);
  for (char& ch : shown) {
    // Without the cast a signed char would make 0xE1 negative, hence below 0x20, and CP437 letters
    // would be blanked too.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) ch = ' ';
  }
  return shown;
}

bool ArFlagSet(const std::array<uint8_t, 4>& ar_flags, char letter) {
  const int c = ArFlagIndex(letter);
  if (c < 0) return false;
  // For 'K' = 75, 75 / 8 - 8 gives byte 1 and 75 % 8 gives bit 3. Codes 65 to 90 give bytes 0 to
  // 3, so the index stays inside the array once non-letters are turned away.
  return (ar_flags[static_cast<std::size_t>(c / 8 - 8)] >> (c % 8)) & 1;
}

void SetArFlag(std::array<uint8_t, 4>& ar_flags, char letter, bool on) {
  const int c = ArFlagIndex(letter);
  // A character that is no letter leaves the flags as they were.
  if (c < 0) return;
  uint8_t& byte = ar_flags[static_cast<std::size_t>(c / 8 - 8)];
  const auto bit = static_cast<uint8_t>(1u << (c % 8));
  // Only the one bit changes: clearing 'C' (bit 3, 0x08) in 0x0A leaves 0x02. The casts are needed
  // because the operators work on int.
  byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

RenegadeConfigRecord DecodeRenegadeConfig(const RenegadeConfigBytes& bytes) {
  RenegadeConfigRecord r;
  r.Raw = bytes;
  const uint8_t* b = bytes.data();
  r.DataPath = GetString(b, kDataPathAt, kDataPathMax);
  r.ProtocolPath = GetString(b, kProtocolPathAt, kProtocolPathMax);
  r.BoardName = GetString(b, kBoardNameAt, kBoardNameMax);
  return r;
}

RenegadeConfigBytes EncodeRenegadeConfig(const RenegadeConfigRecord& record) {
  // Starting from Raw also keeps the old bytes that lie behind a text shorter than its field.
  RenegadeConfigBytes bytes = record.Raw;
  uint8_t* b = bytes.data();
  PutString(b, kDataPathAt, kDataPathMax, record.DataPath);
  PutString(b, kProtocolPathAt, kProtocolPathMax, record.ProtocolPath);
  PutString(b, kBoardNameAt, kBoardNameMax, record.BoardName);
  return bytes;
}

RenegadeUserRecord DecodeRenegadeUser(const RenegadeUserBytes& bytes) {
  RenegadeUserRecord r;
  r.Raw = bytes;
  const uint8_t* b = bytes.data();
  r.Handle = GetString(b, kHandleAt, kUserNameMax);
  r.RealName = GetString(b, kRealNameAt, kUserNameMax);
  r.FirstCallDate = GetString(b, kFirstCallAt, kUserDateMax);
  r.LastCallDate = GetString(b, kLastCallAt, kUserDateMax);
  r.Flags = GetU8(b, kFlagsAt);
  r.Flags2 = GetU8(b, kFlags2At);
  for (std::size_t i = 0; i < 4; ++i) r.ArFlags[i] = GetU8(b, kArFlagsAt + i);
  r.Sex = static_cast<char>(GetU8(b, kSexAt));
  // Two bytes, low one first: 0xE8 at 417 and 0x03 at 418 read as 1000.
  r.MinutesLeft = GetU16(b, kMinutesLeftAt);
  r.TotalCalls = GetU16(b, kTotalCallsAt);
  r.PageLength = GetU8(b, kPageLengthAt);
  r.FieldM = GetU8(b, kFieldMAt);
  r.FieldL = GetU8(b, kFieldLAt);
  r.SecurityLevel = GetU8(b, kSecurityAt);
  r.DownloadSecurityLevel = GetU8(b, kDownloadSecurityAt);
  r.ColorScheme = GetU8(b, kColorSchemeAt);
  return r;
}

RenegadeUserBytes EncodeRenegadeUser(const RenegadeUserRecord& record) {
  // Each field decoded above needs its line here at the same offset; without it a changed value
  // would be silently replaced by the old one from Raw.
  RenegadeUserBytes bytes = record.Raw;
  uint8_t* b = bytes.data();
  PutString(b, kHandleAt, kUserNameMax, record.Handle);
  PutString(b, kRealNameAt, kUserNameMax, record.RealName);
  PutString(b, kFirstCallAt, kUserDateMax, record.FirstCallDate);
  PutString(b, kLastCallAt, kUserDateMax, record.LastCallDate);
  PutU8(b, kFlagsAt, record.Flags);
  PutU8(b, kFlags2At, record.Flags2);
  for (std::size_t i = 0; i < 4; ++i) PutU8(b, kArFlagsAt + i, record.ArFlags[i]);
  PutU8(b, kSexAt, static_cast<uint8_t>(record.Sex));
  PutU16(b, kMinutesLeftAt, record.MinutesLeft);
  PutU16(b, kTotalCallsAt, record.TotalCalls);
  PutU8(b, kPageLengthAt, record.PageLength);
  PutU8(b, kFieldMAt, record.FieldM);
  PutU8(b, kFieldLAt, record.FieldL);
  PutU8(b, kSecurityAt, record.SecurityLevel);
  PutU8(b, kDownloadSecurityAt, record.DownloadSecurityLevel);
  PutU8(b, kColorSchemeAt, record.ColorScheme);
  return bytes;
}

// No field is lifted out, since Color() reads straight from Raw; a colour is therefore changed in
// Raw itself.
SchemeRecordData DecodeSchemeRecord(const SchemeRecordBytes& bytes) {
  SchemeRecordData r;
  r.Raw = bytes;
  return r;
}

SchemeRecordBytes EncodeSchemeRecord(const SchemeRecordData& record) { return record.Raw; }

StringRecordData DecodeStringRecord(const StringRecordBytes& bytes) {
  StringRecordData r;
  r.Raw = bytes;
  r.PausePrompt = GetString(bytes.data(), kPausePromptAt, kPausePromptMax);
  return r;
}

StringRecordBytes EncodeStringRecord(const StringRecordData& record) {
  StringRecordBytes bytes = record.Raw;
  PutString(bytes.data(), kPausePromptAt, kPausePromptMax, record.PausePrompt);
  return bytes;
}

// Each global is replaced whole, Raw included, so that no byte of an earlier board can turn up in
// a record encoded later.
void ResetBoardRecords() {
  ResetOpenFiles();
  RenegadeConfig = RenegadeConfigRecord{};
  RenegadeUser = RenegadeUserRecord{};
  SchemeRecord = SchemeRecordData{};
  StringRecord = StringRecordData{};
}
