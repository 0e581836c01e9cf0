#include "newsdb/news_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "platform/ending.h"

namespace {

void Flock(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) FatalIoError(errno, IndexSidecarPath(".LCK"));
  }
}

// The file to lock: the lock file, created when missing; else, where no file
// can be created, the index itself (no rebuild can replace it there, since a
// rebuild creates files); -1 when neither exists (then there is nothing to
// guard: the database can only be created, and that fails the same way).
int OpenLockTarget() {
  const std::string path = IndexSidecarPath(".LCK");
  int fd = OpenFile(path, O_RDWR | O_CREAT);
  if (fd < 0) fd = OpenFile(path, O_RDONLY);
  if (fd < 0) fd = OpenFile(IndexPath(), O_RDONLY);
  return fd;
}

}  // namespace

NewsLockHold::NewsLockHold(bool exclusive) {
  NewsDatabaseRecord& db = NewsDatabase;
  if (db.LockDepth > 0) {
    if (exclusive && !db.LockExclusive) {
      if (db.LockFd < 0) db.LockFd = OpenLockTarget();
      if (db.LockFd >= 0) Flock(db.LockFd, LOCK_EX);
      db.LockExclusive = true;
      upgraded_ = true;
    }
    ++db.LockDepth;
    return;
  }
  const int fd = OpenLockTarget();
  if (fd >= 0) Flock(fd, exclusive ? LOCK_EX : LOCK_SH);
  db.LockFd = fd;
  db.LockExclusive = exclusive;
  db.LockDepth = 1;
}

NewsLockHold::~NewsLockHold() {
  NewsDatabaseRecord& db = NewsDatabase;
  if (db.LockDepth <= 0) return;
  if (--db.LockDepth == 0) {
    CloseFd(db.LockFd);  // closing releases the lock
    db.LockExclusive = false;
    return;
  }
  if (upgraded_) {
    if (db.LockFd >= 0) flock(db.LockFd, LOCK_SH);
    db.LockExclusive = false;
  }
}
