// Rebuilding the database and swapping the rebuilt files in.
//
// A rebuild (PACK, the item editor's save) writes the new index and text file
// under this run's scratch names (<BASE>.IDX.<pid>.TMP and <BASE>.DAT.<pid>.TMP
// beside the index, created with O_EXCL, see news_files.h), in large blocks,
// and flushes them. The commit note <base>.SWP then names every move (scratch
// name -> real name, absolute paths); it is itself written under a scratch
// name, flushed and renamed into place: that rename is the moment the new
// generation exists. The moves follow; the note is removed last. A run that
// finds the note (a crash or kill struck between the commit and the end)
// carries out the moves still to do before it opens anything. A crash before
// the commit leaves the old files untouched and the scratch files behind; the
// next writer removes them under the lock.
//
// A note is trusted only as far as it names this database's own files in its
// own folder: each move from one of its scratch names to its index or text
// file. Anything else is refused with an error line; the note stays for the
// sysop and nothing is renamed.
//
// Every routine here needs the exclusive lock (NewsLockHold) held by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "newsdb/text_lines.h"
#include "state/news_item.h"

struct FileMove {
  std::string From;
  std::string To;
};

// A rebuild in progress: the new index and text file, written through buffers
// of kRebuildBlock bytes.
struct NewsRebuildRecord {
  std::string IndexTarget, TextTarget;    // the files the new ones replace
  std::string IndexScratch, TextScratch;  // where the new ones are written
  int IndexFd = -1, TextFd = -1;
  std::string IndexOut, TextOut;          // bytes not yet written
  std::string ReadBlock;                  // RebuildCopyStoredLines' read buffer
  int64_t IndexBytes = 0, TextBytes = 0;  // bytes written to each file so far
  int32_t Lines = 0;                      // text lines added so far
  int32_t Records = 0;                    // index records added so far
};

inline constexpr std::size_t kRebuildBlock = 64 * 1024;

// Starts a rebuild of the database named by IndexFileName/TextFileName:
// finishes a pending swap, removes leftovers of killed runs and creates the two
// scratch files.
void BeginRebuild(NewsRebuildRecord& rebuild);
// Adds `lines` whole text lines (CR LF after each) to the new text file; a
// piece of half a block or more is written straight from where it is.
void RebuildAddText(NewsRebuildRecord& rebuild, std::string_view bytes, int32_t lines);
// Adds the old text file's lines first .. first + count - 1 (CopyLineRunTo),
// in spans as long as the reader's block.
void RebuildCopyLines(NewsRebuildRecord& rebuild, TextLineReader& reader, int32_t first,
                      int32_t count);
// Adds bytes [from, to) of the open file fd (whole lines, `lines` of them) to
// the new text file, read and written in blocks of kRebuildBlock bytes; a last
// line without its line end gets one.
void RebuildCopyBytes(NewsRebuildRecord& rebuild, int fd, int64_t from, int64_t to, int32_t lines);
// Adds the `lines` whole lines of the open file fd that begin at byte `from`,
// as they are stored (only a last line without its line end gets one), read
// and written in blocks of kRebuildBlock bytes; with `keep` false they are
// only passed over. The byte offset after them, or -1 when the file ends
// first (what was added until then stays in the new file).
int64_t RebuildCopyStoredLines(NewsRebuildRecord& rebuild, int fd, int64_t from, int32_t lines,
                               bool keep);
// Counts `lines` whole lines the caller has appended to rebuild.TextOut itself
// (CopyLineRun writes there directly) and writes the buffer out when full.
void RebuildTextAdded(NewsRebuildRecord& rebuild, int32_t lines);
// Adds one record (kNewsItemSize bytes) to the new index.
void RebuildAddRecord(NewsRebuildRecord& rebuild, const uint8_t* record);
// Writes what is left, flushes and closes both files, and swaps them in
// through the commit note.
void CommitRebuild(NewsRebuildRecord& rebuild);
// Closes and removes the scratch files; the database is left as it was.
void AbandonRebuild(NewsRebuildRecord& rebuild);

// Commits the moves and carries them out; a file error ends the run through
// FatalIoError (a committed swap is then finished by the next run).
void CommitSwap(const std::vector<FileMove>& moves);
// True when a commit note is present.
bool SwapPending();
// Carries out the moves of a commit note left behind and removes it; a note
// that is not whole (it cannot be: it is renamed into place complete) is
// removed. A note that names anything but this database's own files ends the
// run through FatalError (exit code EPERM), nothing renamed, the note kept.
void FinishPendingSwap();
