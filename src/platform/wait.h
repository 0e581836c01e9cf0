// Waiting on a descriptor in a way that SIGHUP and SIGTERM interrupt: the
// signal handlers write to a pipe of our own that every wait polls as well.
#pragma once

namespace plat {

enum class WaitResult { Ready, Timeout, Signal };

// Waits up to timeout_ms (-1 forever) until fd (may be -1: none) is readable
// (or hung up, or in error).
WaitResult WaitReadable(int fd, int timeout_ms);
// Waits up to timeout_ms until fd can be written.
WaitResult WaitWritable(int fd, int timeout_ms);
// The read end of the signal handlers' wake pipe (-1 before they are installed),
// for a wait that polls several descriptors itself (the child relay); it
// becomes readable when a hang-up or termination signal comes.
int SignalWakeFd();

}  // namespace plat
