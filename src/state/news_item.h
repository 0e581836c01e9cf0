// NewsItem: one 154-byte record of the news index <base>.IDX (record k is item
// k + 1). Strings are one length byte and at most N characters (N + 1 bytes);
// integers are little-endian; a flag byte counts as yes only when it holds 1.
// Bytes behind a string's length carry no meaning and are written as zero.
//
//     0 Title[60]        61 Author[36]       98 PostDate[8] "mm/dd/yy"
//   107 PostTime[5] "hh:mm"                 113 ReadAcs[30]
//   144 SpecialAccess (flag)  145 PauseSeconds  146 LineCount  147 Abortable (flag)
//   148 EveryTime (flag)      149 Deleted (flag) 150 DeletionDays
//   151 FirstLine (u16, first line in <base>.DAT, from 0)     153 StoredLines
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kNewsItemSize = 154;
using NewsItemBytes = std::array<uint8_t, kNewsItemSize>;

struct NewsItemRecord {
  std::string Title;     // at most 60
  std::string Author;    // at most 36
  std::string PostDate;  // at most 8, "mm/dd/yy"
  std::string PostTime;  // at most 5, "hh:mm"
  std::string ReadAcs;   // at most 30
  bool SpecialAccess = false;
  uint8_t PauseSeconds = 0;
  uint8_t LineCount = 0;  // lines shown
  bool Abortable = false;
  bool EveryTime = false;
  bool Deleted = false;
  uint8_t DeletionDays = 0;  // 0 = only deleted by hand
  uint16_t FirstLine = 0;    // first line of the item's run in <base>.DAT
  uint8_t StoredLines = 0;   // lines of the run
};

// Field offsets and maximum lengths, for the codec and its tests.
namespace news_item_layout {
inline constexpr std::size_t kTitle = 0, kAuthor = 61, kPostDate = 98, kPostTime = 107,
                             kReadAcs = 113, kSpecialAccess = 144, kPauseSeconds = 145,
                             kLineCount = 146, kAbortable = 147, kEveryTime = 148, kDeleted = 149,
                             kDeletionDays = 150, kFirstLine = 151, kStoredLines = 153;
inline constexpr std::size_t kTitleMax = 60, kAuthorMax = 36, kPostDateMax = 8, kPostTimeMax = 5,
                             kReadAcsMax = 30;
}  // namespace news_item_layout

NewsItemRecord DecodeNewsItem(const NewsItemBytes& bytes);
NewsItemBytes EncodeNewsItem(const NewsItemRecord& item);
// DecodeNewsItem into an existing record, every field set (its strings keep
// their storage: a pass that decodes record after record allocates nothing).
void DecodeNewsItemInto(const NewsItemBytes& bytes, NewsItemRecord& record);

// The current item: the record last read from or written to the index.
extern NewsItemRecord NewsItem;

// Puts NewsItem back to its start value (every field empty or zero).
void ResetNewsItem();
