// Child programs: split at blanks, started with fork and execvp (never through a
// shell), with the terminal modes given back around them.
#include "platform/child.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/wait.h"

namespace plat {

std::vector<std::string> SplitAtBlanks(const std::string& command_line) {
  std::vector<std::string> words;
  std::string word;
  for (char ch : command_line) {
    if (ch == ' ' || ch == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(ch);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

namespace {

// In the child after fork: default signal handling, then exec. On failure the
// errno goes through the pipe and the child ends with 127.
[[noreturn]] void ExecChild(const std::string& path, const std::vector<std::string>& argv_text,
                            int report_fd, int in_fd, int out_fd) {
  // The caller's line becomes the child's stdin/stdout (it already is in a door run).
  if (in_fd > 0) dup2(in_fd, 0);
  if (out_fd > 1) dup2(out_fd, 1);
  for (int number : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGXFSZ, SIGTSTP, SIGCONT})
    std::signal(number, SIG_DFL);
  std::vector<char*> argv;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(path.c_str(), argv.data());
  const int err = errno;
  [[maybe_unused]] ssize_t n = write(report_fd, &err, sizeof err);
  _exit(127);
}

// Waits for the child. A signal that ends the run (hang-up, termination) is
// passed to the child, which gets grace_ms to end before SIGKILL ends it.
// The wait polls a pidfd (or naps) together with the signal pipe, so a signal
// that comes just before the wait is not missed.
int WaitForChild(pid_t pid, int grace_ms) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  int status = 0;
  bool passed_on = false;
  int64_t passed_at = 0;
  for (;;) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) {
      if (pidfd >= 0) close(pidfd);
      return -1;
    }
    if (SignalReceived()) {
      if (!passed_on) {
        kill(pid, LastSignal() != 0 ? LastSignal() : SIGTERM);
        passed_on = true;
        passed_at = MonotonicMs();
      } else if (MonotonicMs() - passed_at >= grace_ms) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      timespec nap{0, 10 * 1000000L};
      nanosleep(&nap, nullptr);
    } else {
      WaitReadable(pidfd, pidfd >= 0 ? -1 : 50);
    }
  }
  if (pidfd >= 0) close(pidfd);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunChild(const std::string& program, const std::vector<std::string>& args, int grace_ms) {
  if (program.empty()) return -1;
  // A DOS program name is looked up like any file; a bare name goes through PATH.
  const std::string path =
      program.find_first_of("/\\") == std::string::npos ? program : ResolvePath(program);
  std::vector<std::string> argv_text;
  argv_text.push_back(path);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  const std::string folder = CurrentFolder();

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  LineFlush();
  ConsoleFlush();
  LineRestore();
  ConsoleSuspendTerminal();
  // As system() does: while the child runs, Ctrl-C and Ctrl-Backslash at the terminal
  // are the child's; the run goes on (the child gets them back by default).
  struct sigaction ignore {
  }, saved_int{}, saved_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved_int);
  sigaction(SIGQUIT, &ignore, &saved_quit);
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    ExecChild(path, argv_text, report[1], LineInputFd(), LineOutputFd());
  }
  close(report[1]);
  int result = -1;
  if (pid > 0) {
    int err = 0;
    ssize_t got;
    do {
      got = read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    const int status = WaitForChild(pid, grace_ms);
    result = got == static_cast<ssize_t>(sizeof err) ? -1 : status;
  }
  close(report[0]);
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  LineResumeRaw();
  ConsoleResumeTerminal();
  if (chdir(folder.c_str()) != 0) {
    // The folder vanished while the child ran; stay where we are.
  }
  return result;
}

}  // namespace plat
