// Running the binary on a pseudo-terminal, a socket pair or pipes, and waiting
// for what it shows, always with a deadline.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/telnet_framer.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The current flags are read first so that O_NONBLOCK is added to them. The read loops here depend
// on it: they go on until read fails with EAGAIN, and on a blocking descriptor they would hang.
void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }
void SetCloseOnExec(int fd) { fcntl(fd, F_SETFD, FD_CLOEXEC); }

// Resetting the caller's variable makes a second call do nothing. It resets just the variable it
// is given, so where two members hold the same number the caller has to compare them first.
void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Starts from an empty map instead of the test's own environment, so a run does not depend on the
// shell that started the tests.
std::vector<std::string> BuildEnvironment(const RunOptions& o) {
  std::map<std::string, std::string> env;
  env["PATH"] = "/usr/local/bin:/usr/bin:/bin";
  env["HOME"] = o.cwd.empty() ? "/tmp" : o.cwd;
  env["TERM"] = "xterm";
  env["LANG"] = o.utf8_locale ? "C.UTF-8" : "C";
  env["BELLCAST_DELAY_SCALE"] = o.delay_scale;
  // Sanitizer settings of the test run reach the program as well.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) env[name] = value;
  // The order sets the precedence: a test's own values replace the defaults and the sanitizer
  // settings above, and unset_env is applied last, so a name in both lists ends up unset.
  for (const auto& [name, value] : o.env) env[name] = value;
  for (const std::string& name : o.unset_env) env.erase(name);
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// The faketime wrapper keeps a semaphore and a shared-memory object named by its
// own process number; a wrapper killed at the end of a test leaves them behind,
// and once process numbers wrap, a later wrapper with the same number fails to
// start ("sem_open: File exists"). The runs need only a fixed start time, so the
// library is preloaded directly with that time. Returns false when the library
// is not where Debian installs it (the wrapper is then run as it is).
bool PreloadFaketime(std::vector<std::string>& argv, std::vector<std::string>& env) {
  const std::string& program = argv[0];
  // The command must have the wrapper's shape: program, start time, real program. Comparing the
  // last 8 characters accepts a full path such as /usr/bin/faketime as well as the bare name.
  if (argv.size() < 3 || program.size() < 8 ||
      program.compare(program.size() - 8, 8, "faketime") != 0)
    return false;
  static const char* const kLibraries[] = {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                                           "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                                           "/usr/lib/faketime/libfaketime.so.1"};
  for (const char* library : kLibraries) {
    if (access(library, R_OK) != 0) continue;
    env.push_back(std::string("LD_PRELOAD=") + library);
    // The "@" makes the clock start at the given time and run on from there. The time has to be
    // taken from argv before the erase below: {"/usr/bin/faketime", "1995-06-15 10:30:00", "prog",
    // "READ"} becomes {"prog", "READ"}.
    env.push_back("FAKETIME=@" + argv[1]);
    argv.erase(argv.begin(), argv.begin() + 2);
    return true;
  }
  return false;
}

const char* ChannelName(Channel c) {
  switch (c) {
    case Channel::Pty:
      return "pty";
    case Channel::Socket:
      return "socket";
    case Channel::SeqPacket:
      return "seqpacket socket";
    case Channel::Pipe:
      return "pipe";
  }
  return "?";
}

}  // namespace

// The screen takes its size from the member options_, because the parameter has already been moved
// from.
Session::Session(RunOptions options)
    : options_(std::move(options)),
      screen_(std::make_unique<Screen>(options_.rows, options_.columns)) {
  if (options_.binary.empty()) options_.binary = BinaryPath();
  last_output_ = Clock::now();
  Spawn();
}

// A program still running is killed and then waited for, so that no zombie process outlives the
// test. Once exited_ is set the process number may belong to another process and must not be
// signalled.
Session::~Session() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  // On a pty or a socket both members hold the same descriptor, which must be closed once; with
  // pipes they are two descriptors.
  if (input_fd_ != far_fd_) CloseFd(input_fd_);
  CloseFd(far_fd_);
  CloseFd(slave_fd_);
  CloseFd(stderr_fd_);
}

