// The news database: the index <base>.IDX (154-byte NewsItem records, record 0
// first) and the text file <base>.DAT (CR LF lines; record k owns the lines
// FirstLine .. FirstLine + StoredLines - 1). Invariant kept by every writer:
// the runs of lines follow the index order, record 0 starts at line 0 and each
// later run begins where the one before ends.
//
// Safety model.
// - Every writer (append, rewrite in place, text replacement, pack) holds an
//   exclusive flock on the lock file <base>.LCK beside the index while it
//   works, and works on the files the names designate at that moment (a run
//   that opened them earlier picks up a generation swapped in since). Openers
//   take the same lock shared while they open the two files together; the
//   descriptors are then kept for the run, so a reader never mixes the index of
//   one generation with the text file of another.
// - A new item's FirstLine is computed under that lock when it is written.
// - Rebuilt files are written completely under new names, flushed to disk, and
//   swapped in by rename behind a commit note <base>.SWP; a run that
//   finds the note finishes the swap before it opens anything, so a crash at
//   any moment leaves the old database or the new one, whole (see news_swap.h).
// - Failing to open an existing index or text file for any reason but its
//   absence ends the run with the error number (FatalIoError); nothing is
//   emptied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "newsdb/text_lines.h"
#include "state/news_item.h"

inline constexpr int kMaxItemLines = 200;  // lines of one item (the reading and editing buffers)
inline constexpr std::size_t kMaxTextLineLength = 255;  // characters of one text line
inline constexpr int32_t kLastFirstLine = 65535;        // NewsItem.FirstLine holds 16 bits

struct NewsDatabaseRecord {
  int IndexFd = -1;            // the index, open for reading and writing
  int TextFd = -1;             // the text file, open for reading
  int32_t Position = 0;        // index position just after the record last read or written
  TextLineReader Pass;         // the forward pass over TextFd (lines consumed, read-ahead)
  int LockFd = -1;             // the lock file while a lock is held
  int LockDepth = 0;           // nested holds of the lock in this run
  bool LockExclusive = false;  // the lock is held exclusively
  // The item loaded for editing (newsdb/item_rewrite.h): its position and its
  // record's bytes as they were read, checked again before the text is replaced.
  int32_t LoadedPosition = -1;
  NewsItemBytes LoadedBytes{};
  // Test aid: when not 0, the run kills itself (SIGKILL) just before the
  // KillAtStep-th durable step (write, flush, rename, unlink) of a rebuild.
  uint32_t KillAtStep = 0;
  uint32_t StepsTaken = 0;
  // Test aid: when true, a rebuild stops itself (SIGSTOP) with its new files
  // complete, just before it commits the swap.
  bool HoldAtSwap = false;
};

extern NewsDatabaseRecord NewsDatabase;

// Sets IndexFileName and TextFileName: <L value>.IDX/.DAT, or BELLCAST.IDX/.DAT
// without /L, both upper case.
void SettleNewsFileNames();

// What opening the database found and made (the screen of the mode shows it:
// ShowNewsOpening in session/news_notices.h).
enum class NewsOpened {
  Opened,          // both files were there, or both were missing and made empty
  TextCreated,     // the text file was missing: made empty, the index emptied
  NotCreated,      // both were missing and could not be made: nothing is open
  TextNotCreated,  // the text file was missing and could not be made (or the index
                   // not emptied): the text file is not open
};
struct NewsOpening {
  NewsOpened Outcome = NewsOpened::Opened;
  std::string IndexKeptAs;  // TextCreated/TextNotCreated: where the old index was set aside
};
// Opens the index (read/write) and the text file (read) for the mode, creating
// them as start-up does: a missing index creates both empty; a missing text
// file creates it empty and empties the index. Any open failure but those two
// ends the run through FatalIoError.
NewsOpening OpenNewsDatabase();
void CloseNewsIndex();     // errors ignored; safe when not open
void CloseNewsText();      // errors ignored; safe when not open
void CloseNewsDatabase();  // both

