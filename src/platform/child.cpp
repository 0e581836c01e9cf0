// Child programs: split at blanks, started with fork and execvp (never through a
// shell), with the terminal modes given back around them.
#include "platform/child.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/caller_line.h"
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

// In the child after fork: default signal handling, then exec. On failure the
// errno goes through the pipe and the child ends with 127.
[[noreturn]] void ExecChild(const std::string& path, const std::vector<std::string>& argv_text,
                            int report_fd, int in_fd, int out_fd) {
  // The caller's line becomes the child's stdin/stdout (it already is in a door run).
  if (in_fd > 0) dup2(in_fd, 0);
  if (out_fd > 1) dup2(out_fd, 1);
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::vector<char*> argv;
  for (const auto& a : argv_text) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(path.c_str(), argv.data());
  const int err = errno;
  [[maybe_unused]] ssize_t n = write(report_fd, &err, sizeof err);
  _exit(127);
}

int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunChild(const std::string& program, const std::vector<std::string>& args) {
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
    const int status = WaitForChild(pid);
    result = got == static_cast<ssize_t>(sizeof err) ? -1 : status;
  }
  close(report[0]);
  LineResumeRaw();
  ConsoleResumeTerminal();
  if (chdir(folder.c_str()) != 0) {
    // The folder vanished while the child ran; stay where we are.
  }
  return result;
}

}  // namespace plat
