// Inherited descriptors: what a drop file's handle names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/caller_line.h"

namespace plat {

// Negative and unopened descriptors both give Closed; pipes and regular files end as Other.
HandleKind DescribeHandle(int fd) {
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) return HandleKind::Closed;
  if (S_ISSOCK(st.st_mode)) return HandleKind::Socket;
  if (isatty(fd) == 1) return HandleKind::Terminal;
  return HandleKind::Other;
}

// A failed fcntl gives -1, which has the O_NONBLOCK bit set too, hence the sign check.
bool HandleNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

}  // namespace plat
