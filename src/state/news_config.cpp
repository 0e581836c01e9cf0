/*
 * Converts the news configuration record between its fixed byte layout and a struct, with one
 * global holding the current settings. Decoding keeps the whole record in Raw and then reads each
 * field at its offset; encoding copies Raw and writes the fields over it, so bytes outside the
 * fields survive. Yes/no fields take a path of their own on the way back, because several byte
 * values read as no. The offsets are tied together by compile-time checks, and both directions
 * must name the same offset and maximum for a field.
 */
#include "state/news_config.h"

#include "state/record_io.h"

// Neither codec touches this global: a caller stores a decoded record here or passes it to the
// encoder.
NewsConfigRecord NewsConfig;

using namespace news_config_layout;

// Each field ends where the next begins, and the last one ends the record.
static_assert(kZmodemCommand == kProtocolPath + kLongTextMax + 1);
// The + 1 in these checks is the length byte before each text. Changing a maximum without moving
// the offsets behind it stops the build instead of shifting every later field.
static_assert(kReserved == kUserProtocol3 + kLongTextMax + 1);
static_assert(kDefaultDeletionDays == kDefaultTitle + kTitleMax + 1);
static_assert(kDefaultReadAcs == kDefaultDeletionDays + kNumberTextMax + 1);
static_assert(kDefaultAbortable == kDefaultReadAcs + kAcsMax + 1);
static_assert(kDefaultEveryTime == kDefaultPause + kNumberTextMax + 1);
static_assert(kEditorCommand == kDefaultAuthor + kNameMax + 1);
static_assert(kEditorDropFile == kEditorCommand + kLongTextMax + 1);
static_assert(kBoardName == kEditorTitle + kEditorTitleMax + 1);
static_assert(kSysopName == kBoardName + kBoardNameMax + 1);
static_assert(kSysopAlias == kSysopName + kNameMax + 1);
static_assert(kUseRealNames == kSysopAlias + kNameMax + 1);
static_assert(kGiveUpTimeslices == kSpecialAcs + kAcsMax + 1);
// Four macros lie one after another, each a length byte and kLongTextMax characters; the mode
// strings follow at once.
static_assert(kModeStrings == kMacros + 4 * (kLongTextMax + 1));
// Five mode strings must end exactly at the record's size, so the last of them cannot reach past
// the array.
static_assert(kModeStrings + 5 * (kLongTextMax + 1) == kNewsConfigSize);

NewsConfigRecord DecodeNewsConfig(const NewsConfigBytes& bytes) {
  NewsConfigRecord r;
  // Kept for the encoder, which needs the original bytes of flags that read as no.
  r.Raw = bytes;
  const uint8_t* b = bytes.data();
  r.ProtocolPath = GetString(b, kProtocolPath, kLongTextMax);
  r.ZmodemCommand = GetString(b, kZmodemCommand, kLongTextMax);
  r.YmodemCommand = GetString(b, kYmodemCommand, kLongTextMax);
  r.XmodemCommand = GetString(b, kXmodemCommand, kLongTextMax);
  r.UserProtocol1 = GetString(b, kUserProtocol1, kLongTextMax);
  r.UserProtocol2 = GetString(b, kUserProtocol2, kLongTextMax);
  r.UserProtocol3 = GetString(b, kUserProtocol3, kLongTextMax);
  r.Reserved = GetU8(b, kReserved);
  r.ClearScreen = GetFlag(b, kClearScreen);
  r.SwapMethod = GetU8(b, kSwapMethod);
  r.DefaultTitle = GetString(b, kDefaultTitle, kTitleMax);
  // Stored as text and kept as text; nothing here checks that it holds a number.
  r.DefaultDeletionDays = GetString(b, kDefaultDeletionDays, kNumberTextMax);
  r.DefaultReadAcs = GetString(b, kDefaultReadAcs, kAcsMax);
  r.DefaultAbortable = GetFlag(b, kDefaultAbortable);
  r.DefaultPause = GetString(b, kDefaultPause, kNumberTextMax);
  r.DefaultEveryTime = GetFlag(b, kDefaultEveryTime);
  r.DefaultAuthor = GetString(b, kDefaultAuthor, kNameMax);
  r.EditorCommand = GetString(b, kEditorCommand, kLongTextMax);
  r.EditorDropFile = GetU8(b, kEditorDropFile);
  r.EditorTitle = GetString(b, kEditorTitle, kEditorTitleMax);
  r.BoardName = GetString(b, kBoardName, kBoardNameMax);
  r.SysopName = GetString(b, kSysopName, kNameMax);
  r.SysopAlias = GetString(b, kSysopAlias, kNameMax);
  r.UseRealNames = GetFlag(b, kUseRealNames);
  r.TabSize = GetU8(b, kTabSize);
  r.SpecialAcs = GetString(b, kSpecialAcs, kAcsMax);
  r.GiveUpTimeslices = GetFlag(b, kGiveUpTimeslices);
  r.EditorColor = GetU8(b, kEditorColor);
  // Entry i starts i whole slots after the first, so entry 2 lies 2 * (kLongTextMax + 1) bytes
  // past kMacros. The array's size has to agree with the 4 in the static_assert, or the loop would
  // run into the mode strings.
  for (std::size_t i = 0; i < r.Macros.size(); ++i)
    r.Macros[i] = GetString(b, kMacros + i * (kLongTextMax + 1), kLongTextMax);
  for (std::size_t i = 0; i < r.ModeStrings.size(); ++i)
    r.ModeStrings[i] = GetString(b, kModeStrings + i * (kLongTextMax + 1), kLongTextMax);
  return r;
}

