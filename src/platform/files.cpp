// DOS names on a case-sensitive file system: each component of a path that does
// not exist as written is looked up in its folder without regard to case.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace plat {

namespace {

// lstat looks at the link itself, so a symbolic link whose target is gone still counts as existing
// and keeps its spelling.
bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name without regard to case, or empty.
std::string FindInFolder(const std::string& folder, const std::string& name) {
  // An empty folder is the start of a relative path, which means the current folder. Without an
  // exact match the last fitting entry wins, and readdir promises no order, so with both "README"
  // and "readme" present a search for "Readme" may give either.
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      if (found == name) break;  // an exact spelling wins
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

// Tries the converted name as it stands first, and searches folders only when that fails. If the
// disk holds /dos/edit.exe, "C:\DOS\EDIT.EXE" becomes "/DOS/EDIT.EXE"; "DOS" is then found as
// "dos" in "/", and "EDIT.EXE" as "edit.exe" in "/dos/".
std::string ResolvePath(std::string_view dos_name) {
  std::string name(dos_name);
  for (char& ch : name)
    if (ch == '\\') ch = '/';
  // A drive letter means nothing here: "C:\DOS\EDIT.EXE" is "/DOS/EDIT.EXE".
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);
  // A bare "C:" is empty by now and is returned as such; this also keeps name[0] and name.back()
  // below valid.
  if (name.empty() || Exists(name)) return name;
  // Walk the components; once one is found nowhere, the rest is kept as written.
  std::vector<std::string> parts;
  // Empty components are skipped, so "a//b" gives the same two parts as "a/b". For "a/" the last
  // round starts at the end of the name and adds nothing.
  for (std::size_t pos = 0; pos <= name.size();) {
    std::size_t slash = name.find('/', pos);
    if (slash == std::string::npos) slash = name.size();
    if (slash > pos) parts.push_back(name.substr(pos, slash - pos));
    pos = slash + 1;
  }
  // The split drops the leading slash, so it is put back here; without it an absolute path would
  // turn relative.
  std::string result = name[0] == '/' ? "/" : "";
  bool searching = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string use = parts[i];
    // result already holds the earlier components in their real spelling and ends in a slash, or
    // is empty, so it serves both as prefix and as the folder to search.
    if (searching && use != "." && use != ".." && !Exists(result + use)) {
      const std::string found = FindInFolder(result, use);
      if (found.empty()) {
        searching = false;
      } else {
        use = found;
      }
    }
    result += use;
    // A trailing slash in the input is kept, since callers may append a file name to the result.
    if (i + 1 < parts.size() || name.back() == '/') result.push_back('/');
  }
  return result;
}

// Only a leading "./" is taken off; ".." and links stay in the result, unlike with RealPathOf.
std::string AbsolutePath(std::string_view dos_name) {
  const std::string path = ResolvePath(dos_name);
  if (!path.empty() && path[0] == '/') return path;
  if (path.empty() || path == "." || path == "./") return CurrentFolder();
  return CurrentFolder() + (path.starts_with("./") ? path.substr(2) : path);
}

