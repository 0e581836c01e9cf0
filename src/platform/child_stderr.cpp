// A child program's stderr into the run log (see child_stderr.h).
#include "platform/child_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/caller_line.h"
#include "platform/run_log.h"

namespace plat {

namespace {

// A line without an end is logged by parts at this length, so a child that
// never ends a line cannot grow the buffer without bound.
constexpr std::size_t kLongestLine = 4096;

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The state of a line as a terminal would show it: what follows its last CR,
// without the blanks at both ends.
std::string ShownState(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a CR LF line end
  const std::size_t cr = line.rfind('\r');
  if (cr != std::string_view::npos) line.remove_prefix(cr + 1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return std::string(line);
}

void LogLines(ChildStderrRecord& record, std::string_view bytes) {
  std::vector<std::string> lines;
  TakeChildStderrLines(record.Partial, bytes, lines);
  for (const std::string& line : lines) LogChildLine(record.Name, line);
}

}  // namespace

void TakeChildStderrLines(std::string& partial, std::string_view bytes,
                          std::vector<std::string>& lines) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) {
      partial.append(bytes.substr(at));
      break;
    }
    partial.append(bytes.substr(at, end - at));
    std::string shown = ShownState(partial);
    if (!shown.empty()) lines.push_back(std::move(shown));
    partial.clear();
    at = end + 1;
  }
  if (partial.size() <= kLongestLine) return;
  // Progress without line ends keeps only its latest state (from the last CR
  // that has text after it); a long line without any CR goes out in parts.
  const std::size_t cr = partial.rfind('\r', partial.size() - 2);
  if (cr != std::string::npos) partial.erase(0, cr);
  if (partial.size() > kLongestLine) {
    std::string shown = ShownState(partial);
    if (!shown.empty()) lines.push_back(std::move(shown));
    partial.clear();
  }
}

bool OpenChildStderr(ChildStderrRecord& record, const std::string& program) {
  record = ChildStderrRecord{};
  const std::size_t slash = program.find_last_of("/\\");
  record.Name = slash == std::string::npos ? program : program.substr(slash + 1);
  if (!RunLog.Enabled) return true;
  if (StderrIsCallerLine()) {
    // A local session on the terminal keeps its stderr (a shell's prompt is
    // there); only a remote caller's line is kept free of the child's.
    if (!LineAttached()) return true;
    record.ChildFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return record.ChildFd >= 0;
  }
  if (isatty(STDERR_FILENO) == 1) return true;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  record.ReadFd = ends[0];
  record.ChildFd = ends[1];
  fcntl(record.ReadFd, F_SETFL, fcntl(record.ReadFd, F_GETFL) | O_NONBLOCK);
  return true;
}

void PumpChildStderr(ChildStderrRecord& record) {
  if (record.ReadFd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(record.ReadFd, buf, sizeof buf);
    if (n > 0) {
      LogLines(record, std::string_view(buf, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) CloseFd(record.ReadFd);  // every writer is gone
    return;
  }
}

void CloseChildStderr(ChildStderrRecord& record) {
  CloseFd(record.ChildFd);
  // What a child left in the pipe; a grandchild that still holds the pipe open
  // is not waited for.
  PumpChildStderr(record);
  if (!record.Partial.empty()) {
    const std::string last = ShownState(record.Partial);
    if (!last.empty()) LogChildLine(record.Name, last);
  }
  record.Partial.clear();
  CloseFd(record.ReadFd);
}

}  // namespace plat
