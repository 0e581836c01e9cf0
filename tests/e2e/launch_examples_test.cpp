// The board launch examples of doc/examples (installed to share/doc/bellcast),
// run the way inetd, systemd and cron run them: the test accepts a connection on
// 127.0.0.1, starts the example's command line with the socket as stdin and
// stdout, and reads the news as the telnet client at the far end. The paths of
// the examples (/usr/local/bin/bellcast, /srv/bbs) become this build's binary
// and a temporary sample board.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;
using Clock = std::chrono::steady_clock;

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::string(BELLCAST_SOURCE_DIR) + "/doc/examples/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The example's paths as this test has them.
std::string Localise(std::string word, const std::string& board) {
  const std::string binary = "/usr/local/bin/bellcast";
  if (word == binary) return e2e::BinaryPath();
  for (std::size_t at; (at = word.find("/srv/bbs")) != std::string::npos;)
    word.replace(at, 8, board);
  return word;
}

// The value of "Key=" in a unit file; empty when missing.
std::string UnitValue(const std::string& unit, const std::string& key) {
  std::istringstream in(unit);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return "";
}

// The example's non-comment lines.
std::vector<std::string> ConfigLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// Where the started program finds the caller's socket.
enum class Hand {
  Inetd,        // stdin, stdout and stderr
  Systemd,      // stdin and stdout; stderr a file of its own (the journal)
  Descriptor7,  // descriptor 7, stdin and stdout /dev/null (a DOOR32.SYS board)
};

// One connection accepted on 127.0.0.1 and the program started on it, the way
// inetd, systemd or a board handing over the socket do it.
class TcpLaunch {
 public:
  TcpLaunch(const std::vector<std::string>& argv, const std::string& cwd, Hand hand) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listener, 1) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      close(listener);
      return;
    }
    client_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(client_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(listener);
      return;
    }
    const int caller = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    int err[2] = {-1, -1};
    if (caller < 0 || pipe2(err, O_CLOEXEC) != 0) return;
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "BELLCAST_DELAY_SCALE=0"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(hand == Hand::Inetd ? caller : err[1], 2);  // first: err[1] may be descriptor 7
      if (hand == Hand::Descriptor7) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        if (caller == 7) {
          fcntl(7, F_SETFD, 0);  // kept open across exec
        } else {
          dup2(caller, 7);  // the copy has no close-on-exec
        }
      } else {
        dup2(caller, 0);
        dup2(caller, 1);
      }

      if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
      std::vector<char*> args, envp;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
      envp.push_back(nullptr);
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
    close(caller);
    close(err[1]);
    err_ = err[0];
  }
  ~TcpLaunch() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (client_ >= 0) close(client_);
    if (err_ >= 0) close(err_);
  }

  bool Started() const { return pid_ > 0 && client_ >= 0; }
  void Send(const std::string& keys) {
    [[maybe_unused]] ssize_t n = write(client_, keys.data(), keys.size());
  }
  // Reads from the client's socket until the bytes hold `text` (or it closes).
  ::testing::AssertionResult WaitFor(const std::string& text) {
    const auto deadline = Clock::now() + e2e::kDefaultDeadline;
    while (received_.find(text) == std::string::npos) {
      if (eof_ || Clock::now() > deadline)
        return ::testing::AssertionFailure()
               << "no \"" << text << "\" from the program; it sent: " << e2e::EscapeBytes(received_)
               << "\nstderr: " << Stderr();
      Read(100);
    }
    return ::testing::AssertionSuccess();
  }
  // Reads until the program closes the connection and ends; its exit code.
  int WaitForEnd() {
    const auto deadline = Clock::now() + e2e::kDefaultDeadline;
    while (!eof_ && Clock::now() < deadline) Read(100);
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      poll(nullptr, 0, 20);
    }
    return -1;
  }
  const std::string& Received() const { return received_; }
  std::string Stderr() {
    std::string out;
    char buf[4096];
    pollfd p{err_, POLLIN, 0};
    while (poll(&p, 1, 0) > 0) {
      const ssize_t n = read(err_, buf, sizeof buf);
      if (n <= 0) break;
      stderr_.append(buf, static_cast<std::size_t>(n));
    }
    return stderr_;
  }
  pid_t Pid() const { return pid_; }

 private:
  void Read(int timeout_ms) {
    pollfd p{client_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0) return;
    char buf[4096];
    const ssize_t n = read(client_, buf, sizeof buf);
    if (n <= 0) {
      eof_ = true;
      return;
    }
    received_.append(buf, static_cast<std::size_t>(n));
  }
  pid_t pid_ = -1;
  int client_ = -1;
  int err_ = -1;
  bool exited_ = false;
  bool eof_ = false;
  std::string received_;
  std::string stderr_;
};

class LaunchExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    board_.MakeDir("guest");
    const std::string guest = ReadExample("guest/DOOR32.SYS");
    ASSERT_FALSE(guest.empty()) << "doc/examples/guest/DOOR32.SYS is missing";
    board_.WriteFile("guest/DOOR32.SYS", guest);
    ASSERT_NO_FATAL_FAILURE(
        e2e::PostWithAdd(board_, "Welcome to the news port.\r\n", {"/T:\"Port news\"", "/S:s10"}));
  }

  // The caller at the far end reads the one item and the run ends.
  void ReadTheNews(TcpLaunch& run) {
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor("Press any key"));
    // /O: the door offers ECHO and SUPPRESS-GO-AHEAD to the telnet client.
    EXPECT_NE(run.Received().find("\xFF\xFB\x01"), std::string::npos);
    EXPECT_NE(run.Received().find("\xFF\xFB\x03"), std::string::npos);
    run.Send(" ");
    ASSERT_TRUE(run.WaitFor("Welcome to the news port."));
    ASSERT_TRUE(run.WaitFor("1/1\x1b["));  // the end-of-item prompt, after the reading pause
    run.Send("\r");
    ASSERT_TRUE(run.WaitFor("News reading complete."));
    EXPECT_EQ(run.WaitForEnd(), 0);
  }

  e2e::TempBoard board_;
};

TEST_F(LaunchExamplesTest, TheInetdLineRunsTheReaderOnTheSocket) {
  const std::vector<std::string> lines = ConfigLines(ReadExample("inetd.conf"));
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<std::string> fields = Words(lines[0]);
  ASSERT_GE(fields.size(), 7u);
  EXPECT_EQ(fields[1], "stream");
  EXPECT_EQ(fields[2], "tcp");
  EXPECT_EQ(fields[3], "nowait");  // one program per connection
  // Field 6 is the program, then its argv from argv[0]; inetd starts it in "/".
  std::vector<std::string> argv = {Localise(fields[5], board_.Path())};
  for (std::size_t i = 7; i < fields.size(); ++i)
    argv.push_back(Localise(fields[i], board_.Path()));
  TcpLaunch run(argv, "/", Hand::Inetd);
  ASSERT_NO_FATAL_FAILURE(ReadTheNews(run));
  // stderr was the socket: nothing meant for the sysop reached the caller.
  EXPECT_EQ(run.Received().find("bellcast["), std::string::npos)
      << e2e::EscapeBytes(run.Received());
  EXPECT_EQ(run.Received().find("Closing files"), std::string::npos);
}

TEST_F(LaunchExamplesTest, TheSystemdUnitsRunTheReaderOnTheSocket) {
  const std::string socket_unit = ReadExample("bellcast.socket");
  EXPECT_EQ(UnitValue(socket_unit, "Accept"), "yes");
  EXPECT_FALSE(UnitValue(socket_unit, "ListenStream").empty());
  const std::string service = ReadExample("bellcast@.service");
  EXPECT_EQ(UnitValue(service, "StandardInput"), "socket");
  EXPECT_EQ(UnitValue(service, "StandardOutput"), "socket");
  std::vector<std::string> argv;
  for (const std::string& w : Words(UnitValue(service, "ExecStart")))
    argv.push_back(Localise(w, board_.Path()));
  ASSERT_FALSE(argv.empty());
  TcpLaunch run(argv, Localise(UnitValue(service, "WorkingDirectory"), board_.Path()),
                Hand::Systemd);
  ASSERT_NO_FATAL_FAILURE(ReadTheNews(run));
  // The journal gets the run's two lines.
  EXPECT_EQ(e2e::RunLogLines(run.Stderr(), run.Pid()),
            (std::vector<std::string>{
                "node 1: READ started, user 65535 (Guest), remote caller on a socket",
                "node 1: ■ Closing files.  Thanks for choosing Bellcast.",
                "node 1: READ ended: closing message (exit code 0)"}))
      << run.Stderr();
}