// Opens the channel, forks and starts the program on it. The argument and environment arrays are
// built before the fork, so the child has nothing left to allocate; they point into argv_text and
// env_copy, which must stay unchanged until execve.
void Session::Spawn() {
  std::vector<std::string> argv_text = {options_.binary};
  argv_text.insert(argv_text.end(), options_.args.begin(), options_.args.end());
  std::vector<std::string> env_text = BuildEnvironment(options_);
  // The result can be ignored: on false both lists are unchanged and the command runs as given.
  PreloadFaketime(argv_text, env_text);
  std::vector<char*> argv, envp;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_copy = env_text;
  for (auto& e : env_copy) envp.push_back(e.data());
  envp.push_back(nullptr);

  int child_in = -1, child_out = -1, child_err = -1;
  if (options_.channel == Channel::Pty) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options_.rows);
    size.ws_col = static_cast<unsigned short>(options_.columns);
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    // Saved before the program starts, while the terminal still has its initial settings.
    tcgetattr(slave, &initial_mode_);
    far_fd_ = input_fd_ = master;
    // The parent keeps the slave open so that CurrentMode can ask for the terminal's mode even
    // after the program has ended. The price is that the master reports no hang-up when the
    // program exits, which is why Drain does not wait for the end of a pty.
    slave_fd_ = slave;
    child_in = child_out = slave;
  } else if (options_.channel == Channel::Socket || options_.channel == Channel::SeqPacket) {
    int sv[2];
    // SOCK_SEQPACKET keeps the bounds of each write, while SOCK_STREAM may join or split them.
    const int type = options_.channel == Channel::Socket ? SOCK_STREAM : SOCK_SEQPACKET;
    if (socketpair(AF_UNIX, type, 0, sv) != 0) {
      ADD_FAILURE() << "socketpair: " << std::strerror(errno);
      return;
    }
    far_fd_ = input_fd_ = sv[0];
    child_in = child_out = sv[1];
  } else {
    // A pipe runs one way, so two are needed, and this is the one channel where input_fd_ and
    // far_fd_ differ.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    input_fd_ = in[1];
    far_fd_ = out[0];
    child_in = in[0];
    child_out = out[1];
  }
  int err_pipe[2] = {-1, -1};
  // In this case err_pipe stays at -1 and the error text arrives mixed into the program's ordinary
  // output, so WaitForStderr has nothing to find.
  if (options_.stderr_to_channel) {
    child_err = child_out;
  } else {
    if (pipe(err_pipe) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    stderr_fd_ = err_pipe[0];
    child_err = err_pipe[1];
  }
  // Another program started by the test process would otherwise inherit these ends and hold the
  // line open after CloseFarEnd has closed them here.
  SetCloseOnExec(far_fd_);
  SetCloseOnExec(input_fd_);
  if (stderr_fd_ >= 0) SetCloseOnExec(stderr_fd_);
  if (slave_fd_ >= 0) SetCloseOnExec(slave_fd_);

  const std::string cwd = options_.cwd;
  pid_ = fork();
  if (pid_ < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return;
  }
  if (pid_ == 0) {
    // A session of its own; on a pty the slave becomes the controlling terminal,
    // so that the far end closing sends SIGHUP as a real line would.
    setsid();
    // TIOCSCTTY works for a session leader without a controlling terminal, so it has to come after
    // setsid.
    if (options_.channel == Channel::Pty) ioctl(child_in, TIOCSCTTY, 0);
    dup2(child_in, 0);
    dup2(child_out, 1);
    dup2(child_err, 2);
    // Closes everything from descriptor 3 up, including the child's copies of the harness's ends.
    // With such a copy left open, the program would never see its line hang up. It must follow the
    // dup2 calls, which still need the original numbers.
    syscall(SYS_close_range, 3U, ~0U, 0U);
    // A blocked signal mask and ignored signals survive execve, so both are put back to their
    // defaults; otherwise the program would inherit whatever the test process had set.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGHUP, SIGTERM, SIGINT, SIGCHLD}) signal(sig, SIG_DFL);
    // As in a shell, 126 and 127 stand for a command that could not be run: here 126 is a folder
    // that cannot be entered and 127 a failed execve. _exit skips the exit handlers and stream
    // buffers copied from the test process.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The parent keeps only its own ends (and the pty slave, for mode checks).
  if (options_.channel == Channel::Pty) {
    // child_in is slave_fd_, kept
  } else {
    // While the parent held a copy of the child's end, far_fd_ would never report the end of the
    // output. On a socket child_in and child_out are one descriptor, hence the comparison.
    close(child_in);
    if (child_out != child_in) close(child_out);
  }
  if (err_pipe[1] >= 0) close(err_pipe[1]);
  SetNonBlocking(far_fd_);
  if (input_fd_ != far_fd_) SetNonBlocking(input_fd_);
  if (stderr_fd_ >= 0) SetNonBlocking(stderr_fd_);
}

void Session::Send(std::string_view bytes) {
  if (input_fd_ < 0) {
    ADD_FAILURE() << "Send after the far end was closed";
    return;
  }
  // The five seconds cover the whole text, not each write. A write may take just a part, and the
  // loop goes on with the rest.
  const auto deadline = Clock::now() + Ms{5000};
  while (!bytes.empty()) {
    const ssize_t n = write(input_fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
      // Reading empties the buffer the program may be stuck on, so that it can get back to its
      // input. What arrives goes through Absorb, so output and screen can already change during
      // Send.
      ReadAvailable(10);  // the program may be blocked writing to us
      continue;
    }
    ADD_FAILURE() << "Send failed: " << std::strerror(errno) << "\n" << Transcript();
    return;
  }
}

// Makes a single attempt and returns how many bytes were accepted, possibly fewer than offered or
// 0. Unlike Send it reports no test failure, which suits input that the program may refuse.
size_t Session::Offer(std::string_view bytes) {
  size_t taken = 0;
  if (input_fd_ >= 0 && !exited_) {
    // send() where it can: a program that has just ended must not kill the test with SIGPIPE.
    ssize_t n = send(input_fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A pty or a pipe is not a socket and refuses send with ENOTSOCK.
    if (n < 0 && errno == ENOTSOCK) n = write(input_fd_, bytes.data(), bytes.size());
    if (n > 0) taken = static_cast<size_t>(n);
  }
  Pump(Ms{0});
  return taken;
}

// Returns 0 when there is no running process to ask, so 0 does not mean that no memory was used.
size_t Session::PeakMemory() const {
  if (exited_ || pid_ <= 0) return 0;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // From "VmHWM:     5120 kB" stoul skips the blanks, reads 5120 and stops at the unit; the
    // result is 5120 * 1024 = 5242880 bytes.
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;  // in kB
  }
  return 0;
}

// A remote caller's output is decoded as CP437 even under a UTF-8 locale; on the local console the
// locale decides.
bool Session::DecodesCp437() const { return options_.remote_caller || !options_.utf8_locale; }

// Takes the bytes of one read. output_ keeps them raw for WaitForBytes, while the screen gets
// UTF-8. CP437 has one byte per character, so a read that ends anywhere can be decoded by itself.
void Session::Absorb(std::string_view bytes) {
  output_.append(bytes);
  chunks_.push_back(bytes.size());
  std::string shown = DecodesCp437() ? Cp437ToUtf8(bytes) : std::string(bytes);
  if (options_.channel == Channel::Pipe) {
    // Plain lines: render them as a terminal with output processing would.
    std::string lines;
    for (char c : shown) {
      // A bare line feed would move the cursor down without returning it to the first column:
      // "a\nb" is fed as "a\r\nb".
      if (c == '\n') lines += '\r';
      lines += c;
    }
    shown.swap(lines);
  }
  screen_->Feed(shown);
  const std::string replies = screen_->TakeReplies();
  if (options_.answer_queries && !replies.empty() && input_fd_ >= 0)
    (void)!write(input_fd_, replies.data(), replies.size());
}

// Waits once, then reads at most one block from the channel and one from stderr. False means that
// no bytes came, be it through a timeout or the end of a stream.
bool Session::ReadAvailable(int timeout_ms) {
  pollfd fds[2];
  nfds_t count = 0;
  int far_index = -1, err_index = -1;
  // A stream that has ended is left out, because poll would report it at once and turn the waiting
  // loops into busy ones.
  if (far_fd_ >= 0 && !far_eof_) {
    far_index = static_cast<int>(count);
    fds[count++] = {far_fd_, POLLIN, 0};
  }
  if (stderr_fd_ >= 0 && !stderr_eof_) {
    err_index = static_cast<int>(count);
    fds[count++] = {stderr_fd_, POLLIN, 0};
  }
  if (count == 0) {
    // With nothing left to poll the time is still spent, so that loops around this call keep their
    // pace.
    if (timeout_ms > 0) usleep(static_cast<useconds_t>(timeout_ms) * 1000);
    return false;
  }
  if (poll(fds, count, timeout_ms) <= 0) return false;
  bool got = false;
  char buffer[65536];
  if (far_index >= 0 && fds[far_index].revents) {
    const ssize_t n = read(far_fd_, buffer, sizeof buffer);
    if (n > 0) {
      got = true;
      Absorb(std::string_view(buffer, static_cast<size_t>(n)));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      far_eof_ = true;  // pipe or socket closed, or EIO on a hung-up pty
    }
  }
  if (err_index >= 0 && fds[err_index].revents) {
    const ssize_t n = read(stderr_fd_, buffer, sizeof buffer);
    if (n > 0) {
      got = true;
      stderr_.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      stderr_eof_ = true;
    }
  }
  // Text on stderr counts as output too and restarts the silence WaitForQuiet measures.
  if (got) last_output_ = Clock::now();
  return got;
}

// Looks for the program's end without waiting. A death by signal becomes 128 plus its number, so
// SIGKILL (9) gives 137.
void Session::Reap() {
  if (pid_ <= 0 || exited_) return;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) != pid_) return;
  exited_ = true;
  if (WIFEXITED(status))
    exit_code_ = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    exit_code_ = 128 + WTERMSIG(status);
}

