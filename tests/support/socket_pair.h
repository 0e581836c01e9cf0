// A socket pair standing in for the caller's line in in-process tests: the
// program's end (Near) is attached as the line, the test plays the caller on
// the far end. Every read has a deadline; both ends close with the object.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

// `want` bytes read from fd (a socket, a pty's master), or fewer when nothing
// more comes within deadline_ms of the last.
std::string ReadBytesFrom(int fd, std::size_t want, int deadline_ms = 2000);

class SocketPair {
 public:
  SocketPair();  // an AF_UNIX stream pair, close-on-exec; a failure fails the test
  ~SocketPair();
  SocketPair(const SocketPair&) = delete;
  SocketPair& operator=(const SocketPair&) = delete;

  int Near() const { return near_; }
  int Far() const { return far_; }
  // Everything that arrives at the far end until nothing more comes for
  // quiet_ms (each wait at most that long).
  std::string ReadFar(int quiet_ms = 100) const;
  // What has arrived at the far end, waiting at most wait_ms for the first
  // bytes and not at all after them.
  std::string ReadFarArrived(int wait_ms) const;
  // `want` bytes (or fewer, when nothing more comes within deadline_ms of the last).
  std::string ReadFarBytes(std::size_t want, int deadline_ms = 2000) const {
    return ReadBytesFrom(far_, want, deadline_ms);
  }
  // Writes bytes from the far end (the caller typing); a short write fails the test.
  void WriteFar(std::string_view bytes) const;
  // Closes the far end: the caller hangs up.
  void CloseFar();

 private:
  int near_ = -1;
  int far_ = -1;
};

// A socket pair whose far end a thread of its own reads and drops: a caller who
// only listens (the benchmarks). The far end stays writable for keys; when the
// object goes, the near end is shut down and the thread ends.
class DrainedSocketPair {
 public:
  DrainedSocketPair();
  ~DrainedSocketPair();
  DrainedSocketPair(const DrainedSocketPair&) = delete;
  DrainedSocketPair& operator=(const DrainedSocketPair&) = delete;

  int Near() const { return pair_.Near(); }
  int Far() const { return pair_.Far(); }

 private:
  SocketPair pair_;
  std::thread drain_;
};
