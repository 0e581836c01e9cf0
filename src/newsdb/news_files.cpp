/*
 * Builds the path names of the news database from IndexFileName and TextFileName and wraps the
 * platform's file calls for its writers. Writes, flushes, truncations, renames and the creation of
 * scratch files call DurableStep before they touch the disk. Where a failure would leave the data
 * in doubt, the wrappers end the run through FatalIoError with the errno of the failed call, so
 * callers have no result to test. The plain open functions return a descriptor or -1 instead, and
 * removing or closing a file reports nothing.
 */
#include "newsdb/news_files.h"

#include <cerrno>
#include <optional>
#include <vector>

#include "newsdb/news_database.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"

std::string IndexPath() { return plat::ResolvePath(IndexFileName); }
std::string TextPath() { return plat::ResolvePath(TextFileName); }

std::string IndexSidecarPath(std::string_view extension) {
  std::string base = IndexFileName;
  // Only an upper-case ".IDX" is taken off, which fits the stored names. The folder part stays,
  // unlike in DatabaseBaseName.
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".IDX") == 0)
    base.resize(base.size() - 4);
  return plat::ResolvePath(base + std::string(extension));
}

std::string DatabaseBaseName() {
  std::string base = IndexFileName;
  // The stored name may still have a backslash from the command line, so both separators count:
  // SUB\NEWS.IDX gives NEWS.
  const std::size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base.erase(0, slash + 1);
  if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".IDX") == 0)
    base.resize(base.size() - 4);
  return base;
}

std::string DatabaseFolder() { return FolderOf(AbsolutePath(IndexPath())); }

std::string ScratchPath(std::string_view kind) {
  return DatabaseFolder() + DatabaseBaseName() + "." + std::string(kind) + "." +
         std::to_string(plat::ProcessId()) + ".TMP";
}

bool IsScratchNameOf(std::string_view name, std::string_view kind) {
  const std::string head = DatabaseBaseName() + "." + std::string(kind) + ".";
  constexpr std::string_view kTail = ".TMP";
  // At least one character must stand between head and tail. BELLCAST.IDX.TMP has 16 characters
  // against 13 + 4, and without this test its head and tail would share a dot and the length taken
  // below would wrap.
  if (name.size() <= head.size() + kTail.size()) return false;
  if (name.substr(0, head.size()) != head) return false;
  if (name.substr(name.size() - kTail.size()) != kTail) return false;
  const std::string_view digits =
      name.substr(head.size(), name.size() - head.size() - kTail.size());
  // Ten digits are enough for the largest 32-bit number, 4294967295.
  if (digits.size() > 10) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  return true;
}

int CreateScratchFile(const std::string& path) {
  DurableStep();
  int fd = OpenFile(path, plat::OpenMode::CreateExclusive);
  // Only an existing file is worth a second try. Any other error goes straight to FatalIoError,
  // with errno still from the failed open.
  if (fd < 0 && errno == EEXIST) {
    plat::RemovePath(path);
    fd = OpenFile(path, plat::OpenMode::CreateExclusive);
  }
  if (fd < 0) FatalIoError(errno, path);
  return fd;
}

void RemoveScratchLeftovers() {
  const std::string folder = DatabaseFolder();
  for (const std::string& name : plat::RegularFileNames(folder)) {
    // The process id in the name is not compared, so this run's own scratch files would go too. It
    // has to run before they are created.
    for (const char* kind : {"IDX", "DAT", "SWP"})
      if (IsScratchNameOf(name, kind)) plat::RemovePath(folder + name);
  }
}

void HoldHere() {
  if (NewsDatabase.HoldAtSwap) plat::StopThisProcess();
}

std::string ScratchName() {
  if (!ScratchFileName.empty()) return ScratchFileName;
  return "BCAST." + std::to_string(DoorState.Node);
}

// The target plays no part, so two rebuilds of the same kind in one run share one name and cannot
// be under way together.
std::string RebuildFileName(const std::string& /*target*/, RebuiltFile which) {
  return ScratchPath(which == RebuiltFile::Index ? "IDX" : "DAT");
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder = plat::CurrentFolder();
  // A current folder of "/" already ends in a slash and must not get a second one.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + path;
}

// Compares the identity of the files, not their names: after another file is renamed over the
// path, the answer is false although fd is still open. It is also false when either identity
// cannot be had.
bool IsSameFile(int fd, const std::string& path) {
  if (fd < 0) return false;
  const std::optional<plat::FileIdentity> held = plat::IdentityOfOpen(fd);
  if (!held) return false;
  const std::optional<plat::FileIdentity> named = plat::IdentityOf(path);
  return named && *named == *held;
}

void DurableStep() {
  // The count goes up before the work is done, so KillAtStep 3 leaves two steps finished and the
  // third not begun. 0 turns the stop off.
  ++NewsDatabase.StepsTaken;
  if (NewsDatabase.KillAtStep != 0 && NewsDatabase.StepsTaken >= NewsDatabase.KillAtStep)
    plat::KillThisProcess();
}

void WriteAllAt(int fd, int64_t offset, std::string_view data, const std::string& file_name) {
  DurableStep();
  if (!plat::WriteAllAt(fd, offset, data)) FatalIoError(errno, file_name);
}

void WriteBothAt(int fd, int64_t offset, std::string_view first, std::string_view second,
                 const std::string& file_name) {
  // Counting both parts as one step means KillAtStep cannot stop the run between them.
  DurableStep();
  if (!plat::WriteBothAt(fd, offset, first, second)) FatalIoError(errno, file_name);
}

void SyncFile(int fd, const std::string& file_name) {
  DurableStep();
  if (!plat::SyncDescriptor(fd)) FatalIoError(errno, file_name);
}

void TruncateFile(int fd, int64_t size, const std::string& file_name) {
  DurableStep();
  if (!plat::TruncateTo(fd, size)) FatalIoError(errno, file_name);
}

void SyncFolderOf(const std::string& path) {
  DurableStep();
  plat::SyncFolder(FolderOf(path));  // the entry itself is written; flushing it is best effort
}

void RenameFile(const std::string& from, const std::string& to) {
  DurableStep();
  if (!plat::RenamePath(from, to)) FatalIoError(errno, to);
}

int OpenForReading(const std::string& path) { return plat::OpenForReading(path); }
int OpenForUpdate(const std::string& path) { return plat::OpenForUpdate(path); }
int CreateTruncated(const std::string& path) {
  return OpenFile(path, plat::OpenMode::CreateEmptyForWrite);
}

void RemoveFile(const std::string& path) { plat::RemovePath(path); }

int64_t FileSizeOf(int fd, const std::string& file_name) {
  const int64_t size = plat::SizeOf(fd);
  if (size < 0) FatalIoError(errno, file_name);
  return size;
}

std::string ReadBytesAt(int fd, int64_t from, int64_t to, const std::string& file_name) {
  // An empty or reversed range gives an empty string instead of a huge size from a negative
  // difference.
  std::string data(static_cast<std::size_t>(to > from ? to - from : 0), '\0');
  const int64_t got = plat::ReadAt(fd, from, data.data(), data.size());
  if (got < 0) FatalIoError(errno, file_name);
  // A short read sets no errno, so EIO is passed instead. Asking for bytes 0 to 308 of a 154-byte
  // file ends here.
  if (got != static_cast<int64_t>(data.size())) FatalIoError(EIO, file_name);
  return data;
}

void CloseFd(int& fd) { plat::CloseFile(fd); }
