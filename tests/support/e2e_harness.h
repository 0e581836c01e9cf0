// End-to-end harness: runs the real bellcast binary from outside, the way a
// board, a sysop's terminal or a caller's terminal meets it, and renders what it
// sends through libvterm. Nothing here links against the program's own code.
//
//   e2e::TempBoard board;                        // temporary board folder (sample board)
//   board.WriteDoorSys(e2e::DoorSysCaller{});    // a remote caller on COM1
//   e2e::Session run({.args = {"READ"}, .cwd = board.Path(), .remote_caller = true});
//   ASSERT_TRUE(run.WaitForText("Returning to"));
//   ASSERT_TRUE(run.WaitForExit());
//   EXPECT_EQ(run.ExitCode(), 0);
//
// Every wait has a deadline; a failed wait returns an AssertionResult that
// carries the transcript (raw bytes escaped, stderr, the rendered screen).
// Rows and columns are 1-based, as on the PC screen the documents describe.
// See tests/e2e/README.md.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;  // libvterm

namespace e2e {

using Ms = std::chrono::milliseconds;
// Generous: a sanitizer build on a machine busy with parallel tests can take
// several seconds for a transfer; a wait that fails costs the deadline only then.
inline constexpr Ms kDefaultDeadline{30000};

// Path of the product binary and of the sample-board writer.
std::string BinaryPath();
std::string MkboardPath();

// ---------------------------------------------------------------------------
// Text helpers

// CP437 bytes as a BBS terminal shows them, in UTF-8: 0x01-0x1F are the PC
// glyphs except the controls BEL, BS, HT, LF, CR and ESC; NUL is dropped; a
// form feed (plain-text clear screen) becomes erase display + cursor home.
std::string Cp437ToUtf8(std::string_view cp437);
// Every byte of a CP437 text to UTF-8 glyphs, controls included (for building
// expected texts, e.g. "\x11\xD9" -> "◄┘").
std::string Cp437GlyphsToUtf8(std::string_view cp437);
// Bytes for a transcript: printable ASCII as is, \r \n \e \t and \xNN otherwise;
// with utf8_as_text, well-formed UTF-8 sequences are kept as they are.
std::string EscapeBytes(std::string_view bytes, bool utf8_as_text = false);
// Number of ANSI colour sequences (ESC [ digits and semicolons m) in the bytes.
size_t CountSgr(std::string_view bytes);
// True when the bytes hold `before`, then one or more colour sequences, then `after`.
bool HasSgrBetween(std::string_view bytes, std::string_view before, std::string_view after);
// Number of non-overlapping occurrences of needle in haystack.
size_t CountOccurrences(std::string_view haystack, std::string_view needle);

// ---------------------------------------------------------------------------
// Terminal screen (libvterm)

struct Cell {
  std::string Text;  // UTF-8, " " for an empty cell
  int Fg = 7;        // PC colour 0-15 (ANSI bold/bright counted as +8); default fg = 7
  int Bg = 0;        // PC colour 0-7 (0-15 if the terminal was sent a bright bg)
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool DefaultFg = true;  // no colour was set on this cell
  bool DefaultBg = true;
};

class Screen {
 public:
  Screen(int rows = 25, int columns = 80);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Feed(std::string_view utf8);  // bytes as the terminal receives them (UTF-8)
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // Row text in UTF-8, trailing blanks removed (row 1..Rows()).
  std::string Row(int row) const;
  // All rows joined with '\n', trailing blank rows dropped.
  std::string Text() const;
  Cell CellAt(int column, int row) const;
  int CursorColumn() const;  // 1-based
  int CursorRow() const;     // 1-based
  // First position of text on the screen (a match inside one row); false when absent.
  bool Find(std::string_view utf8, int* column, int* row) const;
  bool Contains(std::string_view utf8) const { return Find(utf8, nullptr, nullptr); }
  // Bytes the terminal sends back (answers to queries such as ESC [ 6 n); taken once.
  std::string TakeReplies();
  // Row numbers and text, for transcripts.
  std::string Dump() const;

