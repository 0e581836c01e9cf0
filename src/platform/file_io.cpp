/*
 * Wraps the system's file calls so that callers get a plain result and find the cause of a failure
 * in errno. The module keeps no state: the open functions hand a descriptor to the caller, who
 * passes it to the other calls and closes it. Reads and writes loop over short transfers and
 * interruptions, so one call covers the whole request unless the file ends or an error comes.
 */
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace plat {

namespace {

int OpenWith(const std::string& path, int flags) {
  int fd;
  do {
    // O_CLOEXEC is part of the open itself, so no moment is left in which another thread could
    // start a program that inherits the descriptor. The mode counts only when O_CREAT makes a new
    // file.
    fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

int OpenForReading(const std::string& path) { return OpenWith(path, O_RDONLY); }
int OpenForUpdate(const std::string& path) { return OpenWith(path, O_RDWR); }
int CreateTruncated(const std::string& path) {
  return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC);
}
int CreateForUpdate(const std::string& path) { return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC); }

int OpenShared(const std::string& path, OpenMode mode) {
  int flags = O_RDONLY;
  // The umask still takes bits away: 0666 under umask 022 becomes 0644. A file that already exists
  // keeps its mode.
  mode_t permissions = 0666;
  switch (mode) {
    case OpenMode::Read:
      flags = O_RDONLY;
      break;
    case OpenMode::ReadWrite:
      flags = O_RDWR;
      break;
    case OpenMode::ReadWriteCreate:
      flags = O_RDWR | O_CREAT;
      break;
    case OpenMode::CreateExclusive:
      flags = O_RDWR | O_CREAT | O_EXCL;
      break;
    case OpenMode::CreateEmptyForWrite:
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case OpenMode::CreateEmptyForUpdate:
      flags = O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::CreateExclusivePrivate:
      flags = O_RDWR | O_CREAT | O_EXCL;
      permissions = 0600;
      break;
  }
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, permissions);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int64_t ReadAt(int fd, int64_t offset, void* buffer, std::size_t size) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    // Each pass asks for what is still missing: if 1000 of 4096 bytes came, the next asks for 3096
    // at offset + 1000. The descriptor's own position does not move.
    const ssize_t n = pread(fd, bytes + done, size - done,
                            static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      // An error after a partial read also gives -1; the bytes already in the buffer are not
      // reported.
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

namespace {

// The write-everything loop: at offset + done, or at the position when offset is -1.
bool WriteLoop(int fd, int64_t offset, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = offset < 0 ? write(fd, data.data() + done, data.size() - done)
                                 : pwrite(fd, data.data() + done, data.size() - done,
                                          static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing sets no errno, so one is given here; trying again could loop forever.
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteAllAt(int fd, int64_t offset, std::string_view data) {
  // A negative offset becomes 0 because WriteLoop would take it as a request to write at the
  // descriptor's position.
  return WriteLoop(fd, offset < 0 ? 0 : offset, data);
}

bool WriteAll(int fd, std::string_view data) { return WriteLoop(fd, -1, data); }

bool WriteBothAt(int fd, int64_t offset, std::string_view first, std::string_view second) {
  if (offset < 0) offset = 0;
  std::size_t done = 0;
  const std::size_t total = first.size() + second.size();
  // The parts are rebuilt from done on each pass. With pieces of 10 and 20 bytes and 14 written,
  // the first is left out and the second resumes at its byte 4, with 16 bytes to go at offset +
  // 14.
  while (done < total) {
    iovec parts[2];
    int count = 0;
    if (done < first.size())
      parts[count++] = {const_cast<char*>(first.data() + done), first.size() - done};
    const std::size_t in_second = done > first.size() ? done - first.size() : 0;
    if (in_second < second.size())
      parts[count++] = {const_cast<char*>(second.data() + in_second), second.size() - in_second};
    const ssize_t n =
        pwritev(fd, parts, count, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

int64_t SizeOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool FactsOf(int fd, FileFacts& facts) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  facts.Size = static_cast<int64_t>(st.st_size);
  facts.ModifiedAt = static_cast<int64_t>(st.st_mtime);
  return true;
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool SyncDescriptor(int fd) { return fsync(fd) == 0; }

bool TruncateTo(int fd, int64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // A new or renamed entry belongs to the folder's data, so syncing the file alone need not make
  // its name last through a crash.
  fsync(fd);
  close(fd);
}

bool RenamePath(const std::string& from, const std::string& to) {
  // An existing target is replaced in one step; a target on another file system fails with EXDEV.
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemovePath(const std::string& path) { unlink(path.c_str()); }
bool MakePrivateFolder(const std::string& path) {
  // Creating first and looking only on EEXIST leaves no gap between a check and the creation.
  if (mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test below. A folder of
  // mode 0750 fails too, since 0750 & 0077 is 0050.
  if (lstat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 0077) != 0) {
    errno = EEXIST;
    return false;
  }
  return true;
}
void RemoveEmptyFolder(const std::string& path) { rmdir(path.c_str()); }
bool RemovePathChecked(const std::string& path) { return unlink(path.c_str()) == 0; }
bool PathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool LockDescriptor(int fd, bool exclusive) {
  // The lock belongs to the open file, not to the process: a second open of the same path in this
  // process can conflict with it.
  return flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0;
}

uint64_t FreeBytesIn(const std::string& folder) {
  struct statvfs info {};
  if (statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return 0;
  // f_bavail counts blocks of f_frsize bytes; the cast comes first so that the product is taken in
  // 64 bits.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

int RunnableFileError(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  // A folder can pass the X_OK test as well, where it means the right to enter, so the file type
  // is checked first.
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

void CloseFile(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// fd is passed by value, so the caller's variable keeps the old number and must not be closed
// again, as the number may soon name another file.
bool CloseChecked(int fd) { return close(fd) == 0; }

}  // namespace plat
