// The wait for a running child (child.h): the watch of the line, the clock and
// the signals, and on a telnet socket the relay between the line and the
// child's end of a socket pair.
#pragma once

#include <sys/types.h>

#include "platform/child.h"
#include "platform/child_stderr.h"

namespace plat {

struct WatchedChild {
  pid_t Pid = -1;
  int PidFd = -1;    // readable when the child has ended; -1: polled for instead
  int RelayFd = -1;  // our end of the child's socket pair; -1: the child has the line itself
  int GraceMs = kChildGraceMs;          // between the signal to end and SIGKILL
  int DrainMs = kChildDrainMs;          // after the child ended, for sending what it wrote
  ChildStderrRecord* Stderr = nullptr;  // the child's stderr pipe, read while it runs
};

// Waits until the child has ended, or ends it (see child.h). Returns how it ended.
ChildOutcome WatchChild(const WatchedChild& child, const ChildLimits& limits);

}  // namespace plat