 private:
  int rows_;
  int columns_;
  ::VTerm* vt_;
  std::string replies_;
};

// ---------------------------------------------------------------------------
// Temporary board folder

// One caller as DOOR.SYS describes them (the published 52-line layout).
struct DoorSysCaller {
  std::string Port = "COM1:";  // "COM0:" = local connection
  long Speed = 38400;          // 0 = local connection
  int Node = 1;
  std::string Name = "Test Caller";  // line 10 (real name)
  std::string Alias = "";            // line 36; empty = Name
  int Security = 50;
  int TotalCalls = 12;
  std::string LastCallDate = "01/01/95";  // mm/dd/yy
  long SecondsLeft = 3600;
  bool Graphics = true;  // line 20: GR, else NG
  int PageLength = 24;
  int UserNumber = 2;  // line 26: record number in USERS.DAT
};

// The DOOR.SYS bytes for a caller: 52 lines, each ended by CR LF.
std::string DoorSysText(const DoorSysCaller& caller);

class TempBoard {
 public:
  // Creates /tmp/bellcast-e2e-XXXXXX; with sample, runs bellcast-mkboard on it.
  explicit TempBoard(bool sample = true);
  ~TempBoard();  // removes the folder and everything in it
  TempBoard(const TempBoard&) = delete;
  TempBoard& operator=(const TempBoard&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const;  // Path() + "/" + name
  // True when bellcast-mkboard wrote RENEGADE.DAT; otherwise SampleError() says why.
  bool HasSample() const;
  const std::string& SampleError() const { return sample_error_; }

  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;  // empty when missing
  bool Exists(std::string_view name) const;
  void Remove(std::string_view name) const;
  std::string MakeDir(std::string_view name) const;  // returns the full path
  // Writes DOOR.SYS into Path()/folder (folder "" = the board folder).
  void WriteDoorSys(const DoorSysCaller& caller, std::string_view folder = "") const;
  // Names in the folder, sorted (for transcripts and file checks).
  std::vector<std::string> List(std::string_view folder = "") const;

 private:
  std::string path_;
  std::string sample_error_;
};

// ---------------------------------------------------------------------------
// Running the binary

enum class Channel : uint8_t {
  Pty,        // stdin/stdout the slave of a pseudo-terminal (console or tty caller)
  Socket,     // stdin/stdout one end of an AF_UNIX stream socketpair (telnet path)
  SeqPacket,  // like Socket, but SOCK_SEQPACKET: each write of the program is one chunk
  Pipe,       // stdout a pipe, stdin a pipe (plain-line output)
};

struct RunOptions {
  std::vector<std::string> args{};           // argv[1..]
  std::string cwd{};                         // working directory ("" = the test's own)
  std::map<std::string, std::string> env{};  // added to / overriding the base environment
  std::vector<std::string> unset_env{};      // removed from the base environment
  Channel channel = Channel::Pty;
  // The far end is a caller's terminal: output is CP437 and decoded before rendering.
  bool remote_caller = false;
  bool utf8_locale = true;         // LANG=C.UTF-8, else LANG=C (console draws CP437)
  std::string delay_scale = "0";   // BELLCAST_DELAY_SCALE
  bool stderr_to_channel = false;  // stderr = stdout instead of a captured pipe
  bool answer_queries = true;      // the terminal answers e.g. ESC [ 6 n
  std::string binary{};            // "" = BinaryPath()
  int rows = 25;
  int columns = 80;
};

// A remote caller's run of the product in the board's folder with args: the far
// end is the caller's terminal (remote_caller) on the given channel.
RunOptions CallerRun(const TempBoard& board, std::vector<std::string> args,
                     Channel channel = Channel::Pty);

// Base environment: PATH=/usr/local/bin:/usr/bin:/bin, HOME=cwd, TERM=xterm, LANG,
// BELLCAST_DELAY_SCALE. Nothing else is inherited from the test's environment.

// Makes o a run of the product under the faketime wrapper with its clock
// starting at `when` ("1996-08-14 09:05:00"): the wrapper runs the binary with
// o's arguments. ASan's link-order check is off, since libfaketime is preloaded.
void RunUnderFaketime(RunOptions& o, const std::string& when);
// The same clock with libfaketime preloaded directly (FAKETIME=@when) instead
// of the wrapper, whose named semaphores collide with stale ones of killed
// runs when many tests run at once and process ids come round again.
void PreloadFaketime(RunOptions& o, const std::string& when);

class Session {
 public:
  explicit Session(RunOptions options);
  ~Session();  // SIGKILLs the child if it still runs, closes every descriptor
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Sends bytes to the program's stdin (as typed by the far end).
  void Send(std::string_view bytes);
  // Writes as much of bytes as the channel takes now, without waiting (a caller
  // who floods the line); returns the number of bytes taken. Reads what is
  // available afterwards, so the program is never stuck writing to us.
  size_t Offer(std::string_view bytes);
  // The program's peak resident memory so far in bytes (VmHWM), 0 once it has ended.
  size_t PeakMemory() const;
  // Reads what is available, waiting up to `for_ms` (also reaps the child).
  void Pump(Ms for_ms = Ms{0});

  // Waits until the rendered screen shows the UTF-8 text.
  ::testing::AssertionResult WaitForText(std::string_view utf8, Ms deadline = kDefaultDeadline);
  // Waits until the raw output (as sent, before decoding) contains the bytes.
  ::testing::AssertionResult WaitForBytes(std::string_view raw, Ms deadline = kDefaultDeadline);
  // Waits until captured stderr contains the text.
  ::testing::AssertionResult WaitForStderr(std::string_view text, Ms deadline = kDefaultDeadline);
  // Waits until the program has ended and all its output is read.
  ::testing::AssertionResult WaitForExit(Ms deadline = kDefaultDeadline);
  // Waits until no output arrives for `quiet` (the program waits for a key).
  ::testing::AssertionResult WaitForQuiet(Ms quiet = Ms{300}, Ms deadline = kDefaultDeadline);
  // Sends bytes that the program answers with output (an echo or a redrawn
  // screen), waits until some output has arrived after them, then until none
  // arrives for `quiet`. Unlike Send and WaitForQuiet, a program that is slow
  // to start its answer (a loaded machine) is not taken as waiting already.
  ::testing::AssertionResult SendAndSettle(std::string_view bytes, Ms quiet = Ms{250},
                                           Ms deadline = kDefaultDeadline);