// stat follows links, so a link to a regular file counts, while a folder or a dangling link does
// not.
bool FileExists(std::string_view dos_name) {
  struct stat st {};
  return stat(ResolvePath(dos_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileReadOnly(std::string_view dos_name) {
  const std::string path = ResolvePath(dos_name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  // Asked before access(), which lets root write even to a file of mode 0444.
  if ((st.st_mode & 0222) == 0) return true;
  // Other errors, such as the file vanishing in between, do not count as read-only.
  return access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS);
}

// The type is checked on the open descriptor and not on the path, so the file checked is the very
// file returned even if the name changes hands in between.
int OpenIfRegular(const std::string& path, int open_flags, int not_regular_errno) {
  // O_NONBLOCK: a FIFO or a device never holds the open up.
  const int fd = open(path.c_str(), open_flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // close may change errno, so the caller's code is set after it.
    close(fd);
    errno = not_regular_errno;
    return -1;
  }
  // A regular file never blocks; the flag goes so that the descriptor reads as usual.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

int OpenRegularForReading(std::string_view dos_name) {
  return OpenIfRegular(ResolvePath(dos_name), O_RDONLY, ENOENT);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Equals IdentityOf a path for as long as that path still names the open file.
std::optional<FileIdentity> IdentityOfOpen(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<std::string> ReadWholeFile(std::string_view dos_name) {
  const int fd = OpenRegularForReading(dos_name);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buf[8192];
  for (;;) {
    // A short read is not the end; only 0 is. A read interrupted by a signal matches none of the
    // branches and is simply tried again.
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      close(fd);
      return std::nullopt;
    }
  }
  close(fd);
  return text;
}

std::vector<std::string> RegularFileNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    struct stat st {};
    // No separator is added, which is why folder needs its trailing slash. lstat leaves out links,
    // even those to regular files.
    std::string path = folder;
    path.append(entry->d_name);
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

bool WriteWholeFile(std::string_view dos_name, std::string_view data) {
  const std::string path = ResolvePath(dos_name);
  // O_TRUNC discards the old content before anything is written, so a failed write loses it;
  // ReplaceFileHead keeps it.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!WriteAll(fd, data)) {
    const int err = errno;
    close(fd);
    errno = err;
    return false;
  }
  // Some write errors are reported only by close, so its result counts too.
  return close(fd) == 0;
}

bool RemoveFile(std::string_view dos_name) { return unlink(ResolvePath(dos_name).c_str()) == 0; }

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  // The plat:: prefix is needed: inside this unnamed namespace the plain name would find only the
  // three-argument overload.
  return plat::WriteAll(fd, std::string_view(data, size));
}

// Copies what `from` holds beyond offset `skip` to the end of `to`.
bool CopyTail(int from, off_t skip, int to) {
  char buffer[8192];
  // With a head of 100 bytes and an old file of 8000, this copies bytes 100 to 7999. If skip lies
  // at or beyond the end, the first pread gives 0 and nothing is copied.
  for (off_t at = skip;;) {
    const ssize_t n = pread(from, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer, static_cast<std::size_t>(n))) return false;
    at += n;
  }
}

}  // namespace

std::string RealPathOf(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved = real;
  free(real);
  return resolved;
}

bool ReplaceFileHead(std::string_view dos_name, std::string_view head) {
  std::string path = ResolvePath(dos_name);
  // Through a symbolic link to the file it names, so the link stays.
  if (char* real = realpath(path.c_str(), nullptr)) {
    path = real;
    free(real);
  }
  const int old_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file is fine and is simply created. On any other error the old tail could not be
  // carried over, so nothing is touched.
  if (old_fd < 0 && errno != ENOENT) return false;
  mode_t mode = 0644;
  struct stat st {};
  if (old_fd >= 0 && fstat(old_fd, &st) == 0) mode = st.st_mode & 07777;
  // The new file must be in the same folder because rename cannot cross file systems.
  const std::string fresh = path + ".~" + std::to_string(getpid());
  // O_EXCL refuses a leftover of the same name. Mode 0600 keeps others from reading the content
  // until fchmod sets the final mode.
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool done = false;
  if (fd >= 0) {
    // The steps stop at the first failure. fsync comes before the rename, so the name never moves
    // to content that has not been flushed.
    done = WriteAll(fd, head.data(), head.size()) &&
           (old_fd < 0 || CopyTail(old_fd, static_cast<off_t>(head.size()), fd)) &&
           fchmod(fd, mode) == 0 && fsync(fd) == 0;
    // Saved at once, because close, unlink and SyncFolder may all overwrite errno.
    int error_number = errno;
    // A close error is reported only if no earlier step failed, so the caller sees the first
    // cause.
    if (close(fd) != 0 && done) {
      done = false;
      error_number = errno;
    }
    if (done && rename(fresh.c_str(), path.c_str()) != 0) {
      done = false;
      error_number = errno;
    }
    if (!done) unlink(fresh.c_str());
    // The rename itself is made durable too: a crash right after a save must
    // not bring the old file back.
    if (done) SyncFolder(path.substr(0, path.rfind('/') + 1));
    errno = error_number;
  }
  if (old_fd >= 0) {
    const int error_number = errno;
    close(old_fd);
    errno = error_number;
  }
  return done;
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (getcwd(buf.data(), buf.size()) != nullptr) break;
    // The fallback still ends in a slash, so a name appended to it works as a relative path.
    if (errno != ERANGE) return "./";
    buf.resize(buf.size() * 2);
  }
  std::string folder(buf.data());
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

bool ChangeFolder(std::string_view folder) {
  std::string path = ResolvePath(folder);
  // A bare drive such as "C:" resolves to an empty name and is refused, so the current folder
  // stays as it is.
  if (path.empty()) return false;
  return chdir(path.c_str()) == 0;
}

// For "C:" the empty name reaches FreeBytesIn, which answers for the current folder.
uint64_t FreeDiskBytes(std::string_view folder) { return FreeBytesIn(ResolvePath(folder)); }

std::string GetEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace plat
