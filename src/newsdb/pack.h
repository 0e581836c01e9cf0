// Pack: marks expired items deleted (pass 1), then copies the live items into
// new files, contiguous from line 0 (pass 2), and swaps them in whole. It shows
// nothing: it reports its steps to a PackWatch and returns its outcome, and the
// PACK mode (session/pack_mode.h) draws the screen.
#pragma once

#include <cstdint>
#include <string_view>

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
