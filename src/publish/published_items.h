// Which items the web may show, in which order, under which ids.
//
// The web's reader is an anonymous caller: security level 0 (or the level of
// /S:n), no AR flags, no attributes, download level 0, no user number and no
// node. An item is published when it is not deleted, has not expired (by the
// rule PACK applies: DeletionDays not 0 and DayNumber(PostDate) + DeletionDays
// below today's day number) and its ReadAcs passes for that reader both as a
// local reader (speed 0, no time left) and as a remote one on the fastest line
// with all the time in the world: a condition on the speed or the time left
// that some anonymous caller would fail keeps the item off the web.
//
// Entry ids come from what the record holds and what PACK, ADD and the editing
// of other items leave alone: the posting date, the posting time, the author
// and the title. Items that agree in all four are told apart by their order
// among the published items: the first keeps the plain id, the next ones get
// the numbers 2, 3, ... mixed in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/news_item.h"

struct PublishedItem {
  int32_t Position = 0;  // record position in the index
  uint16_t FirstLine = 0;
  uint8_t StoredLines = 0;
  int64_t SortKey = 0;  // the posting date and time as yyyymmddhhmm
  uint64_t IdHigh = 0, IdLow = 0;
  int64_t TextFrom = 0, TextTo = 0;  // the item's lines in the text file (bytes)
};

// Sets DoorState and RenegadeUser to the anonymous reader of `level`.
void BecomeAnonymousReader(int32_t level);
// Whether the current reader settings let the web show `item` on the day `today`
// (DayNumber of today's "mm/dd/yy").
bool IsPublished(const NewsItemRecord& item, int32_t today);
// The placeholders filled for the anonymous reader: [HANDLE], [NAME] and
// [FIRST] are "Guest", [LAST] is empty, [TIMELEFT], [BAUD], [CALLS] and [NODE]
// are 0 and [ENV] is "Linux"; upper case only, a value put in is not scanned
// again, the result is cut to 255 characters.
std::string AnonymousPlaceholders(std::string_view text);

// A posting date and time as the web writes them.
struct WebDate {
  int Year = 1980, Month = 1, Day = 1, Hour = 0, Minute = 0;
};
// "mm/dd/yy" and "hh:mm" read as a date: yy 80-99 is 19yy, 00-79 20yy; a date
// that is no calendar date is 01/01/1980, a time that is no time 00:00.
WebDate ReadWebDate(std::string_view mmddyy, std::string_view hhmm);
// RFC 3339 with the local zone's offset at that date ("1995-06-20T10:30:00+02:00").
std::string Rfc3339(const WebDate& date);
int64_t SortKeyOf(const WebDate& date);

// The 128-bit id of an item's record fields (before ties are numbered).
void ItemIdOf(const NewsItemRecord& item, uint64_t& high, uint64_t& low);
// Numbers the ties among `items` (in index order) and mixes the numbers in.
void NumberIdTies(std::vector<PublishedItem>& items);
// Newest first: by posting date and time, then the later record first.
void SortNewestFirst(std::vector<PublishedItem>& items);
// "item-" and 16 hex digits: the article's id on the page (the fragment).
std::string ArticleId(const PublishedItem& item);
// "urn:uuid:..." built from the same 128 bits.
std::string EntryUrn(uint64_t high, uint64_t low);
// The 128-bit hash of a text (for the feed's own id).
void HashText(std::string_view text, uint64_t& high, uint64_t& low);
