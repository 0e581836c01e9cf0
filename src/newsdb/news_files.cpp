#include "newsdb/news_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "newsdb/news_database.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"

std::string IndexPath() { return plat::ResolvePath(IndexFileName); }
std::string TextPath() { return plat::ResolvePath(TextFileName); }

std::string IndexSidecarPath(std::string_view extension) {
  std::string base = IndexFileName;
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".IDX") == 0)
    base.resize(base.size() - 4);
  return plat::ResolvePath(base + std::string(extension));
}

std::string ScratchName() {
  if (!ScratchFileName.empty()) return ScratchFileName;
  return "BCAST." + std::to_string(DoorState.Node);
}

std::string RebuildFileName(const std::string& target, RebuiltFile which) {
  return FolderOf(target) +
         (which == RebuiltFile::Index ? std::string("BELLCAST.TMP") : ScratchName());
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder = plat::CurrentFolder();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + path;
}

bool IsSameFile(int fd, const std::string& path) {
  struct stat a {
  }, b{};
  if (fd < 0 || fstat(fd, &a) != 0 || stat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void DurableStep() {
  ++NewsDatabase.StepsTaken;
  if (NewsDatabase.KillAtStep != 0 && NewsDatabase.StepsTaken >= NewsDatabase.KillAtStep)
    raise(SIGKILL);
}

void WriteAllAt(int fd, int64_t offset, std::string_view data, const std::string& file_name) {
  DurableStep();
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = pwrite(fd, data.data() + done, data.size() - done,
                             static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FatalIoError(errno, file_name);
    if (n == 0) FatalIoError(EIO, file_name);
    done += static_cast<std::size_t>(n);
  }
}

void SyncFile(int fd, const std::string& file_name) {
  DurableStep();
  if (fsync(fd) != 0) FatalIoError(errno, file_name);
}

void TruncateFile(int fd, int64_t size, const std::string& file_name) {
  DurableStep();
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) FatalIoError(errno, file_name);
}

void SyncFolderOf(const std::string& path) {
  DurableStep();
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the entry itself is written; flushing it is best effort
  fsync(fd);
  close(fd);
}

void RenameFile(const std::string& from, const std::string& to) {
  DurableStep();
  if (std::rename(from.c_str(), to.c_str()) != 0) FatalIoError(errno, to);
}

int OpenFile(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenForReading(const std::string& path) { return OpenFile(path, O_RDONLY); }
int OpenForUpdate(const std::string& path) { return OpenFile(path, O_RDWR); }
int CreateTruncated(const std::string& path) {
  return OpenFile(path, O_WRONLY | O_CREAT | O_TRUNC);
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

int64_t FileSizeOf(int fd, const std::string& file_name) {
  struct stat st {};
  if (fstat(fd, &st) != 0) FatalIoError(errno, file_name);
  return static_cast<int64_t>(st.st_size);
}

std::string ReadBytesAt(int fd, int64_t from, int64_t to, const std::string& file_name) {
  std::string data(static_cast<std::size_t>(to > from ? to - from : 0), '\0');
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = pread(fd, data.data() + done, data.size() - done,
                            static_cast<off_t>(from + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FatalIoError(errno, file_name);
    if (n == 0) FatalIoError(EIO, file_name);
    done += static_cast<std::size_t>(n);
  }
  return data;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}
