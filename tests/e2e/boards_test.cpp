// The ways current boards launch a door: a caller's TCP socket handed over by
// number in DOOR32.SYS, DOOR.SYS with COM0: and a real speed for a telnet
// caller, drop files as boards write them, a UTF-8 caller (/U), and a bare
// socket where the door negotiates telnet options itself (/O) with a real
// telnet client.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

extern char** environ;

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;
using Clock = std::chrono::steady_clock;

constexpr int kHandedOverFd = 7;
// What the launcher writes on the socket once the door has ended and the socket
// proved to be open and blocking; a different text says what was wrong.
constexpr char kLauncherFine[] = "LAUNCHER: socket open and blocking";

struct Posting {
  const char* when;
  const char* title;
  const char* text;
};

const std::vector<Posting> kPostings = {
    {"1996-02-01 09:05:00", "Old news", "Posted long ago."},
    {"1996-06-10 12:00:00", "Fresh news", "Hello [HANDLE] ([NAME]), this is new."},
};

// Strictly valid UTF-8: no stray continuation, no overlong form, no surrogate,
// nothing beyond U+10FFFF. Returns the offset of the first fault, or npos.
size_t FirstUtf8Fault(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return i;
    }
    if (i + extra >= s.size()) return i;
    for (size_t k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (c & 0x3F);
    }
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return i;
    i += extra + 1;
  }
  return std::string_view::npos;
}