// Number of records of the open index.
int32_t CountNewsItems();
// Reads record `position` (from 0) into NewsItem; false beyond the end (NewsItem
// unchanged). On success NewsDatabase.Position is position + 1.
bool ReadNewsItem(int32_t position);
// The same, also giving the record's 154 bytes as they are stored.
bool ReadNewsItem(int32_t position, NewsItemBytes& stored);

// The index records of one pass front to back (READ's items, VIEW's list),
// read a block of 64 KiB at a time: ReadNewsItemInPass does what ReadNewsItem
// does, but reads the file only for a position its block does not hold. A
// record rewritten after its block was read is seen at the next pass.
struct NewsIndexPass {
  std::vector<uint8_t> Block;
  int32_t First = 0;  // the position of the block's first record
  int32_t Count = 0;  // whole records in the block
};
bool ReadNewsItemInPass(NewsIndexPass& pass, int32_t position);

// Decodes every record of the open index into NewsItem in turn, front to back,
// and calls `each` after each one; the index is read in large blocks. For a pass
// that waits for nothing between records (a mode counting what it will show).
// A record that is gone by the time its block is read ends the pass. Afterwards
// NewsDatabase.Position is just after the last record decoded.
void ScanNewsItems(const std::function<void()>& each);

// Starts a forward pass over the open text file from its first line.
void StartNewsTextPass();
// The forward pass for NewsItem: skips lines until the pass reaches
// NewsItem.FirstLine, then returns its StoredLines lines (element 0 is buffer
// slot 1), each cut to 255 characters; lines missing at the end of the file
// come back empty. A run that lies before the lines already consumed gets none.
std::vector<std::string> LoadNewsItemLines();
// As LoadNewsItemLines, into `lines`, reusing the strings already there.
void LoadNewsItemLinesInto(std::vector<std::string>& lines);

// The line where the next appended item would start now: FirstLine +
// StoredLines of the last record, 0 for an empty index.
int32_t NextFirstLine();

// The lines as every writer stores them: the first 200, each with any CR, LF
// or NUL taken out (the text file's line ends are the database's shape, so no
// line may hold one, whatever path it came by) and then cut to 255 characters.
std::vector<std::string> LinesToStore(const std::vector<std::string>& lines);

// Appends NewsItem with `lines` (through LinesToStore):
// under the lock, FirstLine becomes the end of the last run, LineCount and
// StoredLines the number of lines; the lines go to the end of the text file and
// the record to the end of the index. On a damaged database (CheckNewsDatabase)
// or when FirstLine would lie beyond 65535 nothing is written. On Appended
// NewsDatabase.Position is the new record count.
enum class AppendOutcome {
  Appended,
  Damaged,  // the index does not match the text file: nothing written
  Full,     // the item would start beyond line 65535: nothing written
};
AppendOutcome AppendNewsItem(const std::vector<std::string>& lines);

// Writes NewsItem back at the position of the record last read (Position - 1).
// False, with nothing written, when the database was rebuilt by another run
// since it was opened (that position may now hold another item).
bool RewriteNewsItem();

// What a writer finds when it checks the invariant it relies on.
struct NewsSoundness {
  bool Sound = false;     // runs in index order from line 0, no gaps or overlaps,
                          // and the text file holds every line they claim
  int32_t End = 0;        // the end of the last run (where an append starts)
  int64_t EndOffset = 0;  // byte offset in the text file just after line End - 1
};
// Checks the index (its whole records) against the text file (-1 when there is
// none); reads both once, front to back.
NewsSoundness CheckNewsDatabase(int index_fd, int text_fd);
// The same, reading the text file through `reader` (its read-ahead room is
// kept for the caller's next check).
NewsSoundness CheckNewsDatabase(int index_fd, int text_fd, TextLineReader& reader);

// Closes the files and puts NewsDatabase back to its start value.
void ResetNewsDatabase();
