// Swapping rebuilt files in. The rebuilt index and text file are complete and
// flushed under temporary names; the commit note <base>.SWP then names every
// move (temporary name -> real name, absolute paths) and is itself written
// under a temporary name, flushed and renamed into place: that rename is the
// moment the new generation exists. The moves follow; the note is removed last.
// A run that finds the note (a crash or kill struck between the commit and the
// end) carries out the moves still to do before it opens anything. A crash
// before the commit leaves the old files untouched and the temporary files
// behind. Both routines need the exclusive lock.
#pragma once

#include <string>
#include <vector>

struct FileMove {
  std::string From;
  std::string To;
};

// Commits the moves and carries them out; a file error ends the run through
// FatalIoError (a committed swap is then finished by the next run).
void CommitSwap(const std::vector<FileMove>& moves);
// True when a commit note is present.
bool SwapPending();
// Carries out the moves of a commit note left behind and removes it; a note
// that is not whole (it cannot be: it is renamed into place complete) is removed.
void FinishPendingSwap();
