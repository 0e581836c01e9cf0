/*
 * Converts a news item between its 154 index bytes and a NewsItemRecord. Decoding and encoding
 * take the same offsets and maxima from news_item_layout, so a field changed in one must be
 * changed in the other. DecodeNewsItem wraps DecodeNewsItemInto around a fresh record.
 */
#include "state/news_item.h"

#include "state/record_io.h"

NewsItemRecord NewsItem;

using namespace news_item_layout;

// Each field ends where the next begins, and the last one ends the record.
static_assert(kAuthor == kTitle + kTitleMax + 1);
static_assert(kPostDate == kAuthor + kAuthorMax + 1);
static_assert(kPostTime == kPostDate + kPostDateMax + 1);
static_assert(kReadAcs == kPostTime + kPostTimeMax + 1);
static_assert(kSpecialAccess == kReadAcs + kReadAcsMax + 1);
// FirstLine takes two bytes, 151 + 2 = 153, and StoredLines fills the last one, 153 + 1 = 154.
static_assert(kFirstLine + 2 == kStoredLines);
static_assert(kStoredLines + 1 == kNewsItemSize);

namespace {

void AssignString(std::string& to, const uint8_t* record, std::size_t offset,
                  std::size_t max_length) {
  // A length byte above the maximum is capped, so a Title length of 200 yields 60 characters and
  // the copy stops before Author at 61.
  std::size_t length = record[offset];
  if (length > max_length) length = max_length;
  to.assign(reinterpret_cast<const char*>(record + offset + 1), length);
}

}  // namespace

void DecodeNewsItemInto(const NewsItemBytes& bytes, NewsItemRecord& r) {
  const uint8_t* b = bytes.data();
  AssignString(r.Title, b, kTitle, kTitleMax);
  AssignString(r.Author, b, kAuthor, kAuthorMax);
  AssignString(r.PostDate, b, kPostDate, kPostDateMax);
  AssignString(r.PostTime, b, kPostTime, kPostTimeMax);
  AssignString(r.ReadAcs, b, kReadAcs, kReadAcsMax);
  // A flag byte of 2 decodes as false and is then encoded as 0, so such a byte does not survive a
  // round trip.
  r.SpecialAccess = GetFlag(b, kSpecialAccess);
  r.PauseSeconds = GetU8(b, kPauseSeconds);
  r.LineCount = GetU8(b, kLineCount);
  r.Abortable = GetFlag(b, kAbortable);
  r.EveryTime = GetFlag(b, kEveryTime);
  r.Deleted = GetFlag(b, kDeleted);
  r.DeletionDays = GetU8(b, kDeletionDays);
  r.FirstLine = GetU16(b, kFirstLine);
  r.StoredLines = GetU8(b, kStoredLines);
}

NewsItemRecord DecodeNewsItem(const NewsItemBytes& bytes) {
  NewsItemRecord r;
  DecodeNewsItemInto(bytes, r);
  return r;
}

NewsItemBytes EncodeNewsItem(const NewsItemRecord& r) {
  // The zero fill matters: PutString leaves the bytes behind the text as they were, so this is
  // what makes them zero.
  NewsItemBytes bytes{};
  uint8_t* b = bytes.data();
  PutString(b, kTitle, kTitleMax, r.Title);
  PutString(b, kAuthor, kAuthorMax, r.Author);
  PutString(b, kPostDate, kPostDateMax, r.PostDate);
  PutString(b, kPostTime, kPostTimeMax, r.PostTime);
  PutString(b, kReadAcs, kReadAcsMax, r.ReadAcs);
  PutFlag(b, kSpecialAccess, r.SpecialAccess);
  PutU8(b, kPauseSeconds, r.PauseSeconds);
  PutU8(b, kLineCount, r.LineCount);
  PutFlag(b, kAbortable, r.Abortable);
  PutFlag(b, kEveryTime, r.EveryTime);
  PutFlag(b, kDeleted, r.Deleted);
  PutU8(b, kDeletionDays, r.DeletionDays);
  PutU16(b, kFirstLine, r.FirstLine);
  PutU8(b, kStoredLines, r.StoredLines);
  return bytes;
}

void ResetNewsItem() { NewsItem = NewsItemRecord{}; }
