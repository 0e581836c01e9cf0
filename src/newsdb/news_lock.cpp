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

}  // namespace

NewsLockHold::NewsLockHold(bool exclusive) {
  NewsDatabaseRecord& db = NewsDatabase;
  if (db.LockDepth > 0) {
    if (exclusive && !db.LockExclusive) {
      if (db.LockFd < 0) FatalIoError(EACCES, IndexSidecarPath(".LCK"));
      Flock(db.LockFd, LOCK_EX);
      db.LockExclusive = true;
      upgraded_ = true;
    }
    ++db.LockDepth;
    return;
  }
  const std::string path = IndexSidecarPath(".LCK");
  int fd = OpenFile(path, O_RDWR | O_CREAT);
  if (fd < 0 && !exclusive) fd = OpenFile(path, O_RDONLY);
  if (fd < 0 && exclusive) FatalIoError(errno, path);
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
  if (upgraded_ && db.LockFd >= 0) {
    flock(db.LockFd, LOCK_SH);
    db.LockExclusive = false;
  }
}