// The service units are hardened: systemd-analyze's offline security check
// rates each below 5.0 (the unhardened reader was 9.2, "UNSAFE"), and the
// reader's folder is the one thing it may write. Skipped where systemd is not
// installed (scripts/test.sh installs it).
TEST(LaunchExamplesHardening, TheServiceUnitsRateBelowFiveInSystemdAnalyzeSecurity) {
  const std::string analyze = "/usr/bin/systemd-analyze";
  if (access(analyze.c_str(), X_OK) != 0) GTEST_SKIP() << "no " << analyze << " here";
  const std::string service = ReadExample("bellcast@.service");
  EXPECT_EQ(UnitValue(service, "ProtectSystem"), "strict");
  EXPECT_EQ(UnitValue(service, "ReadWritePaths"), UnitValue(service, "WorkingDirectory"));
  for (const std::string unit : {"bellcast@.service", "bellcast-publish.service"}) {
    SCOPED_TRACE(unit);
    RunOptions o;
    o.binary = analyze;
    o.args = {"security", "--offline=yes",
              std::string(BELLCAST_SOURCE_DIR) + "/doc/examples/" + unit};
    o.channel = Channel::Pipe;
    o.utf8_locale = false;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    const std::string report = run.Output() + run.Stderr();
    const std::string overall = "Overall exposure level for ";
    const std::size_t at = report.find(overall);
    ASSERT_NE(at, std::string::npos) << report;
    const std::size_t colon = report.find(": ", at);
    ASSERT_NE(colon, std::string::npos) << report;
    const double exposure = std::strtod(report.c_str() + colon + 2, nullptr);
    EXPECT_GT(exposure, 0.0) << report;  // a figure was read
    EXPECT_LT(exposure, 5.0) << report;
  }
}

// The door entries of doors.txt ("command:" and "folder:" lines): the stdio entry
// run on a pseudo-terminal as such a board runs it, with DOOR.SYS in the node's
// folder; the DOOR32.SYS entry uses the same command line.
// The "command:" and "folder:" lines of doors.txt, in order.
void DoorEntries(std::vector<std::string>& commands, std::vector<std::string>& folders) {
  std::istringstream in(ReadExample("doors.txt"));
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> words = Words(line);
    if (words.size() >= 2 && words[0] == "command:")
      commands.push_back(line.substr(line.find(':') + 1));
    if (words.size() == 2 && words[0] == "folder:") folders.push_back(words[1]);
  }
}

