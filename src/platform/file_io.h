// The general file operations on descriptors, so that no layer above needs a
// system I/O header: opening (always close-on-exec, retried on EINTR), reading
// and writing at an offset until all is done, size, flush, truncate, rename,
// remove and close. Paths are real paths (plat::ResolvePath first for a DOS
// name). Every operation reports failure with its result and errno; the layers
// above decide whether a failure ends the run (FatalIoError) or is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

int OpenForReading(const std::string& path);  // -1 with errno set on failure
int OpenForUpdate(const std::string& path);   // reading and writing, must exist
// Creates the file or empties it, for writing (mode 0644 before the umask).
int CreateTruncated(const std::string& path);
// Creates the file or empties it, for reading and writing.
int CreateForUpdate(const std::string& path);
// The ways the news database, its rebuilds and the swap file open their files.
// The files they make are mode 0666 before the umask, so that every node's run
// (each perhaps under its own user) can open them again; only the private mode
// makes a file for this process's user alone.
enum class OpenMode {
  Read,                   // reading only; the file must exist
  ReadWrite,              // reading and writing; the file must exist
  ReadWriteCreate,        // reading and writing; created when missing, kept when there
  CreateExclusive,        // reading and writing a new file; EEXIST when one is there
  CreateEmptyForWrite,    // writing only; created, or emptied when there
  CreateEmptyForUpdate,   // reading and writing; created, or emptied when there
  CreateExclusivePrivate  // as CreateExclusive, but mode 0600 (a run's own swap file)
};
// Opens path that way (close-on-exec, retried on EINTR); -1 with errno set.
int OpenShared(const std::string& path, OpenMode mode);
// Reads up to size bytes at offset until all are read or the file ends. The
// count read (less than size only at the end of the file), or -1 with errno set.
int64_t ReadAt(int fd, int64_t offset, void* buffer, std::size_t size);
// Writes all of data at offset; false with errno set (EIO for a write of nothing).
bool WriteAllAt(int fd, int64_t offset, std::string_view data);
// WriteAllAt of first followed by second, in one call where the system takes
// both (the second piece is not copied behind the first).
bool WriteBothAt(int fd, int64_t offset, std::string_view first, std::string_view second);
// Writes all of data at the descriptor's position (files, pipes, terminals); the same results.
bool WriteAll(int fd, std::string_view data);
// The size of an open file, or -1 with errno set.
int64_t SizeOf(int fd);
// What the download box shows of a file: its size and modification time.
struct FileFacts {
  int64_t Size = 0;
  int64_t ModifiedAt = 0;  // seconds since the epoch
};
// The facts of an open file; false with errno set when fstat fails.
bool FactsOf(int fd, FileFacts& facts);
// True when fd is open on a regular file.
bool IsRegularFile(int fd);
bool SyncDescriptor(int fd);                 // fsync
bool TruncateTo(int fd, int64_t size);       // ftruncate
void SyncFolder(const std::string& folder);  // flushes a folder's entries; best effort
bool RenamePath(const std::string& from, const std::string& to);
void RemovePath(const std::string& path);  // errors ignored
// Makes a folder only this user may enter (mode 0700). A folder of that name
// that is already there counts only when it is a real folder (not a link) of
// this user's with no rights for others; false with errno set otherwise.
bool MakePrivateFolder(const std::string& path);
void RemoveEmptyFolder(const std::string& path);  // errors ignored
// Removes a file; false with errno set when it could not be removed.
bool RemovePathChecked(const std::string& path);
// True when something exists under path (access F_OK); false with errno set.
bool PathExists(const std::string& path);
// One flock call on fd: a shared or an exclusive lock, waited for. False with
// errno set (EINTR when a signal came first; the caller decides whether to retry).
bool LockDescriptor(int fd, bool exclusive);
// Free bytes for this process's user on the file system holding folder (a real
// path; "" is the current folder); 0 when the query fails.
uint64_t FreeBytesIn(const std::string& folder);
// 0 when path names a regular file (links followed) this process may run; else
// the errno of the failed look-up, or EACCES for anything else that is not runnable.
int RunnableFileError(const std::string& path);
// Closes fd when it is open and sets it to -1; errors ignored.
void CloseFile(int& fd);
// Closes fd; false with errno set when the close reports an error (a write
// that did not reach the disk).
bool CloseChecked(int fd);

}  // namespace plat
