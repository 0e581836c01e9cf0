// Files: DOS names on a case-sensitive file system. Backslashes count as folder
// separators and a drive letter ("C:") is dropped; each component of a name that
// does not exist as written is looked up in its folder without regard to case
// (an exact spelling wins); a name found nowhere keeps the spelling it was given,
// so a new file gets the spelling it is created with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The path to use for a DOS-style name: separators converted, and when a file
// of that name exists in another case, that file's real path.
std::string ResolvePath(std::string_view dos_name);
// ResolvePath made absolute (relative names are taken from the current folder);
// an empty name is the current folder. For messages and logs.
std::string AbsolutePath(std::string_view dos_name);
bool FileExists(std::string_view dos_name);
// True when the file exists and is read-only: its mode grants no one write
// access (0444, which root could still write), or this process may not write it.
bool FileReadOnly(std::string_view dos_name);
// The real path of an existing file (links and "." or ".." resolved); the path
// as given when it cannot be resolved.
std::string RealPathOf(const std::string& path);
// A file's identity on this system (device and inode, links followed): two
// names are one file exactly when their identities are equal.
struct FileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> IdentityOf(
    const std::string& path);  // nullopt when not there  // a regular file (after ResolvePath)
// The identity of an open file; nullopt with errno set when fstat fails.
std::optional<FileIdentity> IdentityOfOpen(int fd);
// Opens a file whose name comes from outside (a drop file, a ";DISPLAY" line, a
// file to post or import) for reading, the way that never hangs the run: the open
// does not block (a FIFO, a device), and only a regular file (links followed) is
// read. Returns the descriptor (blocking, close-on-exec) or -1 with errno set;
// anything that is no regular file gives ENOENT, so it counts as missing.
int OpenRegularForReading(std::string_view dos_name);
// The step both that and OpenRegularForWriting take: opens the real path with
// open_flags plus O_NONBLOCK, O_NOCTTY and O_CLOEXEC (mode 0644 when created),
// keeps the descriptor only when it is a regular file (else -1 with errno set
// to not_regular_errno), and makes it blocking again.
int OpenIfRegular(const std::string& path, int open_flags, int not_regular_errno);
// The whole of a regular file (through OpenRegularForReading); nullopt when it
// cannot be read or is no regular file.
std::optional<std::string> ReadWholeFile(std::string_view dos_name);
// Replaces a file as one step: a new file in the same folder gets `head`, then
// whatever the old file held beyond head's length, is flushed to the disk and
// renamed over the old one (a symbolic link keeps pointing at the new file; the
// old file's permissions are kept). At no moment is the file missing or
// half-written. False with errno set when it fails; the old file is then as it was.
bool ReplaceFileHead(std::string_view dos_name, std::string_view head);
std::string CurrentFolder();  // absolute, with a trailing '/'
// The names of the regular files in a folder (with its trailing '/'; "" = the
// current one), as written; empty when it cannot be read.
std::vector<std::string> RegularFileNames(const std::string& folder);
// Creates (or empties) a file and writes data to it; false with errno set when
// that fails (the file may then be partly written).
bool WriteWholeFile(std::string_view dos_name, std::string_view data);
// Removes a file; false with errno set when it could not be removed.
bool RemoveFile(std::string_view dos_name);
bool ChangeFolder(std::string_view folder);       // false when the folder cannot be entered
uint64_t FreeDiskBytes(std::string_view folder);  // bytes free for us there; 0 when unknown
std::string GetEnv(const char* name);             // empty when unset

}  // namespace plat
