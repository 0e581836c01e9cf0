// Child programs. The command line is split at blanks (no shell is involved, so
// no text in it can start another command); the child runs with the caller's
// line (or the local terminal) as its stdin/stdout; before it the tty gets the
// mode it had at start-up, and raw mode returns afterwards.
//
// A socket line read through the telnet filter is never handed to a child: the
// child gets one end of a socket pair in its own process group, and the program
// relays between the pair and the line in the telnet forms (telnet.h), offering
// BINARY first when negotiation is on (/O). While any child runs the program
// watches the line for a hang-up, the clock for the caller's time and, on a
// relayed line, the traffic for inactivity; when one of them comes, or a
// hang-up or termination signal, the child is told to end (SIGTERM, or the
// signal that came) and killed a grace time (kChildGraceMs unless the run
// asks for another) later if it is still there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

inline constexpr int kChildGraceMs = 1000;  // a child told to end has this long before SIGKILL
inline constexpr int kChildDrainMs = 2000;  // what an ended child sent goes out within this time

std::vector<std::string> SplitAtBlanks(const std::string& command_line);

// What ends a child besides its own exit.
struct ChildLimits {
  int64_t EndAtMs = -1;       // MonotonicMs() at which the caller's time is used up; -1 none
  int64_t InactivityMs = -1;  // relayed line: no byte either way for this long; -1 none
};

enum class ChildEnd : unsigned char {
  Exited,      // the child ended by itself
  NotStarted,  // it could not be started (StartError says why)
  HungUp,      // the caller hung up (carrier lost from now on)
  Signal,      // a hang-up or termination signal came
  TimeUp,      // the caller's time was used up
  Inactive,    // nothing came or went on the relayed line for the inactivity limit
};

struct ChildOutcome {
  int Status = -1;     // exit status, 128 + n when a signal n ended it, -1 when not started
  int StartError = 0;  // errno of a failed start
  ChildEnd End = ChildEnd::Exited;
};

struct ChildSpec {
  std::string Program{};  // a bare name goes through PATH
  std::vector<std::string> Args{};
  std::string Folder{};  // the child's current folder; "" = ours
  ChildLimits Limits{};
  int GraceMs = kChildGraceMs;
  int DrainMs = kChildDrainMs;
};

// Runs the child and waits for it under the watch above. Our own current
// folder is the same afterwards. The child's stderr goes into the run log as
// lines naming it, or nowhere when ours is the caller's line (child_stderr.h).
ChildOutcome RunChildWatched(const ChildSpec& request);
// Runs program with args without limits; returns its exit status, or -1 when it
// could not be started. A hang-up or termination of the run is passed on to
// the child, which gets grace_ms to end.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             int grace_ms = kChildGraceMs);

}  // namespace plat
