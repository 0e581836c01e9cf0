// The wait for a child program: the child's end, signals, the line's hang-up and
// the limits, and on a telnet socket the relay (see child.h). Inherited
// descriptors stay blocking: the line is read and written with MSG_DONTWAIT;
// only our own end of the pair is made non-blocking.
#include "platform/child_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/telnet.h"
#include "platform/wait.h"

namespace plat {

namespace {

constexpr int64_t kSliceMs = 100;              // the longest poll between two looks at the clock
constexpr std::size_t kRelayHigh = 64 * 1024;  // bytes held each way before reading that side stops
constexpr int64_t kBinaryAnswerMs = 1000;  // the child's output waits this long for DO/DONT BINARY
// Read from the pair after the child ended, at most.
constexpr std::size_t kDrainBytes = 4 * 1024 * 1024;
constexpr std::size_t kRelayChunk = 16 * 1024;

int StatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// True (and the status) once the child has ended.
bool Reaped(pid_t pid, int& status) {
  for (;;) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {  // not our child any more (reaped elsewhere): nothing to wait for
      status = 0;
      return true;
    }
    return false;
  }
}

void Nap(int64_t ms) {
  timespec pause{0, static_cast<long>(ms) * 1000000L};
  nanosleep(&pause, nullptr);
}

// Tells the child to end with sig (its whole process group on the relay), waits
// its grace time for it, then kills it (and what is left of the group); returns
// its status.
int EndChild(const WatchedChild& child, int sig) {
  const bool group = child.RelayFd >= 0;
  const pid_t target = group ? -child.Pid : child.Pid;
  kill(target, sig);
  if (sig != SIGTERM) kill(target, SIGTERM);
  const int64_t start = MonotonicMs();
  int status = 0;
  bool ended = false;
  while (!(ended = Reaped(child.Pid, status))) {
    const int64_t left = child.GraceMs - (MonotonicMs() - start);
    if (left <= 0) break;
    if (child.PidFd >= 0) {
      pollfd p{child.PidFd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(std::min<int64_t>(left, 50)));
    } else {
      Nap(std::min<int64_t>(left, 10));
    }
  }
  if (!ended || group) kill(target, SIGKILL);
  if (!ended) {
    while (waitpid(child.Pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return StatusOf(status);
}

int EndingSignal() { return LastSignal() != 0 ? LastSignal() : SIGTERM; }

// The poll timeout: a slice, or less when a limit comes sooner (never negative).
int PollTimeout(int64_t now, const ChildLimits& limits, int64_t last_traffic) {
  int64_t timeout = kSliceMs;
  if (limits.EndAtMs >= 0) timeout = std::min(timeout, limits.EndAtMs - now);
  if (limits.InactivityMs >= 0)
    timeout = std::min(timeout, limits.InactivityMs - (now - last_traffic));
  return static_cast<int>(std::max<int64_t>(timeout, 0));
}

// The child's stderr pipe while it is open, else -1 (poll leaves it out).
int StderrFd(const WatchedChild& child) {
  return child.Stderr != nullptr ? child.Stderr->ReadFd : -1;
}

void DrainWakePipe() {
  const int wake = SignalWakeFd();
  if (wake < 0 || SignalReceived()) return;
  char buf[16];
  while (read(wake, buf, sizeof buf) > 0) {
  }
}

// The child has the line itself (a tty, a pipe) or there is no line: the line
// is only looked at for a hang-up (poll without reading).
ChildOutcome WatchDirect(const WatchedChild& child, const ChildLimits& limits) {
  const int line_fd = LineAttached() && LineCarrier() ? LineInputFd() : -1;
  ChildOutcome outcome;
  int status = 0;
  for (;;) {
    if (Reaped(child.Pid, status)) {
      outcome.Status = StatusOf(status);
      return outcome;
    }
    const int64_t now = MonotonicMs();
    if (SignalReceived()) {
      outcome.End = ChildEnd::Signal;
    } else if (limits.EndAtMs >= 0 && now >= limits.EndAtMs) {
      outcome.End = ChildEnd::TimeUp;
    }
    if (outcome.End != ChildEnd::Exited) break;
    pollfd fds[4] = {{child.PidFd, POLLIN, 0},
                     {SignalWakeFd(), POLLIN, 0},
                     {line_fd, 0, 0},
                     {StderrFd(child), POLLIN, 0}};
    const int timeout = child.PidFd >= 0 ? PollTimeout(now, limits, now) : 20;
    if (poll(fds, 4, timeout) < 0 && errno != EINTR) Nap(20);
    if (fds[3].revents != 0) PumpChildStderr(*child.Stderr);
    if ((fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      LineNoteCarrierLost();
      outcome.End = ChildEnd::HungUp;
      break;
    }
    if (fds[1].revents != 0) DrainWakePipe();
  }
  outcome.Status = EndChild(child, outcome.End == ChildEnd::HungUp ? SIGHUP : EndingSignal());
  return outcome;
}

// Bytes to a descriptor without waiting: send on a socket (no SIGPIPE), write
// otherwise. False when the other end is gone.
bool SendSome(int fd, std::string& pending) {
  while (!pending.empty()) {
    ssize_t n = send(fd, pending.data(), pending.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, pending.data(), pending.size());
    if (n > 0) {
      pending.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

// The relay: the child on our socket pair, the caller's socket on the other
// side, the telnet forms in between (telnet.h).
ChildOutcome WatchRelay(const WatchedChild& child, const ChildLimits& limits) {
  TelnetFilterRecord& telnet = LineTelnetState();
  const int in_fd = LineInputFd();
  const int out_fd = LineOutputFd();
  const int pair = child.RelayFd;
  fcntl(pair, F_SETFL, fcntl(pair, F_GETFL) | O_NONBLOCK);
  std::string to_child = LineTakeQueuedInput();
  TelnetOfferBinary(telnet);
  std::string to_caller = std::move(telnet.Replies);
  telnet.Replies.clear();

  ChildOutcome outcome;
  const int64_t started = MonotonicMs();
  int64_t last_traffic = started;
  int64_t exited_at = -1;
  bool child_eof = false;
  int status = 0;
  char buf[kRelayChunk];
  for (;;) {
    const int64_t now = MonotonicMs();
    if (exited_at < 0 && Reaped(child.Pid, status)) exited_at = now;
    if (exited_at >= 0) {
      // What the child wrote before it ended is all in the pair now: take it,
      // send it, then stop (within the drain time, whatever else holds the pair). A
      // process the child left behind that goes on writing is not read beyond
      // what a pair's buffers can hold.
      for (std::size_t taken = 0; !child_eof && taken < kDrainBytes;) {
        const ssize_t n = read(pair, buf, sizeof buf);
        if (n > 0) {
          taken += static_cast<std::size_t>(n);
          TelnetRelayToCaller(telnet, std::string_view(buf, static_cast<std::size_t>(n)),
                              to_caller);
        } else if (n < 0 && errno == EINTR) {
          continue;
        } else {
          child_eof = true;
        }
      }
      child_eof = true;
      if (to_caller.empty() || now - exited_at >= child.DrainMs) break;
    }
    if (SignalReceived()) {
      outcome.End = ChildEnd::Signal;
    } else if (exited_at < 0 && limits.EndAtMs >= 0 && now >= limits.EndAtMs) {
      outcome.End = ChildEnd::TimeUp;
    } else if (exited_at < 0 && limits.InactivityMs >= 0 &&
               now - last_traffic >= limits.InactivityMs) {
      outcome.End = ChildEnd::Inactive;
    }
    if (outcome.End != ChildEnd::Exited) break;

    // The child's output waits for the caller's answer to WILL BINARY (a
    // moment at most), so that no byte goes out in one form and is read in the other.
    const bool hold = telnet.BinaryOutAsked && now - started < kBinaryAnswerMs;
    const bool take_child = !child_eof && !hold && to_caller.size() < kRelayHigh;
    const short caller_events =
        static_cast<short>(POLLRDHUP | (to_child.size() < kRelayHigh ? POLLIN : 0) |
                           (!to_caller.empty() && out_fd == in_fd ? POLLOUT : 0));
    pollfd fds[6] = {
        {in_fd, caller_events, 0},
        {out_fd != in_fd && !to_caller.empty() ? out_fd : -1, POLLOUT, 0},
        {pair, static_cast<short>((take_child ? POLLIN : 0) | (!to_child.empty() ? POLLOUT : 0)),
         0},
        {exited_at < 0 ? child.PidFd : -1, POLLIN, 0},
        {SignalWakeFd(), POLLIN, 0},
        {StderrFd(child), POLLIN, 0},
    };
    int timeout = exited_at >= 0 ? 20 : PollTimeout(now, limits, last_traffic);
    if (hold) timeout = std::min<int>(timeout, static_cast<int>(kBinaryAnswerMs - (now - started)));
    if (child.PidFd < 0) timeout = std::min(timeout, 20);
    if (poll(fds, 6, std::max(timeout, 0)) < 0 && errno != EINTR) Nap(20);
    if (fds[5].revents != 0) PumpChildStderr(*child.Stderr);

    if (fds[0].revents != 0) {
      const ssize_t n = recv(in_fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        last_traffic = MonotonicMs();
        TelnetRelayFromCaller(telnet, std::string_view(buf, static_cast<std::size_t>(n)), to_child);
        to_caller += telnet.Replies;
        telnet.Replies.clear();
      } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        outcome.End = ChildEnd::HungUp;
        break;
      }
    }
    if (take_child && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t n = read(pair, buf, sizeof buf);
      if (n > 0) {
        last_traffic = MonotonicMs();
        TelnetRelayToCaller(telnet, std::string_view(buf, static_cast<std::size_t>(n)), to_caller);
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        child_eof = true;
      }
    }
    if (!SendSome(out_fd, to_caller)) {
      outcome.End = ChildEnd::HungUp;
      break;
    }
    if (!to_child.empty() && !SendSome(pair, to_child)) to_child.clear();  // the child is gone
    if (fds[4].revents != 0) DrainWakePipe();
  }
  if (outcome.End == ChildEnd::HungUp) LineNoteCarrierLost();
  if (exited_at >= 0 && outcome.End == ChildEnd::Exited) {
    outcome.Status = StatusOf(status);
    return outcome;
  }
  // The child must end: its end of the pair sees the relay gone first, so a
  // child blocked writing to it is not held up.
  shutdown(pair, SHUT_RDWR);
  if (exited_at >= 0) {
    outcome.Status = StatusOf(status);
    return outcome;
  }
  outcome.Status = EndChild(child, outcome.End == ChildEnd::HungUp ? SIGHUP : EndingSignal());
  return outcome;
}

}  // namespace

ChildOutcome WatchChild(const WatchedChild& child, const ChildLimits& limits) {
  return child.RelayFd >= 0 ? WatchRelay(child, limits) : WatchDirect(child, limits);
}

}  // namespace plat