TEST_F(LaunchExamplesTest, TheStdioDoorEntryReadsTheNewsOnAPty) {
  std::vector<std::string> commands, folders;
  DoorEntries(commands, folders);
  ASSERT_EQ(commands.size(), 2u) << "the stdio and the DOOR32.SYS entries";
  EXPECT_EQ(Words(commands[0]), Words(commands[1]));
  ASSERT_EQ(folders.size(), 2u);
  const std::vector<std::string> words = Words(commands[0]);
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words[0], "/usr/local/bin/bellcast");

  board_.MakeDir("node1");
  e2e::DoorSysCaller joe;
  joe.LastCallDate = "01/01/00";  // every item is new
  board_.WriteDoorSys(joe, "node1");
  RunOptions o;
  for (std::size_t i = 1; i < words.size(); ++i)
    o.args.push_back(Localise(words[i], board_.Path()));
  o.cwd = Localise(folders[0], board_.Path());
  o.channel = Channel::Pty;
  o.remote_caller = true;
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitForText("Welcome to the news port."));
  ASSERT_TRUE(run.WaitForText("[1/1]"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("News reading complete."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
  ASSERT_EQ(log.size(), 3u) << run.Transcript();
  EXPECT_EQ(log[0], "node 1: READ started, user 2 (Test Caller), remote caller on a terminal line");
  EXPECT_EQ(log[1], "node 1: ■ Closing files.  Thanks for choosing Bellcast.");
  EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Transcript();
}

// The DOOR32.SYS entry as such a board runs it: the caller's socket handed over
// as descriptor 7, named by node1/DOOR32.SYS (comm type 2), stdin and stdout
// /dev/null.
TEST_F(LaunchExamplesTest, TheDoor32SysEntryReadsTheNewsOnTheHandedSocket) {
  std::vector<std::string> commands, folders;
  DoorEntries(commands, folders);
  ASSERT_EQ(commands.size(), 2u);
  ASSERT_EQ(folders.size(), 2u);
  board_.MakeDir("node1");
  board_.WriteFile("node1/DOOR32.SYS",
                   "2\r\n7\r\n38400\r\nThe Sample Board\r\n2\r\nJoe Caller\r\nJOE "
                   "CALLER\r\n50\r\n60\r\n1\r\n1\r\n");
  std::vector<std::string> argv;
  for (const std::string& w : Words(commands[1])) argv.push_back(Localise(w, board_.Path()));
  TcpLaunch run(argv, Localise(folders[1], board_.Path()), Hand::Descriptor7);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("Press any key"));
  run.Send(" ");
  ASSERT_TRUE(run.WaitFor("Welcome to the news port."));
  ASSERT_TRUE(run.WaitFor("1/1\x1b["));
  run.Send("\r");
  ASSERT_TRUE(run.WaitFor("News reading complete."));
  EXPECT_EQ(run.WaitForEnd(), 0);
  const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
  ASSERT_EQ(log.size(), 3u) << run.Stderr();
  EXPECT_EQ(log[0], "node 1: READ started, user 2 (JOE CALLER), remote caller on a socket");
  EXPECT_EQ(log[1], "node 1: ■ Closing files.  Thanks for choosing Bellcast.");
  EXPECT_EQ(e2e::WithoutRunLog(run.Stderr()), "") << run.Stderr();
}

// The cron lines as cron runs them: sh -c, an empty environment (no LANG),
// the nightly PACK and then PUBLISH into the web folder.
TEST_F(LaunchExamplesTest, TheCronLinesPackAndPublishAndLogInAscii) {
  const std::vector<std::string> lines = ConfigLines(ReadExample("crontab"));
  ASSERT_EQ(lines.size(), 2u);
  board_.MakeDir("logs");
  board_.MakeDir("www");
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = Words(line);
    ASSERT_GT(fields.size(), 5u);
    std::string command;
    for (std::size_t i = 5; i < fields.size(); ++i)
      command += (i > 5 ? " " : "") + Localise(fields[i], board_.Path());
    RunOptions o;
    o.binary = "/usr/bin/env";
    o.args = {"-i", "BELLCAST_DELAY_SCALE=0"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) o.args.push_back(std::string(name) + "=" + value);
    o.args.insert(o.args.end(), {"/bin/sh", "-c", command});
    o.cwd = "/";
    o.channel = Channel::Pipe;
    Session cron(o);
    ASSERT_TRUE(cron.WaitForExit());
    EXPECT_EQ(cron.ExitCode(), 0) << cron.Transcript();
  }
  const std::string pack_log = board_.ReadFile("logs/pack.log");
  EXPECT_NE(pack_log.find("items removed."), std::string::npos) << pack_log;
  const std::string publish_log = board_.ReadFile("logs/publish.log");
  EXPECT_NE(publish_log.find("Published "), std::string::npos) << publish_log;
  for (const std::string* log : {&pack_log, &publish_log})
    for (char c : *log) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << *log;
  const std::string run_log = board_.ReadFile("logs/bellcast.log");
  EXPECT_NE(run_log.find("PACK started"), std::string::npos) << run_log;
  EXPECT_NE(run_log.find("PACK ended: normal end (exit code 0)"), std::string::npos) << run_log;
  EXPECT_NE(run_log.find("PUBLISH started"), std::string::npos) << run_log;
  EXPECT_NE(run_log.find("PUBLISH ended: published "), std::string::npos) << run_log;
  EXPECT_EQ(board_.ReadFile("www/index.html").rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(board_.ReadFile("www/news.atom").find("href=\"https://bbs.example.org/news/\""),
            std::string::npos);
}

// The path unit watches the index and starts the service, whose command runs
// as systemd runs it: in its working folder, stdin /dev/null, LANG=C.UTF-8.
TEST_F(LaunchExamplesTest, ThePathUnitPublishesWhenTheIndexChanges) {
  const std::string path_unit = ReadExample("bellcast-publish.path");
  EXPECT_EQ(Localise(UnitValue(path_unit, "PathChanged"), board_.Path()),
            board_.Path() + "/BELLCAST.IDX");
  ASSERT_EQ(UnitValue(path_unit, "Unit"), "bellcast-publish.service");
  const std::string service = ReadExample("bellcast-publish.service");
  EXPECT_EQ(UnitValue(service, "Type"), "oneshot");
  EXPECT_EQ(UnitValue(service, "StandardInput"), "null");
  std::vector<std::string> argv;
  for (const std::string& w : Words(UnitValue(service, "ExecStart")))
    argv.push_back(Localise(w, board_.Path()));
  ASSERT_GE(argv.size(), 3u);
  EXPECT_EQ(argv[1], "PUBLISH");
  board_.MakeDir("www");
  RunOptions o;
  o.binary = argv[0];
  o.args.assign(argv.begin() + 1, argv.end());
  o.cwd = Localise(UnitValue(service, "WorkingDirectory"), board_.Path());
  o.channel = Channel::Pipe;
  o.utf8_locale = true;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
  EXPECT_NE(run.Output().find("■ Published "), std::string::npos) << run.Transcript();
  const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
  ASSERT_EQ(log.size(), 2u) << run.Stderr();
  EXPECT_EQ(log[0], "node 1: PUBLISH started, no caller (local console)");
  EXPECT_EQ(board_.ReadFile("www/index.html").rfind("<!DOCTYPE html>", 0), 0u);
}

}  // namespace
