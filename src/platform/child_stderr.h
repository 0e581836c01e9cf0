// A child program's stderr while it runs. When our stderr is a log (neither a
// terminal nor the caller's line) the child writes into a pipe that the wait
// reads (child_watch.cpp): each whole line becomes a log line naming the child
// ("node 1: sz: Sending: NEWS.ZIP"), and a line of carriage-return progress
// ("\rBytes Sent: 1024 ... \rBytes Sent: 5000 ...") keeps only its last state.
// When our stderr is the remote caller's line the child's goes nowhere, so
// that it can never write into the caller's session. Otherwise (a terminal, or
// no run log) the child shares our stderr.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ChildStderrRecord {
  int ChildFd = -1;     // what the child gets as descriptor 2; -1: ours, inherited
  int ReadFd = -1;      // our end of the pipe; -1: nothing to read
  std::string Name;     // the child's name in the log (its program's file name)
  std::string Partial;  // bytes of a line not ended yet
};

// Chooses where the child's stderr goes (see above); program is its path.
// False (errno set) when a pipe or /dev/null cannot be opened.
bool OpenChildStderr(ChildStderrRecord& record, const std::string& program);
// Reads what the child has written and logs the whole lines (never waits).
void PumpChildStderr(ChildStderrRecord& record);
// After the child: reads what is left without waiting, logs the last line even
// without its line end, and closes both ends.
void CloseChildStderr(ChildStderrRecord& record);
// Splits bytes into the lines to log: whole lines are appended to lines, the
// rest stays in partial. A CR starts the line's state anew (progress), blanks
// at both ends go, empty lines are dropped. For tests.
void TakeChildStderrLines(std::string& partial, std::string_view bytes,
                          std::vector<std::string>& lines);

}  // namespace plat
