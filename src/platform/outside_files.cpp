/*
 * Resolves DOS names to host paths, to test them with stat or open them for writing as descriptors
 * that the caller ends with CloseDescriptor.
 */
#include "platform/outside_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace plat {

bool NameExists(std::string_view dos_name) {
  struct stat st {};
  return !dos_name.empty() && stat(ResolvePath(dos_name).c_str(), &st) == 0;
}

int OpenRegularForWriting(std::string_view dos_name, bool append) {
  if (dos_name.empty()) {
    errno = ENOENT;
    return -1;
  }
  // A FIFO without a reader fails at once instead of waiting.
  const int fd = OpenIfRegular(ResolvePath(dos_name), O_WRONLY | O_CREAT, EINVAL);
  if (fd < 0) return -1;
  if (append ? lseek(fd, 0, SEEK_END) < 0 : ftruncate(fd, 0) != 0) {
    // close may change errno, so the cause of the failed seek or truncation is saved across it.
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

void CloseDescriptor(int fd) {
  if (fd >= 0) close(fd);
}

}  // namespace plat