// The limit of 10000 reads and the 200 ms bound the work in case a process started by the program
// still holds the channel and goes on writing.
void Session::Drain() {
  // The program has ended: what it wrote is already buffered on our side.
  for (int i = 0; i < 10000 && ReadAvailable(0); ++i) {
  }
  // Pipes and sockets report their end once every writer is gone.
  const auto until = Clock::now() + Ms{200};
  while (Clock::now() < until && (!far_eof_ && options_.channel != Channel::Pty)) ReadAvailable(10);
  while (Clock::now() < until && stderr_fd_ >= 0 && !stderr_eof_) ReadAvailable(10);
}

void Session::Pump(Ms for_ms) {
  const auto until = Clock::now() + for_ms;
  // The body runs at least once, so Pump(Ms{0}) still reads what is there and notices an exit.
  do {
    const auto left = std::chrono::duration_cast<Ms>(until - Clock::now()).count();
    // Waiting in slices of at most 20 ms lets Reap notice an exit soon, even when the program ends
    // silently. The lower bound of 0 matters because a negative timeout would make poll wait
    // forever.
    ReadAvailable(static_cast<int>(std::max<long>(0, std::min<long>(left, 20))));
    Reap();
    // The last output is collected before returning, so callers that see exited_ already have the
    // text written just before the end.
    if (exited_) {
      Drain();
      return;
    }
  } while (Clock::now() < until);
}

