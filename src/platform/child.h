// Child programs. The command line is split at blanks (no shell is involved, so
// no text in it can start another command); the child runs with the caller's
// line (or the local terminal) as its stdin/stdout; before it the tty gets the
// mode it had at start-up, and raw mode returns afterwards.
#pragma once

#include <string>
#include <vector>

namespace plat {

std::vector<std::string> SplitAtBlanks(const std::string& command_line);
// Runs program with args; returns its exit status, or -1 when it could not be
// started. The current folder is put back afterwards.
int RunChild(const std::string& program, const std::vector<std::string>& args);

}  // namespace plat