namespace {

// A flag that reads as no keeps the byte it was read with (0, or any value but
// 1), so that writing the record back changes only the flags that were set.
void PutKeptFlag(uint8_t* record, std::size_t offset, bool yes) {
  // The byte already in the record decides the outcome, so the buffer must start as a copy of Raw.
  // A byte of 7 reads as no and stays 7 while the flag is no; once set it becomes 1.
  if (yes) {
    record[offset] = 1;
  } else if (record[offset] == 1) {
    // Only a 1 has to change here, as it is the one value that would still read as yes.
    record[offset] = 0;
  }
}

}  // namespace

NewsConfigBytes EncodeNewsConfig(const NewsConfigRecord& r) {
  // The copy leaves the caller's record untouched, Raw included, so encoding it twice gives the
  // same bytes.
  NewsConfigBytes bytes = r.Raw;
  uint8_t* b = bytes.data();
  PutString(b, kProtocolPath, kLongTextMax, r.ProtocolPath);
  PutString(b, kZmodemCommand, kLongTextMax, r.ZmodemCommand);
  PutString(b, kYmodemCommand, kLongTextMax, r.YmodemCommand);
  PutString(b, kXmodemCommand, kLongTextMax, r.XmodemCommand);
  PutString(b, kUserProtocol1, kLongTextMax, r.UserProtocol1);
  PutString(b, kUserProtocol2, kLongTextMax, r.UserProtocol2);
  PutString(b, kUserProtocol3, kLongTextMax, r.UserProtocol3);
  // The field is written like the others, so a new value belongs in r.Reserved; one put only in
  // Raw would be overwritten here.
  PutU8(b, kReserved, r.Reserved);
  PutKeptFlag(b, kClearScreen, r.ClearScreen);
  PutU8(b, kSwapMethod, r.SwapMethod);
  PutString(b, kDefaultTitle, kTitleMax, r.DefaultTitle);
  PutString(b, kDefaultDeletionDays, kNumberTextMax, r.DefaultDeletionDays);
  PutString(b, kDefaultReadAcs, kAcsMax, r.DefaultReadAcs);
  PutKeptFlag(b, kDefaultAbortable, r.DefaultAbortable);
  PutString(b, kDefaultPause, kNumberTextMax, r.DefaultPause);
  PutKeptFlag(b, kDefaultEveryTime, r.DefaultEveryTime);
  PutString(b, kDefaultAuthor, kNameMax, r.DefaultAuthor);
  PutString(b, kEditorCommand, kLongTextMax, r.EditorCommand);
  PutU8(b, kEditorDropFile, r.EditorDropFile);
  PutString(b, kEditorTitle, kEditorTitleMax, r.EditorTitle);
  PutString(b, kBoardName, kBoardNameMax, r.BoardName);
  PutString(b, kSysopName, kNameMax, r.SysopName);
  PutString(b, kSysopAlias, kNameMax, r.SysopAlias);
  PutKeptFlag(b, kUseRealNames, r.UseRealNames);
  PutU8(b, kTabSize, r.TabSize);
  PutString(b, kSpecialAcs, kAcsMax, r.SpecialAcs);
  PutKeptFlag(b, kGiveUpTimeslices, r.GiveUpTimeslices);
  PutU8(b, kEditorColor, r.EditorColor);
  // Uses the same slot arithmetic as the decoder; the two have to change together.
  for (std::size_t i = 0; i < r.Macros.size(); ++i)
    PutString(b, kMacros + i * (kLongTextMax + 1), kLongTextMax, r.Macros[i]);
  for (std::size_t i = 0; i < r.ModeStrings.size(); ++i)
    PutString(b, kModeStrings + i * (kLongTextMax + 1), kLongTextMax, r.ModeStrings[i]);
  return bytes;
}

// A separate reset: ResetBoardRecords does not clear this record, so a caller that wants a fresh
// start for both needs both calls.
void ResetNewsConfig() { NewsConfig = NewsConfigRecord{}; }