::testing::AssertionResult Session::Fail(const std::string& what) const {
  return ::testing::AssertionFailure() << what << "\n" << Transcript();
}

::testing::AssertionResult Session::WaitForText(std::string_view utf8, Ms deadline) {
  if (!Started()) return Fail("the program was not started");
  const auto until = Clock::now() + deadline;
  for (;;) {
    // The text is looked for before exited_ and the deadline are checked, so a program that shows
    // it and ends at once still passes.
    if (screen_->Contains(utf8)) return ::testing::AssertionSuccess();
    if (exited_) return Fail("the program ended without showing \"" + std::string(utf8) + "\"");
    if (Clock::now() >= until)
      return Fail("no \"" + std::string(utf8) + "\" on the screen within " +
                  std::to_string(deadline.count()) + " ms");
    Pump(Ms{20});
  }
}

::testing::AssertionResult Session::WaitForBytes(std::string_view raw, Ms deadline) {
  if (!Started()) return Fail("the program was not started");
  const auto until = Clock::now() + deadline;
  for (;;) {
    // Searches the raw output since the start of the run, so bytes that came before this call
    // satisfy it immediately.
    if (output_.find(raw) != std::string::npos) return ::testing::AssertionSuccess();
    if (exited_) return Fail("the program ended without sending \"" + EscapeBytes(raw) + "\"");
    if (Clock::now() >= until)
      return Fail("no bytes \"" + EscapeBytes(raw) + "\" within " +
                  std::to_string(deadline.count()) + " ms");
    Pump(Ms{20});
  }
}

