// Sysop lines on stderr during a remote door run (see caller_line.h).
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/caller_line.h"
#include "platform/run_log.h"

namespace plat {

namespace {
bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

bool StderrIsCallerLine() {
  if (SameFile(STDERR_FILENO, STDIN_FILENO) || SameFile(STDERR_FILENO, STDOUT_FILENO)) return true;
  // A caller's line handed over by number (DOOR32.SYS) may be stderr as well.
  return LineAttached() &&
         (SameFile(STDERR_FILENO, LineInputFd()) || SameFile(STDERR_FILENO, LineOutputFd()));
}

void SysopLog(std::string_view plain_text_line) {
  if (!LineAttached() || StderrIsCallerLine()) return;
  LogNote(plain_text_line);
}

void StartupNote(std::string_view plain_text_line) {
  if (StderrIsCallerLine()) return;
  LogNote(plain_text_line);
}

}  // namespace plat
