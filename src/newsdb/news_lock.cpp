#include "newsdb/news_lock.h"

#include <cerrno>

#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "platform/ending.h"
#include "platform/file_io.h"

namespace {

void Flock(int fd, bool exclusive) {
  while (!plat::LockDescriptor(fd, exclusive)) {
    if (errno != EINTR) FatalIoError(errno, IndexSidecarPath(".LCK"));
  }
}

// The file to lock: the lock file, created when missing; else, where no file
// can be created, the index itself (no rebuild can replace it there, since a
// rebuild creates files); -1 when neither exists (then there is nothing to
// guard: the database can only be created, and that fails the same way).
int OpenLockTarget() {
  const std::string path = IndexSidecarPath(".LCK");
  int fd = OpenFile(path, plat::OpenMode::ReadWriteCreate);
  if (fd < 0) fd = OpenFile(path, plat::OpenMode::Read);
  if (fd < 0) fd = OpenFile(IndexPath(), plat::OpenMode::Read);
  return fd;
}

}  // namespace

NewsLockHold::NewsLockHold(bool exclusive) {
  NewsDatabaseRecord& db = NewsDatabase;
  if (db.LockDepth > 0) {
    if (exclusive && !db.LockExclusive) {
      if (db.LockFd < 0) db.LockFd = OpenLockTarget();
      if (db.LockFd >= 0) Flock(db.LockFd, true);
      db.LockExclusive = true;
      upgraded_ = true;
    }
    ++db.LockDepth;
    return;
  }
  const int fd = OpenLockTarget();
  if (fd >= 0) Flock(fd, exclusive);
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
    if (db.LockFd >= 0) plat::LockDescriptor(db.LockFd, false);
    db.LockExclusive = false;
  }
}
