// SIGHUP, SIGTERM, SIGINT and SIGQUIT mark carrier lost; their handlers only set
// a flag and wake the wait through a pipe of our own (non-blocking,
// close-on-exec). SIGTSTP and SIGCONT switch the terminals' modes; SIGPIPE and
// SIGXFSZ are ignored.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/wait.h"

namespace plat {

namespace {

volatile sig_atomic_t signal_seen = 0;
volatile sig_atomic_t last_signal = 0;
int wake_pipe[2] = {-1, -1};

struct StopModeSlot {
  volatile sig_atomic_t Active = 0;
  int Fd = -1;
  termios Original{};
  termios Raw{};
};
StopModeSlot stop_modes[2];

void OnSignal(int number) {
  signal_seen = 1;
  last_signal = number;
  if (wake_pipe[1] >= 0) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wake_pipe[1], &byte, 1);
    errno = saved;
  }
}

WaitResult Wait(int fd, short events, int timeout_ms) {
  // The clock is read only for a wait with a limit: a look without waiting
  // (done once a line by the reader's abort check) costs one poll, no more.
  const int64_t start = timeout_ms > 0 ? MonotonicMs() : 0;
  for (;;) {
    if (signal_seen) return WaitResult::Signal;
    pollfd fds[2] = {{fd, events, 0}, {wake_pipe[0], POLLIN, 0}};
    int remaining = timeout_ms;
    if (timeout_ms > 0) {
      remaining = static_cast<int>(timeout_ms - (MonotonicMs() - start));
      if (remaining < 0) remaining = 0;
    }
    const int n = poll(fds, 2, remaining);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WaitResult::Ready;  // let the read or write report the error
    }
    if (signal_seen) return WaitResult::Signal;
    if (fd >= 0 && fds[0].revents != 0) return WaitResult::Ready;
    if (n == 0) return WaitResult::Timeout;
    if (fds[1].revents != 0) {  // a wake byte without the flag: drain it
      char buf[16];
      while (read(wake_pipe[0], buf, sizeof buf) > 0) {
      }
    }
    // Woken only by a stale wake byte: wait on for the rest of the time.
    if (timeout_ms == 0) return WaitResult::Timeout;
    if (timeout_ms > 0 && MonotonicMs() - start >= timeout_ms) return WaitResult::Timeout;
  }
}

// Ctrl-Z at the sysop's shell, or a job-control stop: the terminals get their own
// modes back, then the program stops; SIGCONT (OnContinue) takes raw mode again.
void OnStop(int) {
  const int saved = errno;
  for (const StopModeSlot& slot : stop_modes)
    if (slot.Active) tcsetattr(slot.Fd, TCSANOW, &slot.Original);
  kill(getpid(), SIGSTOP);
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  for (const StopModeSlot& slot : stop_modes)
    if (slot.Active) tcsetattr(slot.Fd, TCSANOW, &slot.Raw);
  errno = saved;
}

}  // namespace

void SetStopModes(int slot, int fd, const termios* original, const termios* raw) {
  if (slot < 0 || slot > 1) return;
  StopModeSlot& s = stop_modes[slot];
  s.Active = 0;
  if (raw == nullptr || original == nullptr) return;
  s.Fd = fd;
  s.Original = *original;
  s.Raw = *raw;
  s.Active = 1;
}

int LastSignal() { return last_signal; }

std::string LastSignalName() {
  switch (last_signal) {
    case SIGHUP:
      return "SIGHUP";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "signal " + std::to_string(last_signal);
  }
}

void InstallSignalHandlers() {
  if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read or write returns EINTR
  for (int number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(number, &action, nullptr);
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  stop.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction cont = stop;
  cont.sa_handler = OnContinue;
  sigaction(SIGCONT, &cont, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool SignalReceived() { return signal_seen != 0; }

void ResetSignalState() {
  signal_seen = 0;
  last_signal = 0;
  if (wake_pipe[0] >= 0) {
    char buf[16];
    while (read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
  }
}

WaitResult WaitReadable(int fd, int timeout_ms) { return Wait(fd, POLLIN, timeout_ms); }
WaitResult WaitWritable(int fd, int timeout_ms) { return Wait(fd, POLLOUT, timeout_ms); }
int SignalWakeFd() { return wake_pipe[0]; }

}  // namespace plat
