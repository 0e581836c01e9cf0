// NewsConfig: the single 4726-byte record of Bellcast.CFG. Strings are one
// length byte and at most N characters (N + 1 bytes); a flag byte counts as yes
// only when it holds 1, so the flags below are decoded to bool; a flag written
// back as yes holds 1, as no it keeps the byte it was read with unless that was
// 1 (then 0). The bytes behind each string's length are carried along in Raw.
//
//      0 ProtocolPath[255]      256 ZmodemCommand[255]    512 YmodemCommand[255]
//    768 XmodemCommand[255]    1024 UserProtocol1[255]   1280 UserProtocol2[255]
//   1536 UserProtocol3[255]    1792 Reserved (byte)      1793 ClearScreen (flag)
//   1794 SwapMethod (1 = EMS/XMS, else disk)             1795 DefaultTitle[60]
//   1856 DefaultDeletionDays[3] (decimal text)           1860 DefaultReadAcs[30]
//   1891 DefaultAbortable (flag)  1892 DefaultPause[3] (decimal text)
//   1896 DefaultEveryTime (flag)  1897 DefaultAuthor[36]  1934 EditorCommand[255]
//   2190 EditorDropFile (0 none, 1 DOOR.SYS, 2 DORINFO1.DEF)  2191 EditorTitle[40]
//   2232 BoardName[80]   2313 SysopName[36]   2350 SysopAlias[36]
//   2387 UseRealNames (flag)   2388 TabSize (byte)   2389 SpecialAcs[30]
//   2420 GiveUpTimeslices (flag)   2421 EditorColor (byte 0..15)
//   2422 Macros: 4 x [255] (Ctrl-D, Ctrl-E, Ctrl-F, Ctrl-R)
//   3446 ModeStrings: 5 x [255] (no items, no unread, leaving VIEW, leaving EDIT, leaving READ)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kNewsConfigSize = 4726;
using NewsConfigBytes = std::array<uint8_t, kNewsConfigSize>;

// The closing strings, NewsConfig.ModeStrings by index.
inline constexpr std::size_t kNoItemsString = 0;      // no news items for the user
inline constexpr std::size_t kNoUnreadString = 1;     // no unread news items
inline constexpr std::size_t kViewDoneString = 2;     // leaving VIEW
inline constexpr std::size_t kLeavingEditString = 3;  // leaving EDIT
inline constexpr std::size_t kReadDoneString = 4;     // leaving READ

struct NewsConfigRecord {
  std::string ProtocolPath;   // at most 255
  std::string ZmodemCommand;  // at most 255
  std::string YmodemCommand;  // at most 255
  std::string XmodemCommand;  // at most 255
  std::string UserProtocol1;  // at most 255
  std::string UserProtocol2;  // at most 255
  std::string UserProtocol3;  // at most 255
  uint8_t Reserved = 0;
  bool ClearScreen = false;
  uint8_t SwapMethod = 0;
  std::string DefaultTitle;         // at most 60
  std::string DefaultDeletionDays;  // at most 3
  std::string DefaultReadAcs;       // at most 30
  bool DefaultAbortable = false;
  std::string DefaultPause;  // at most 3
  bool DefaultEveryTime = false;
  std::string DefaultAuthor;  // at most 36
  std::string EditorCommand;  // at most 255
  uint8_t EditorDropFile = 0;
  std::string EditorTitle;  // at most 40
  std::string BoardName;    // at most 80
  std::string SysopName;    // at most 36
  std::string SysopAlias;   // at most 36
  bool UseRealNames = false;
  uint8_t TabSize = 0;
  std::string SpecialAcs;  // at most 30
  bool GiveUpTimeslices = false;
  uint8_t EditorColor = 0;
  std::array<std::string, 4> Macros;       // each at most 255
  std::array<std::string, 5> ModeStrings;  // each at most 255, see kNoItemsString...
  NewsConfigBytes Raw{};
};

// Field offsets and maximum lengths, for the codec and its tests.
namespace news_config_layout {
inline constexpr std::size_t kProtocolPath = 0, kZmodemCommand = 256, kYmodemCommand = 512,
                             kXmodemCommand = 768, kUserProtocol1 = 1024, kUserProtocol2 = 1280,
                             kUserProtocol3 = 1536, kReserved = 1792, kClearScreen = 1793,
                             kSwapMethod = 1794, kDefaultTitle = 1795, kDefaultDeletionDays = 1856,
                             kDefaultReadAcs = 1860, kDefaultAbortable = 1891, kDefaultPause = 1892,
                             kDefaultEveryTime = 1896, kDefaultAuthor = 1897, kEditorCommand = 1934,
                             kEditorDropFile = 2190, kEditorTitle = 2191, kBoardName = 2232,
                             kSysopName = 2313, kSysopAlias = 2350, kUseRealNames = 2387,
                             kTabSize = 2388, kSpecialAcs = 2389, kGiveUpTimeslices = 2420,
                             kEditorColor = 2421, kMacros = 2422, kModeStrings = 3446;
inline constexpr std::size_t kLongTextMax = 255, kTitleMax = 60, kNumberTextMax = 3, kAcsMax = 30,
                             kNameMax = 36, kEditorTitleMax = 40, kBoardNameMax = 80;
}  // namespace news_config_layout

NewsConfigRecord DecodeNewsConfig(const NewsConfigBytes& bytes);
NewsConfigBytes EncodeNewsConfig(const NewsConfigRecord& record);

extern NewsConfigRecord NewsConfig;

// Puts NewsConfig back to its start value (all bytes zero; not the file defaults).
void ResetNewsConfig();
