// The database lock: an flock on <base>.LCK beside the index (a file of its
// own, because the index itself is replaced by rename when it is rebuilt, and a
// lock on a replaced file would guard nothing). Writers hold it exclusively for
// the whole change; openers hold it shared while they open the two files, so
// that they never pick up the index of one generation and the text file of
// another. Holds nest within a run; an inner exclusive hold upgrades a shared
// one. Where the lock file cannot be created (a folder that takes no new
// files) the index itself is locked: no rebuild can replace it there.
#pragma once

class NewsLockHold {
 public:
  explicit NewsLockHold(bool exclusive);
  ~NewsLockHold();
  NewsLockHold(const NewsLockHold&) = delete;
  NewsLockHold& operator=(const NewsLockHold&) = delete;

 private:
  bool upgraded_ = false;
};
