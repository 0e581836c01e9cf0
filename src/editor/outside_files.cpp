/*
 * Turns file names given by the caller into open descriptors, and finds out whether a name is
 * taken or reserved. Both open functions resolve the name and go through OpenRegular, which opens
 * first and then checks the type. A descriptor that is returned belongs to the caller, who must
 * close it.
 */
#include "editor/outside_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/edit_buffer.h"
#include "newsdb/text_lines.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "terminal/pipe_output.h"
#include "terminal/text.h"

namespace {

// Opens without blocking and keeps the descriptor only for a regular file.
int OpenRegular(const std::string& path, int flags) {
  // Without O_NONBLOCK, opening a FIFO would wait for its other end; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  // Checked on the descriptor, not the path, so the file tested is the file used.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int OpenOutsideFileForReading(const std::string& dos_name) {
  if (dos_name.empty()) return -1;
  return OpenRegular(plat::ResolvePath(dos_name), O_RDONLY);
}

// Unlike the open functions this accepts anything stat finds, a directory included.
bool OutsideNameExists(const std::string& dos_name) {
  struct stat st {};
  return !dos_name.empty() && stat(plat::ResolvePath(dos_name).c_str(), &st) == 0;
}

int OpenOutsideFileForWriting(const std::string& dos_name, bool append) {
  if (dos_name.empty()) return -1;
  // O_TRUNC is left out on purpose: the file is emptied only after it has proved to be a regular
  // one.
  const int fd = OpenRegular(plat::ResolvePath(dos_name), O_WRONLY | O_CREAT);
  if (fd < 0) return -1;
  if (append) {
    lseek(fd, 0, SEEK_END);
  } else if (ftruncate(fd, 0) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Both sides are upper-cased, so "con" matches a listed "CON". Without a readable list no name is
// rejected.
bool DeviceNameRejected(const std::string& name) {
  const std::string wanted = UpperCase(name);
  const int fd = OpenOutsideFileForReading("DEVICES.LST");
  if (fd < 0) return false;
  TextLineReader reader;
  StartTextLines(reader, fd);
  reader.StopAtCtrlZ = true;
  std::string line;
  bool listed = false;
  while (!listed && ReadTextLine(reader, line, "DEVICES.LST"))
    listed = (line.empty() || line[0] != ';') && UpperCase(line) == wanted;
  close(fd);
  if (!listed) return false;
  ShowCaller("", 2);
  ShowCaller("|09■ |11Invalid filename.  Please try again|03..."_cp, 1);
  EditBuffer.Key = ' ';
  return true;
}