::testing::AssertionResult Session::WaitForStderr(std::string_view text, Ms deadline) {
  if (!Started()) return Fail("the program was not started");
  const auto until = Clock::now() + deadline;
  for (;;) {
    if (stderr_.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    if (exited_)
      return Fail("the program ended without writing \"" + std::string(text) + "\" to stderr");
    if (Clock::now() >= until)
      return Fail("no \"" + std::string(text) + "\" on stderr within " +
                  std::to_string(deadline.count()) + " ms");
    Pump(Ms{20});
  }
}

::testing::AssertionResult Session::WaitForExit(Ms deadline) {
  if (!Started()) return Fail("the program was not started");
  const auto until = Clock::now() + deadline;
  // Pumping while waiting also keeps the program's output flowing; with a full buffer it could
  // block in a write and never end. The exit code is left for the caller to check.
  while (!exited_) {
    if (Clock::now() >= until)
      return Fail("the program was still running after " + std::to_string(deadline.count()) +
                  " ms");
    Pump(Ms{20});
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Session::WaitForQuiet(Ms quiet, Ms deadline) {
  if (!Started()) return Fail("the program was not started");
  const auto until = Clock::now() + deadline;
  // The silence is measured from this call on. Without the reset, a pause that had already passed
  // would end the wait before the program had reacted.
  last_output_ = Clock::now();
  for (;;) {
    if (exited_) return Fail("the program ended while it was expected to wait");
    if (Clock::now() - last_output_ >= quiet) return ::testing::AssertionSuccess();
    if (Clock::now() >= until)
      return Fail("the program kept sending for " + std::to_string(deadline.count()) + " ms");
    Pump(Ms{20});
  }
}

::testing::AssertionResult Session::SendAndSettle(std::string_view bytes, Ms quiet, Ms deadline) {
  if (!Started()) return Fail("the program was not started");
  // Taken before Send, because Send may itself read the first part of the answer.
  const std::size_t before = output_.size();
  const auto until = Clock::now() + deadline;
  Send(bytes);
  while (output_.size() == before) {
    if (exited_) return Fail("the program ended without answering");
    if (Clock::now() >= until)
      return Fail("no answer to the keys within " + std::to_string(deadline.count()) + " ms");
    Pump(Ms{20});
  }
  // The second wait gets the full deadline again, so the whole call can take about twice that
  // time.
  return WaitForQuiet(quiet, deadline);
}

::testing::AssertionResult Session::HandOver(const std::vector<std::string>& argv,
                                             const std::string& cwd, int* exit_code,
                                             std::string* peer_stderr, Ms deadline, bool zmodem_end,
                                             Framing framing) {
  // Lets another program, the peer, talk over the caller's line. Output goes from far_fd_ through
  // to_peer to line[0]; the peer's answers go from line[0] through to_program to input_fd_. The
  // framer is used for both ways unless the framing is Raw.
  TelnetFramer framer(framing == Framing::TelnetBinary);
  const bool framed = framing != Framing::Raw;
  if (far_fd_ < 0 || input_fd_ < 0) return Fail("no line to hand over");
  std::vector<std::string> argv_text = argv;
  std::vector<char*> args;
  for (auto& a : argv_text) args.push_back(a.data());
  args.push_back(nullptr);
  int err[2];
  if (pipe(err) != 0) return Fail("pipe failed");
  // The peer talks to the harness, which passes the bytes on both ways: so the
  // harness sees where the peer's part of the program's output ends.
  int line[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, line) != 0) {
    close(err[0]);
    close(err[1]);
    return Fail("socketpair failed");
  }
  const pid_t peer = fork();
  if (peer == 0) {
    dup2(line[1], 0);
    dup2(line[1], 1);
    dup2(err[1], 2);
    // This also closes the peer's copy of line[0], without which it would not see the line end
    // when the harness closes its side.
    syscall(SYS_close_range, 3U, ~0U, 0U);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  close(err[1]);
  close(line[1]);
  SetNonBlocking(err[0]);
  SetNonBlocking(line[0]);
  std::string err_text;
  std::string to_peer, to_program;  // read, not yet written
  // A Zmodem sender ends with "OO" after its ZFIN header; what the program
  // writes after that is no longer the peer's. rz reads ahead in big blocks,
  // so handed all of it, it would swallow the program's next screen.
  static constexpr std::string_view kZfin =
      "**\x18"
      "B08";
  std::string seen;  // the program's bytes so far, for the end of the session
  bool peer_part_over = false;
  const auto until = Clock::now() + deadline;
  int status = 0;
  bool ended = false;
  char buffer[65536];
  // Writes as much as the receiver takes and keeps the rest for the next round, so a full buffer
  // one way does not stop the other.
  const auto flush = [](int fd, std::string& pending) {
    while (!pending.empty()) {
      const ssize_t n = send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      const ssize_t w = n < 0 && errno == ENOTSOCK ? write(fd, pending.data(), pending.size()) : n;
      if (w <= 0) return;
      pending.erase(0, static_cast<size_t>(w));
    }
  };
  while (peer > 0 && !ended) {
    pollfd fds[2] = {{far_fd_, POLLIN, 0}, {line[0], POLLIN, 0}};
    // The short timeout makes sure that stderr, the peer's end and the deadline are looked at even
    // while the line is silent.
    poll(fds, 2, 10);
    if (!far_eof_ && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = read(far_fd_, buffer, sizeof buffer);
      std::string unframed;
      if (n > 0 && framed) {
        std::string replies;
        framer.FromServer(std::string_view(buffer, static_cast<size_t>(n)), unframed, replies);
        // The framer's replies are meant for the program, so they join the peer's bytes on the way
        // back.
        to_program += replies;
      }
      if (n > 0) {
        std::string_view bytes =
            framed ? std::string_view(unframed) : std::string_view(buffer, static_cast<size_t>(n));
        // From here on the bytes belong to the screen again. Those passed to the peer never reach
        // output_, so they are absent from the transcript.
        if (peer_part_over) {
          Absorb(bytes);
        } else if (!zmodem_end) {
          to_peer.append(bytes);
        } else {
          // The search starts one byte before the new data, so an "OO" split between two reads is
          // found.
          const size_t from = seen.size() > 1 ? seen.size() - 1 : 0;
          seen.append(bytes);
          const size_t zfin = seen.find(kZfin);
          const size_t oo =
              zfin == std::string::npos ? std::string::npos : seen.find("OO", std::max(zfin, from));
          if (oo == std::string::npos) {
            to_peer.append(bytes);
          } else {
            // Turns the position in seen into a length within this block. With 100 bytes seen
            // before, a block of 50 and "OO" at 120, cut is 122 - 100 = 22: 22 bytes go to the
            // peer and 28 to the screen. With "OO" split at 99, cut is 1.
            const size_t cut = oo + 2 - (seen.size() - bytes.size());
            to_peer.append(bytes.substr(0, cut));
            peer_part_over = true;
            if (cut < bytes.size()) Absorb(bytes.substr(cut));
          }
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        far_eof_ = true;
      }
    }
    if (fds[1].revents & POLLIN) {
      const ssize_t n = read(line[0], buffer, sizeof buffer);
      if (n > 0 && framed)
        framer.ToServer(std::string_view(buffer, static_cast<size_t>(n)), to_program);
      if (n > 0 && !framed) to_program.append(buffer, static_cast<size_t>(n));
    }
    flush(line[0], to_peer);
    flush(input_fd_, to_program);
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
      err_text.append(buffer, static_cast<size_t>(n));
    // Keep the program's own stderr flowing while the peer has the line.
    if (stderr_fd_ >= 0 && !stderr_eof_) {
      for (ssize_t n; (n = read(stderr_fd_, buffer, sizeof buffer)) > 0;)
        stderr_.append(buffer, static_cast<size_t>(n));
    }
    if (waitpid(peer, &status, WNOHANG) == peer) {
      ended = true;
    } else if (Clock::now() >= until) {
      // ended stays false here, so the call fails below after the cleanup. The wait can block
      // because SIGKILL cannot be ignored.
      kill(peer, SIGKILL);
      waitpid(peer, &status, 0);
      break;
    }
  }
  // What the peer wrote last still goes to the program.
  for (ssize_t n; (n = read(line[0], buffer, sizeof buffer)) > 0;) {
    if (framed) framer.ToServer(std::string_view(buffer, static_cast<size_t>(n)), to_program);
    if (!framed) to_program.append(buffer, static_cast<size_t>(n));
  }
  const auto flushed = Clock::now() + Ms{2000};
  // The program may be busy writing and not reading; ReadAvailable takes its output and also paces
  // the loop.
  while (!to_program.empty() && Clock::now() < flushed) {
    flush(input_fd_, to_program);
    if (!to_program.empty()) ReadAvailable(10);
  }
  close(line[0]);
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;)
    err_text.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  if (peer_stderr) *peer_stderr = err_text;
  // A failed fork skips the main loop and is reported here, once the descriptors are closed.
  if (peer < 0) return Fail("fork failed");
  if (!ended)
    return Fail("the peer " + argv_text[0] + " was still running after " +
                std::to_string(deadline.count()) + " ms; its stderr:\n" + err_text);
  // The peer's failure is not a failure of this call: the caller has to look at the code, which is
  // encoded as in Reap.
  if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ::testing::AssertionSuccess();
}

// On a pty, closing the master hangs up the program's controlling terminal; on a socket or pipe
// the program reads the end of its input. stderr stays open and is still read.
void Session::CloseFarEnd() {
  if (input_fd_ != far_fd_) CloseFd(input_fd_);
  CloseFd(far_fd_);
  // On a pty or socket this member still holds the number just closed through far_fd_. Left as it
  // was, Send could write into an unrelated descriptor that has since been given the same number.
  input_fd_ = -1;
  far_eof_ = true;
}

// Gives false on channels other than a pty, which have no terminal mode.
bool Session::CurrentMode(termios* mode) const {
  return slave_fd_ >= 0 && tcgetattr(slave_fd_, mode) == 0;
}

std::string Session::Transcript() const {
  std::string out = "--- command (" + std::string(ChannelName(options_.channel)) +
                    (options_.remote_caller ? ", remote caller" : ", local console") +
                    (options_.utf8_locale ? ", UTF-8" : ", C locale") + "):";
  out += " " + options_.binary;
  for (const std::string& a : options_.args) out += " '" + a + "'";
  out += "\n    in " + (options_.cwd.empty() ? std::string(".") : options_.cwd);
  for (const auto& [name, value] : options_.env) out += "\n    " + name + "=" + value;
  out += "\n--- state: ";
  out += exited_ ? "exited with code " + std::to_string(exit_code_) : std::string("running");
  out += "\n--- raw output: " + std::to_string(output_.size()) + " bytes in " +
         std::to_string(chunks_.size()) + " reads";
  // Keeps failure messages readable: of 15000 bytes, those from offset 3000 on are shown.
  constexpr size_t kShown = 12000;
  if (output_.size() > kShown) {
    out += " (last " + std::to_string(kShown) + " shown)\n";
    out += EscapeBytes(std::string_view(output_).substr(output_.size() - kShown), !DecodesCp437());
  } else {
    out += "\n" + EscapeBytes(output_, !DecodesCp437());
  }
  out += "\n--- stderr (" + std::to_string(stderr_.size()) + " bytes):\n" + EscapeBytes(stderr_);
  out += "\n--- screen:\n" + screen_->Dump();
  return out;
}

void PostWithAdd(const TempBoard& board, std::string_view text,
                 const std::vector<std::string>& switches) {
  board.WriteFile("item.txt", text);
  RunOptions o;
  o.args = {"ADD", "item.txt"};
  o.args.insert(o.args.end(), switches.begin(), switches.end());
  o.cwd = board.Path();
  o.channel = Channel::Pipe;
  Session add(o);
  // A failed ASSERT_ returns from this helper alone; the calling test goes on unless it checks for
  // a fatal failure.
  ASSERT_TRUE(add.WaitForExit());
  ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
}

RunOptions CallerRun(const TempBoard& board, std::vector<std::string> args, Channel channel) {
  RunOptions o;
  o.args = std::move(args);
  o.cwd = board.Path();
  o.channel = channel;
  // Passes nothing to the program: it selects CP437 decoding and the wording of the transcript.
  // The arguments must themselves make the run a remote one.
  o.remote_caller = true;
  return o;
}

// Gives the command the shape that Spawn recognises and turns into a preload. It replaces
// o.binary, and arguments assigned afterwards as a whole would drop the start time and the program
// path.
void RunUnderFaketime(RunOptions& o, const std::string& when) {
  o.binary = "/usr/bin/faketime";
  o.args.insert(o.args.begin(), {when, BinaryPath()});
  // AddressSanitizer refuses to start when another library is loaded before it, as a preloaded one
  // is; this turns that check off. The value replaces any ASAN_OPTIONS taken over from the test
  // run.
  o.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
}

// Sets the start time through the environment alone, so o.binary and o.args stay as they are and
// Spawn has no wrapper to rewrite.
void PreloadFaketime(RunOptions& o, const std::string& when) {
  o.env["LD_PRELOAD"] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
  o.env["FAKETIME"] = "@" + when;
  o.env["ASAN_OPTIONS"] = "verify_asan_link_order=0";
}

}  // namespace e2e
