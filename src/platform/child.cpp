// Child programs: split at blanks, started with fork and execvp (never through a
// shell), with the terminal modes given back around them; the wait is
// child_watch.cpp's.
#include "platform/child.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/caller_line.h"
#include "platform/child_stderr.h"
#include "platform/child_watch.h"
#include "platform/console.h"
#include "platform/files.h"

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

// In the child after fork: its own process group when it runs on the relay (so
// that ending it ends whatever it started), the line (or the relay's end) as
// stdin/stdout, its folder, default signal handling, then exec. On failure the
// errno goes through the pipe and the child ends with 127.
[[noreturn]] void ExecChild(const std::string& path, const std::vector<std::string>& argv_text,
                            const std::string& folder, int report_fd, int in_fd, int out_fd,
                            int err_fd, bool own_group) {
  if (own_group) setpgid(0, 0);
  if (in_fd > 0) dup2(in_fd, 0);
  if (out_fd > 1) dup2(out_fd, 1);
  if (err_fd > 2) dup2(err_fd, 2);
  for (int number : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGXFSZ, SIGTSTP, SIGCONT})
    std::signal(number, SIG_DFL);
  int err = 0;
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    err = errno;
  } else {
    std::vector<char*> argv;
    for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(path.c_str(), argv.data());
    err = errno;
  }
  [[maybe_unused]] ssize_t n = write(report_fd, &err, sizeof err);
  _exit(127);
}

}  // namespace

ChildOutcome RunChildWatched(const ChildSpec& request) {
  ChildOutcome outcome;
  outcome.End = ChildEnd::NotStarted;
  if (request.Program.empty()) {
    outcome.StartError = ENOENT;
    return outcome;
  }
  // A DOS program name is looked up like any file; a bare name goes through PATH.
  const std::string path = request.Program.find_first_of("/\\") == std::string::npos
                               ? request.Program
                               : ResolvePath(request.Program);
  std::vector<std::string> argv_text;
  argv_text.push_back(path);
  argv_text.insert(argv_text.end(), request.Args.begin(), request.Args.end());

  const bool relay = LineRelaysChildren();
  int pair[2] = {-1, -1};
  if (relay && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    outcome.StartError = errno;
    return outcome;
  }
  int report[2];
  ChildStderrRecord child_stderr;
  if (!OpenChildStderr(child_stderr, path) || pipe2(report, O_CLOEXEC) != 0) {
    outcome.StartError = errno;
    CloseChildStderr(child_stderr);
    if (relay) {
      close(pair[0]);
      close(pair[1]);
    }
    return outcome;
  }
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
  const int in_fd = relay ? pair[1] : LineInputFd();
  const int out_fd = relay ? pair[1] : LineOutputFd();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    if (relay) close(pair[0]);
    ExecChild(path, argv_text, request.Folder, report[1], in_fd, out_fd, child_stderr.ChildFd,
              relay);
  }
  close(report[1]);
  if (child_stderr.ChildFd >= 0)
    close(child_stderr.ChildFd);  // the child's copy is its only writer
  child_stderr.ChildFd = -1;
  if (relay) close(pair[1]);
  if (pid < 0) {
    outcome.StartError = errno;
  } else {
    if (relay) setpgid(pid, pid);  // also here, so that the group exists before any kill
    int err = 0;
    ssize_t got;
    do {
      got = read(report[0], &err, sizeof err);
    } while (got < 0 && errno == EINTR);
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const ChildOutcome watched = WatchChild({.Pid = pid,
                                             .PidFd = pidfd,
                                             .RelayFd = relay ? pair[0] : -1,
                                             .GraceMs = request.GraceMs,
                                             .DrainMs = request.DrainMs,
                                             .Stderr = &child_stderr},
                                            request.Limits);
    if (pidfd >= 0) close(pidfd);
    outcome = watched;
    if (got == static_cast<ssize_t>(sizeof err)) {
      outcome.End = ChildEnd::NotStarted;
      outcome.StartError = err;
      outcome.Status = -1;
    }
  }
  if (relay) close(pair[0]);
  close(report[0]);
  CloseChildStderr(child_stderr);
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGQUIT, &saved_quit, nullptr);
  LineResumeRaw();
  ConsoleResumeTerminal();
  return outcome;
}

int RunChild(const std::string& program, const std::vector<std::string>& args, int grace_ms) {
  return RunChildWatched({.Program = program, .Args = args, .GraceMs = grace_ms}).Status;
}

}  // namespace plat