  bool Exited() const { return exited_; }
  // Exit code after WaitForExit; -1 while running, 128+n when killed by signal n.
  int ExitCode() const { return exit_code_; }

  const std::string& Output() const { return output_; }  // raw bytes from the channel
  const std::string& Stderr() const { return stderr_; }
  // Sizes of the reads from the channel (for SeqPacket: of the program's writes).
  const std::vector<size_t>& Chunks() const { return chunks_; }
  Screen& Term() { return *screen_; }
  const Screen& Term() const { return *screen_; }

  // Hands the far end of the line to a real peer (such as lrzsz's rz): the
  // peer's stdin and stdout are the line until it exits, within the deadline.
  // The harness passes the bytes on and keeps none meanwhile; *exit_code gets
  // the peer's exit code and *peer_stderr what it wrote to stderr. With
  // `zmodem_end`, the peer gets the program's output only up to the "OO" after
  // the sender's ZFIN; what follows is read by the harness as before.
  enum class Framing { Raw, Telnet, TelnetBinary };
  ::testing::AssertionResult HandOver(const std::vector<std::string>& argv, const std::string& cwd,
                                      int* exit_code, std::string* peer_stderr = nullptr,
                                      Ms deadline = kDefaultDeadline, bool zmodem_end = false,
                                      Framing framing = Framing::Raw);
  // Closes the far end: pty master or socket (carrier loss); no more Send.
  void CloseFarEnd();
  // Pty only: the slave's mode when the run started, and now (false when it fails).
  const termios& InitialMode() const { return initial_mode_; }
  bool CurrentMode(termios* mode) const;

  // Raw bytes escaped, stderr, exit state and the rendered screen.
  std::string Transcript() const;

 private:
  void Spawn();
  void Reap();
  bool ReadAvailable(int timeout_ms);   // true when something was read
  void Absorb(std::string_view bytes);  // output of the program: kept and rendered
  void Drain();
  bool DecodesCp437() const;
  ::testing::AssertionResult Fail(const std::string& what) const;

  RunOptions options_;
  std::unique_ptr<Screen> screen_;
  pid_t pid_ = -1;
  int far_fd_ = -1;    // master / our socket end / stdout pipe read end
  int input_fd_ = -1;  // where Send writes (== far_fd_ except for Pipe)
  int slave_fd_ = -1;  // pty slave kept open by the test (mode checks)
  int stderr_fd_ = -1;
  bool exited_ = false;
  int exit_code_ = -1;
  bool far_eof_ = false;
  bool stderr_eof_ = false;
  std::chrono::steady_clock::time_point last_output_{};
  termios initial_mode_{};
  std::string output_;
  std::string stderr_;
  std::vector<size_t> chunks_;
};

// Posts one item with ADD in board: writes `text` as item.txt and runs
// "ADD item.txt" with `switches` on a pipe; the test fails unless the run ends
// with exit code 0. Call it inside ASSERT_NO_FATAL_FAILURE to stop there.
void PostWithAdd(const TempBoard& board, std::string_view text,
                 const std::vector<std::string>& switches);

}  // namespace e2e

// ---------------------------------------------------------------------------
// Expectations on pipe-coded lines (texts written as the documents give them,
// in UTF-8 with their real glyphs, colour codes |00-|23 and a leading |CL)

namespace e2e {

// The visible text of a pipe-coded line: a leading "|CL" and every colour code removed.
std::string PipeVisible(std::string_view pipe);
// The column at which the local console starts a centred line: 40 - width / 2, at least 1.
int LocalCentreColumn(std::string_view pipe);
// The rule "|08" followed by n '─'.
std::string Rule(int n);
// Checks that screen row `row` shows exactly the line: blanks before `column`, the
// visible text, nothing but blanks after it, and every character after a colour
// code in the colours the codes select (foreground on non-blank cells, background
// on all). Column 0 means 1, or LocalCentreColumn for a line starting with "|CL".
::testing::AssertionResult RowShows(const Screen& screen, int row, std::string_view pipe,
                                    int column = 0);
// Checks a run of rows from `first_row`: each entry is one line of the screen
// ("" for an empty row).
::testing::AssertionResult RowsShow(const Screen& screen, int first_row,
                                    const std::vector<std::string>& pipes);

// The run's log lines on stderr (the start and the end line, see the README),
// each without its "<date> <time> bellcast[<pid>]: " prefix; only lines of the
// process `pid` count.
std::vector<std::string> RunLogLines(std::string_view stderr_text, pid_t pid);
// stderr without the run's log lines: what else the program said there.
std::string WithoutRunLog(std::string_view stderr_text);

// Runs `bellcast HELP` once in the board (or its subfolder) so that Bellcast.CFG
// exists and later runs show no creation notice.
::testing::AssertionResult CreateConfiguration(const TempBoard& board,
                                               std::string_view folder = "");

}  // namespace e2e
