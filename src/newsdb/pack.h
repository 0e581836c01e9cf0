// Pack: marks expired items deleted (pass 1), then copies the live items into
// new files, contiguous from line 0 (pass 2), and swaps them in whole. It shows
// nothing: it reports its steps to a PackWatch and returns its outcome, and the
// PACK mode (session/pack_mode.h) draws the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "newsdb/news_swap.h"
#include "newsdb/text_lines.h"

enum class PackOutcome {
  Packed,   // the new files are swapped in
  NoIndex,  // the index does not exist: nothing changed
  TooLong,  // the rebuilt text would pass line 65535: only the expiry marks were written
};

// The steps of a pack as they happen, for its screen; the default does nothing.
struct PackWatch {
  virtual ~PackWatch() = default;
  // The database is locked and its pass over the index begins.
  virtual void Searching() {}
  // Item number `item` (from 1) is dropped: it expired or was marked deleted.
  virtual void Removed(int32_t item) { (void)item; }
  // The new files are written; they are made durable and swapped in next.
  virtual void Scanned(int32_t removed) { (void)removed; }
};

// Packs the database named by IndexFileName/TextFileName with the date given
// as "mm/dd/yy", reporting to `watch`.
PackOutcome PackNewsDatabaseOn(std::string_view today_mmddyy, PackWatch& watch);
// The same without a watch.
PackOutcome PackNewsDatabaseOn(std::string_view today_mmddyy);

// The pack's pass over the records, the files left to its caller (the fuzz
// target runs it in memory). Each record goes through PackRecord in index
// order; FinishPackRecords ends the pass.
struct PackPassRecord {
  int32_t Today = 0;                   // today's day number
  int32_t RunFirst = 0, RunLines = 0;  // old lines of kept items not yet copied
  int32_t Removed = 0;                 // records dropped so far
};
enum class PackStep {
  Kept,       // added to the rebuild with its text, the mark cleared, FirstLine set
  Dropped,    // marked deleted before: left out, nothing to write
  MarkedNow,  // expired: marked deleted in `bytes` (to be written back) and left out
  TooLong,    // its text would start beyond line 65535: the pass stops, nothing added
};
// One record (kNewsItemSize bytes, changed in place). The text of kept items
// whose runs follow one another in the old file is copied from `reader` as one
// run, so that it goes out in whole blocks.
PackStep PackRecord(PackPassRecord& pass, NewsRebuildRecord& rebuild, TextLineReader& reader,
                    uint8_t* bytes);
// Copies the text still pending after the last record.
void FinishPackRecords(PackPassRecord& pass, NewsRebuildRecord& rebuild, TextLineReader& reader);
