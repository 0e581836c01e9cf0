// Child programs. The command line is split at blanks (no shell is involved, so
// no text in it can start another command); the child runs with the caller's
// line (or the local terminal) as its stdin/stdout; before it the tty gets the
// mode it had at start-up, and raw mode returns afterwards.
#pragma once

#include <string>
#include <vector>

namespace plat {

std::vector<std::string> SplitAtBlanks(const std::string& command_line);
// How long a child told to end (the run got SIGHUP or SIGTERM) has before SIGKILL.
inline constexpr int kChildGraceMs = 3000;
// Runs program with args; returns its exit status, or -1 when it could not be
// started. The current folder is put back afterwards. A hang-up or termination
// of the run is passed on to the child, which gets grace_ms to end.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             int grace_ms = kChildGraceMs);

}  // namespace plat