// The far end of a TCP connection as a caller's terminal: CP437 decoded (or
// UTF-8 as it is) and rendered through libvterm.
class TcpCaller {
 public:
  explicit TcpCaller(bool cp437) : cp437_(cp437) {}
  ~TcpCaller() {
    if (fd_ >= 0) close(fd_);
  }
  bool Connect(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  void Send(std::string_view bytes) {
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until the predicate holds or the deadline passes; false at the deadline.
  template <typename Done>
  bool ReadUntil(Done done, e2e::Ms deadline = e2e::kDefaultDeadline) {
    const auto end = Clock::now() + deadline;
    while (!done()) {
      const auto left = std::chrono::duration_cast<e2e::Ms>(end - Clock::now()).count();
      if (left <= 0 || closed_) return done();
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) {
        closed_ = true;
        continue;
      }
      const std::string_view got(buf, static_cast<size_t>(n));
      output_.append(got);
      screen_.Feed(cp437_ ? e2e::Cp437ToUtf8(got) : std::string(got));
    }
    return true;
  }
  ::testing::AssertionResult WaitForText(std::string_view text) {
    if (ReadUntil([&] { return screen_.Contains(text); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << text << "\" on the caller's screen\n"
                                         << Transcript();
  }
  ::testing::AssertionResult WaitForBytes(std::string_view bytes) {
    if (ReadUntil([&] { return output_.find(bytes) != std::string::npos; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << e2e::EscapeBytes(bytes) << "\"\n"
                                         << Transcript();
  }
  std::string Transcript() const {
    return "bytes: " + e2e::EscapeBytes(output_, !cp437_) + "\nscreen:\n" + screen_.Dump();
  }
  const std::string& Output() const { return output_; }
  const e2e::Screen& Term() const { return screen_; }

 private:
  bool cp437_;
  int fd_ = -1;
  bool closed_ = false;
  std::string output_;
  e2e::Screen screen_;
};

// The board's side: listens on 127.0.0.1, accepts one caller and runs the door
// for them, either with the socket handed over as descriptor 7 (stdin and
// stdout on /dev/null, DOOR32.SYS) or with the socket as stdin and stdout.
// After the door ends, the launcher checks that its descriptor is still open
// and blocking and says so on the socket, and ends with the door's exit code.
class Launcher {
 public:
  enum class Hand { Descriptor7, Stdio };

  Launcher() {
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listen_fd_ >= 0 && bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        listen(listen_fd_, 1) == 0 &&
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~Launcher() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (listen_fd_ >= 0) close(listen_fd_);
  }
  int Port() const { return port_; }

  // Starts the launcher process; stderr of the door goes to stderr_file.
  void Start(Hand hand, const std::string& cwd, const std::vector<std::string>& args,
             const std::string& stderr_file) {
    pid_ = fork();
    if (pid_ != 0) return;
    alarm(60);  // a launcher left behind by a failed test ends by itself
    pollfd p{listen_fd_, POLLIN, 0};
    if (poll(&p, 1, 20000) <= 0) _exit(90);
    const int conn = accept(listen_fd_, nullptr, nullptr);
    if (conn < 0) _exit(91);
    const int handed = hand == Hand::Descriptor7 ? kHandedOverFd : conn;
    if (hand == Hand::Descriptor7 && dup2(conn, kHandedOverFd) < 0) _exit(92);
    const pid_t door = fork();
    if (door == 0) {
      if (chdir(cwd.c_str()) != 0) _exit(93);
      const int null_fd = open("/dev/null", O_RDWR);
      const int err_fd = open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (null_fd < 0 || err_fd < 0) _exit(94);
      dup2(hand == Hand::Stdio ? conn : null_fd, 0);
      dup2(hand == Hand::Stdio ? conn : null_fd, 1);
      dup2(err_fd, 2);
      setenv("BELLCAST_DELAY_SCALE", "0", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("HOME", cwd.c_str(), 1);
      unsetenv("RENEGADE");
      unsetenv("BBS");
      const std::string binary = e2e::BinaryPath();
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execve(binary.c_str(), argv.data(), environ);
      _exit(95);
    }
    int status = 0;
    if (door < 0 || waitpid(door, &status, 0) != door) _exit(96);
    const int flags = fcntl(handed, F_GETFL);
    std::string verdict = kLauncherFine;
    if (flags < 0) verdict = "LAUNCHER: socket closed";
    if (flags >= 0 && (flags & O_NONBLOCK) != 0) verdict = "LAUNCHER: socket left non-blocking";
    verdict += "\r\n";
    if (write(handed, verdict.data(), verdict.size()) < 0) verdict = "";
    close(handed);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  // The launcher's exit code (the door's), or -1 when it did not end in time.
  int Wait(e2e::Ms deadline = e2e::kDefaultDeadline) {
    const auto end = Clock::now() + deadline;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() >= end) return -1;
      poll(nullptr, 0, 20);
    }
  }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  pid_t pid_ = -1;
  bool reaped_ = false;
};

class BoardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    for (const Posting& p : kPostings) ASSERT_NO_FATAL_FAILURE(Post(p));
  }

  void Post(const Posting& p) {
    board_.WriteFile("item.txt", std::string(p.text) + "\r\n");
    RunOptions o;
    o.args = {"ADD", "item.txt", "/T:\"" + std::string(p.title) + "\""};
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    e2e::PreloadFaketime(o, p.when);
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    ASSERT_EQ(run.ExitCode(), 0) << run.Transcript();
  }

  RunOptions Caller(std::vector<std::string> args, Channel channel = Channel::Socket) {
    return e2e::CallerRun(board_, std::move(args), channel);
  }

  static e2e::DoorSysCaller Joe(const std::string& last_call = "06/01/96") {
    e2e::DoorSysCaller joe;  // user 2: JOE CALLER, flag A (ANSI), first call 03/15/96
    joe.Name = "Joe Caller";
    joe.UserNumber = 2;
    joe.LastCallDate = last_call;
    return joe;
  }

  // The DOOR32.SYS a board writes for a telnet caller on descriptor 7.
  std::string Door32For(int speed) const {
    return "2\r\n7\r\n" + std::to_string(speed) +
           "\r\nThe Sample Board\r\n2\r\nJoe Caller\r\nJOE CALLER\r\n50\r\n60\r\n1\r\n1\r\n";
  }

  e2e::TempBoard board_;
};

// A board hands the caller's socket over as descriptor 7 (stdin and stdout on
// /dev/null) with a DOOR32.SYS naming it: the caller reads every item, the run
// ends with exit code 0 and the socket is still open and blocking for the board.
TEST_F(BoardsTest, Door32SysSocketHandedOverAsDescriptorSeven) {
  board_.WriteFile("door32.sys", Door32For(38400));
  Launcher launcher;
  ASSERT_GT(launcher.Port(), 0);
  launcher.Start(Launcher::Hand::Descriptor7, board_.Path(), {"READ"}, board_.File("door.err"));
  TcpCaller caller(true);
  ASSERT_TRUE(caller.Connect(launcher.Port()));
  ASSERT_TRUE(caller.WaitForText("Press any key"));  // the pause after the large banner
  caller.Send(" ");
  ASSERT_TRUE(caller.WaitForText("[1/1]"));
  EXPECT_TRUE(caller.Term().Contains("Fresh news")) << caller.Transcript();
  EXPECT_TRUE(caller.Term().Contains("Hello Joe Caller (Joe Caller), this is new."))
      << caller.Transcript();
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitForText("News reading complete.  Returning you to The Sample Board."));
  ASSERT_TRUE(caller.WaitForBytes(kLauncherFine)) << board_.ReadFile("door.err");
  EXPECT_EQ(launcher.Wait(), 0) << board_.ReadFile("door.err");
  EXPECT_EQ(caller.Output().find("Old news"), std::string::npos) << caller.Transcript();
  EXPECT_NE(caller.Output().find("\x1b["), std::string::npos) << "ANSI for flag A";
}

// A DOOR32.SYS naming a descriptor that is not open ends the run like a missing
// drop file, with one log line on stderr naming the file and the handle.
TEST_F(BoardsTest, Door32SysWithAHandleNotOpenSaysSoOnStderr) {
  board_.WriteFile("DOOR32.SYS", Door32For(38400));
  Session run(Caller({"READ"}, Channel::Pipe));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Transcript();
  const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
  ASSERT_EQ(log.size(), 3u) << run.Transcript();
  EXPECT_EQ(log[1], "node 1: DOOR32.SYS: handle 7 (comm type 2) is not an open socket")
      << run.Transcript();
  EXPECT_NE(run.Output().find("cannot locate the door drop file"), std::string::npos)
      << run.Transcript();
}

// Boards write "COM0:" for telnet callers with a real speed: the caller gets
// the door in CP437 on their line, without the sysop's console or status bar.
TEST_F(BoardsTest, Com0WithASpeedIsARemoteCaller) {
  for (const char* port : {"COM0:", "COM0:STDIO", "TELNET"}) {
    SCOPED_TRACE(port);
    e2e::DoorSysCaller joe = Joe();
    joe.Port = port;
    board_.WriteDoorSys(joe);
    Session run(Caller({"READ"}, Channel::Pty));
    ASSERT_TRUE(run.WaitForText("Press any key"));
    run.Send(" ");
    ASSERT_TRUE(run.WaitForText("[1/1]"));
    run.Send("\r");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    const std::string& out = run.Output();
    EXPECT_NE(out.find('\xC4'), std::string::npos) << "CP437 rules\n" << run.Transcript();
    EXPECT_EQ(out.find("\xE2\x94\x80"), std::string::npos) << "no UTF-8\n" << run.Transcript();
    EXPECT_EQ(out.find("(v1.21) \xE1.01"), std::string::npos) << "no status bar\n"
                                                              << run.Transcript();
    EXPECT_EQ(out.find("Released: 08/14/95"), std::string::npos) << "no title banner\n"
                                                                 << run.Transcript();
  }
}

// A speed line that cannot be read is a remote caller (shown at 300), with one
// log line on stderr saying so; only a speed of 0 is a local session.
TEST_F(BoardsTest, AnUnreadableSpeedIsARemoteCaller) {
  std::string text = e2e::DoorSysText(Joe());
  const size_t speed = text.find("\r\n") + 2;
  text.replace(speed, text.find("\r\n", speed) - speed, "fast");
  board_.WriteFile("DOOR.SYS", text);
  Session run(Caller({"VIEW"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  EXPECT_EQ(run.Output().find("(v1.21) \xE1.01"), std::string::npos) << run.Transcript();
  ASSERT_TRUE(run.WaitForStderr("taken as a remote caller at 300"));
  EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Transcript();
  EXPECT_EQ(e2e::RunLogLines(run.Stderr(), run.Pid()),
            (std::vector<std::string>{
                "node 1: VIEW started, user 2 (Joe Caller), remote caller on a socket",
                "node 1: DOOR.SYS: the speed line (line 2) is not a number; taken as a remote "
                "caller at 300"}))
      << run.Transcript();
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
}

// Drop files as boards write them, one READ or VIEW each.
TEST_F(BoardsTest, DropFilesAsBoardsWriteThem) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;  // DOOR.SYS line number, text
    const char* mode;
    std::string expect;  // on the caller's screen
  };
  const std::vector<Case> cases = {
      {"line 18 empty, minutes in line 19", {{18, ""}, {19, "45"}}, "VIEW", "<45 mins>"},
      {"line 18 zero, minutes in line 19", {{18, "0"}, {19, "45"}}, "VIEW", "<45 mins>"},
      {"line 18 capped at 32767, 600 minutes", {{18, "32767"}, {19, "600"}}, "VIEW", "<600 mins>"},
      {"huge seconds capped", {{18, "99999999999"}, {19, ""}}, "VIEW", "<32767 mins>"},
      {"four-digit year in the last-call date",
       {{17, "12/25/2026"}},
       "READ",
       "There are no unread news bulletins."},
      {"four-digit year, new items", {{17, "06/01/1996"}}, "READ", "[1/1]"},
      {"user record not in USERS.DAT",
       {{26, "99"}, {10, "Dora Drop"}, {36, "DORA"}},
       "READ",
       "Hello Dora (Dora Drop), this is new."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = e2e::DoorSysText(Joe());
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
      lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 52u);
    for (const auto& [number, value] : c.lines) lines[static_cast<size_t>(number - 1)] = value;
    std::string joined;
    for (const std::string& l : lines) joined += l + "\r\n";
    board_.WriteFile("DOOR.SYS", joined);
    Session run(Caller({c.mode}));
    if (c.expect.rfind("There are", 0) != 0) {
      ASSERT_TRUE(run.WaitForText("Press any key"));
      run.Send(" ");
    }
    ASSERT_TRUE(run.WaitForText(c.expect));
    EXPECT_FALSE(run.Term().Contains("Welcome back, !")) << run.Transcript();
    run.CloseFarEnd();
    ASSERT_TRUE(run.WaitForExit());
  }
}

// /U: a caller with a plain UTF-8 terminal gets strictly valid UTF-8 (the
// banner's rules as U+2500), and what they type in UTF-8 reaches the program as
// CP437: "é" is one key, 0x82, echoed as "é" and taken back whole by one
// backspace, so "é", backspace, "2" selects item 2.
TEST_F(BoardsTest, Utf8CallerWithSlashU) {
  board_.WriteDoorSys(Joe());
  RunOptions o = Caller({"VIEW", "/U"});
  o.remote_caller = false;  // the terminal takes UTF-8 as it comes
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  EXPECT_TRUE(run.Term().Contains("──────────")) << run.Transcript();
  EXPECT_NE(run.Output().find("\xE2\x94\x80\xE2\x94\x80"), std::string::npos) << run.Transcript();
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  run.Send("é");
  ASSERT_TRUE(run.WaitForText("[Q,1-2]: é"));
  run.Send("\b2");
  ASSERT_TRUE(run.WaitForText("[Q,1-2]: 2"));
  int column = 0, row = 0;
  ASSERT_TRUE(run.Term().Find("[Q,1-2]: 2", &column, &row));
  EXPECT_EQ(run.Term().Row(row).substr(run.Term().Row(row).find("[Q,1-2]")), "[Q,1-2]: 2")
      << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("[view]"));
  EXPECT_TRUE(run.Term().Contains("Hello Joe Caller (Joe Caller), this is new."))
      << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Select news item?"));
  run.Send("q\r");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const size_t fault = FirstUtf8Fault(run.Output());
  EXPECT_EQ(fault, std::string::npos) << "invalid UTF-8 at " << fault << "\n" << run.Transcript();
  EXPECT_EQ(run.Output().find("├⌐"), std::string::npos) << run.Transcript();
}

// /U in the line editor: "é" typed in UTF-8 is stored as the CP437 byte 0x82
// and echoed back to the caller as "é".
TEST_F(BoardsTest, Utf8CallerPostsAnAccentedLetter) {
  e2e::DoorSysCaller joe = Joe();
  joe.Security = 255;
  board_.WriteDoorSys(joe);
  RunOptions o = Caller({"POST", "/U", "/T:\"Caf\"", "/S:s20", "/K:3", "/D:0", "/A:N", "/E:N"});
  o.remote_caller = false;
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  run.Send("Café\r");
  ASSERT_TRUE(run.WaitForText("Café"));
  run.Send("/");
  ASSERT_TRUE(run.WaitForText("News Command"));
  run.Send("s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Would you like to post another news item?"));
  run.Send("n");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const std::string text = board_.ReadFile("BELLCAST.DAT");
  EXPECT_NE(text.find("Caf\x82\r\n"), std::string::npos) << e2e::EscapeBytes(text);
  const size_t fault = FirstUtf8Fault(run.Output());
  EXPECT_EQ(fault, std::string::npos) << "invalid UTF-8 at " << fault << "\n" << run.Transcript();
}

// Without /U every byte stays CP437, as before.
TEST_F(BoardsTest, WithoutSlashUTheLineStaysCp437) {
  board_.WriteDoorSys(Joe());
  Session run(Caller({"VIEW"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  EXPECT_NE(run.Output().find("\xC4\xC4"), std::string::npos) << run.Transcript();
  EXPECT_EQ(run.Output().find("\xE2\x94\x80"), std::string::npos) << run.Transcript();
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit());
}

// /O on a bare socket: a standard telnet client (inetutils telnet, on a pty as
// a user runs it) goes to character mode, so one key without Enter reaches the
// door.
TEST_F(BoardsTest, TelnetOptionsLetAPlainTelnetClientTypeKeyByKey) {
  e2e::DoorSysCaller joe = Joe();
  joe.Port = "COM0:";
  board_.WriteDoorSys(joe);
  Launcher launcher;
  ASSERT_GT(launcher.Port(), 0);
  launcher.Start(Launcher::Hand::Stdio, board_.Path(), {"READ", "/O"}, board_.File("door.err"));
  RunOptions o;
  o.binary = "/usr/bin/inetutils-telnet";
  o.args = {"-E", "127.0.0.1", std::to_string(launcher.Port())};
  o.cwd = board_.Path();
  o.remote_caller = true;
  Session telnet(o);
  ASSERT_TRUE(telnet.WaitForText("Press any key"));
  telnet.Send(" ");  // one key, no Enter
  ASSERT_TRUE(telnet.WaitForText("[1/1]")) << board_.ReadFile("door.err");
  telnet.Send("\r");
  ASSERT_TRUE(telnet.WaitForText("News reading complete."));
  EXPECT_EQ(launcher.Wait(), 0) << board_.ReadFile("door.err");
}

}  // namespace
