// The speed and memory figures of the program's own runs, each measured
// against its floor in the same run. Every figure is a whole run of the
// program (posix_spawn of the binary, its CPU time and peak memory taken
// from wait4), set side by side with a floor that is also a process of its
// own (this program, exec'd again in a floor mode), the two run in turn,
// medians of --runs runs each:
//
//   PACK          a full database (327 items of 200 lines, 65,400 lines), with
//                 nothing to remove and with one item in five deleted, and the
//                 /Z quick pack in front of a logon READ that finds nothing new.
//                 floor-copy copies the same two files with the same 64 KiB
//                 reads and writes and swaps them in as a crash-safe pack must
//                 (the two files flushed, a commit note, the folder flushed
//                 after the note, after the renames and after the note's
//                 removal: six flushes);
//                 floor-quick does the same and then reads the new index once,
//                 in one process (the /Z run is one process too). Aim: 1.5
//                 times the floor's CPU and wall time.
//   READ /I       2,000 items of 20 lines to a remote caller on a socket whose
//                 answers (a blank at each pause, Enter at each item's prompt)
//                 are sent as soon as the prompt is seen; VIEW lists the same
//                 2,000 items and quits. A first run of each records what the
//                 program sent between the caller's answers. The reader
//                 discards keys typed ahead before each item's closing prompt
//                 (and reads any key waiting while it shows lines), so its
//                 caller cannot answer ahead: every prompt costs a round trip.
//                 floor-caller exchange reads both files once (every record
//                 decoded, every line split) and plays the recorded exchange
//                 back (the same bytes in the same stretches, each followed by
//                 a wait for the same answer); aim 5. floor-caller bytes reads
//                 the files and sends the recorded output in one stream, with
//                 no waits: the rendering's own cost, printed for reference.
//                 VIEW never reads the text file: floor-caller view reads the
//                 index once in blocks and plays VIEW's exchange back; aim 1.5.
//                 Where valgrind and strace are installed, the READ /I run's
//                 user-space instructions per byte sent (aim 8) and system
//                 calls per item shown (aim 6.5) are counted too.
//   EDIT save     the item editor's save of an edited item (item 163 of the
//                 full database, its 200 lines replaced by 150), every later
//                 item renumbered. Timed in-process around the save routine
//                 (RewriteLoadedItem, in a process of its own with the database
//                 open and the item loaded, as EDIT has it when the sysop
//                 saves): an interactive EDIT run of the binary would mostly
//                 time its screens and the keys. The floor, timed the same way
//                 in a process of its own, is the pack's floor copy. Aim: 1.5.
//   PUBLISH       the web page and feed of a full database (771 items of 85
//                 lines, 65,535 lines) for a reader of level 255, against
//                 READ /I's files floor (both files read once). Aim: 3 times
//                 the floor. For reference, against that reading plus writing
//                 files of the page's and the feed's sizes. Its peak memory on
//                 1,000 and on 65,000 lines differs by less than 1 MB.
//   memory        peak resident memory of PACK, the EDIT save (in-process, as
//                 above), READ, VIEW, OUTPUT and ADD on a database of 1,000
//                 lines and on one of 65,000 lines. Aim: the two differ by less
//                 than 1 MB.
//
// One line per figure: what, program, floor, ratio, aim, met or not.
//
//   speed_bench [--runs N] [--only PACK|EDIT|READ|PUBLISH|memory] [--bellcast PATH]
//               [--mkboard PATH] [--keep]
//
// --only runs one group of figures; --keep leaves the boards in /tmp.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "newsdb/item_rewrite.h"
#include "newsdb/news_database.h"
#include "newsdb/text_lines.h"
#include "startup/run_program.h"
#include "state/news_item.h"
#include "state/run_state.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 64 * 1024;  // the program's read and write size

// ---------------------------------------------------------------------------
// Floors (run as child processes: this binary with a floor word first)

void Die(const char* what) {
  std::perror(what);
  std::exit(2);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Copies from -> to in blocks of kBlock bytes; the new file is flushed.
void CopyInBlocks(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) Die("floor-copy open");
  std::vector<char> buffer(kBlock);
  off_t at = 0;
  for (;;) {
    const ssize_t n = pread(in, buffer.data(), buffer.size(), at);
    if (n < 0) Die("floor-copy read");
    if (n == 0) break;
    if (pwrite(out, buffer.data(), static_cast<std::size_t>(n), at) != n) Die("floor-copy write");
    at += n;
  }
  if (fsync(out) != 0) Die("floor-copy fsync");
  close(in);
  close(out);
}

// The floor of a pack: what replacing two files so that a crash leaves the old
// pair or the new one must do. Both files are copied into the folder under new
// names and flushed; a commit note naming the two moves is written, flushed,
// renamed into place and the folder flushed (from here on the swap is made);
// both new files are renamed over the old copies (COPY.IDX and COPY.DAT, written
// just before, as the database is) and the folder flushed; the note is removed
// and the folder flushed. Six flushes, as the pack's own swap has.
int FloorCopy(const std::string& index, const std::string& text, const std::string& folder) {
  CopyInBlocks(index, folder + "/COPY.IDX.NEW");
  CopyInBlocks(text, folder + "/COPY.DAT.NEW");
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) Die("floor-copy folder");
  const std::string note = folder + "/COPY.SWP";
  const std::string moves = folder + "/COPY.IDX.NEW\n" + folder + "/COPY.IDX\n" + folder +
                            "/COPY.DAT.NEW\n" + folder + "/COPY.DAT\nEND\n";
  const int fd = open((note + ".NEW").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, moves.data(), moves.size()) != static_cast<ssize_t>(moves.size()) ||
      fsync(fd) != 0)
    Die("floor-copy note");
  close(fd);
  if (rename((note + ".NEW").c_str(), note.c_str()) != 0) Die("floor-copy rename");
  fsync(dir);
  for (const char* name : {"/COPY.IDX", "/COPY.DAT"})
    if (rename((folder + name + ".NEW").c_str(), (folder + name).c_str()) != 0)
      Die("floor-copy rename");
  fsync(dir);
  if (unlink(note.c_str()) != 0) Die("floor-copy unlink");
  fsync(dir);
  close(dir);
  return 0;
}

// CPU time of this process and the monotonic clock, in milliseconds.
double CpuNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
double WallNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// The in-process figures are left in this file of the board folder.
constexpr const char* kTimingFile = "TIMING.TXT";

void WriteTiming(const std::string& folder, double cpu_start, double wall_start) {
  const double cpu = CpuNowMs() - cpu_start, wall = WallNowMs() - wall_start;
  FILE* out = std::fopen((folder + "/" + kTimingFile).c_str(), "w");
  if (out == nullptr) Die("timing file");
  std::fprintf(out, "%.4f %.4f\n", cpu, wall);
  std::fclose(out);
}

// The index read once in 64 KiB blocks, every record decoded (as the reader's
// counting pass and VIEW's list do); the number of records plus their title bytes.
long FloorReadIndex(const std::string& index) {
  const int in = open(index.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Die("floor-read index");
  std::vector<char> buffer(kBlock / kNewsItemSize * kNewsItemSize);
  off_t at = 0;
  long records = 0, title_bytes = 0;
  for (;;) {
    const ssize_t n = pread(in, buffer.data(), buffer.size(), at);
    if (n <= 0) break;
    at += n;
    for (ssize_t k = 0; k + static_cast<ssize_t>(kNewsItemSize) <= n;
         k += static_cast<ssize_t>(kNewsItemSize)) {
      NewsItemBytes bytes{};
      std::memcpy(bytes.data(), buffer.data() + k, kNewsItemSize);
      title_bytes += static_cast<long>(DecodeNewsItem(bytes).Title.size());
      ++records;
    }
  }
  close(in);
  return records + title_bytes;
}

// The floor of the reader: both files read once, every record decoded, every
// line split off (as the reader's own line reader does it).
int FloorRead(const std::string& index, const std::string& text) {
  const long records = FloorReadIndex(index);
  const int fd = open(text.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("floor-read text");
  TextLineReader reader;
  StartTextLines(reader, fd);
  std::string line;
  long lines = 0, bytes = 0;
  while (ReadTextLine(reader, line, text)) {
    ++lines;
    bytes += static_cast<long>(line.size());
  }
  close(fd);
  return records + lines + bytes < 0 ? 1 : 0;
}

// The input and output PUBLISH cannot do without, for reference: both files
// read as the reader's floor reads them, then two files of the sizes of the
// page and the feed written in blocks of PUBLISH's write size (256 KiB) under
// new names in `web` and renamed over the old ones.
constexpr std::size_t kPublishBlock = 256 * 1024;
int FloorPublishIo(const std::string& index, const std::string& text, const std::string& web,
                   long page_bytes, long feed_bytes) {
  FloorRead(index, text);
  const std::string block(kPublishBlock, 'x');
  for (const auto& [name, bytes] : {std::pair<const char*, long>{"/index.html", page_bytes},
                                    std::pair<const char*, long>{"/news.atom", feed_bytes}}) {
    const std::string target = web + name, temp = target + ".floor";
    const int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) Die("floor-publish-io open");
    for (long at = 0; at < bytes; at += static_cast<long>(kPublishBlock)) {
      const std::size_t n = static_cast<std::size_t>(std::min<long>(bytes - at, kPublishBlock));
      if (pwrite(out, block.data(), n, at) != static_cast<ssize_t>(n))
        Die("floor-publish-io write");
    }
    close(out);
    if (rename(temp.c_str(), target.c_str()) != 0) Die("floor-publish-io rename");
  }
  return 0;
}

// A recorded exchange (see Caller): each stretch of output the program sent
// before an answer, and the answer's length.
struct Stretch {
  std::string_view Bytes;
  std::uint32_t Answer = 0;
};
std::vector<Stretch> SplitRecording(const std::string& exchange) {
  std::vector<Stretch> stretches;
  std::size_t at = 0;
  while (at + 8 <= exchange.size()) {
    std::uint32_t sizes[2] = {0, 0};
    std::memcpy(&sizes[0], exchange.data() + at, 4);
    if (at + 8 + sizes[0] > exchange.size()) Die("floor recording");
    std::memcpy(&sizes[1], exchange.data() + at + 4 + sizes[0], 4);
    stretches.push_back({std::string_view(exchange).substr(at + 4, sizes[0]), sizes[1]});
    at += 8 + sizes[0];
  }
  return stretches;
}

constexpr std::size_t kOutputBuffer = 16 * 1024;  // the program's output buffer

void SendAll(std::string_view bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n =
        write(1, bytes.data() + sent, std::min<std::size_t>(kOutputBuffer, bytes.size() - sent));
    if (n <= 0) Die("floor write");
    sent += static_cast<std::size_t>(n);
  }
}

// The recorded exchange played back: every stretch sent as it came, in writes
// of at most the program's output buffer, and after each one a wait for the
// answer the caller gave it. False when the caller hung up.
bool PlayExchange(const std::vector<Stretch>& stretches) {
  std::vector<char> answer(4096);
  for (const Stretch& stretch : stretches) {
    SendAll(stretch.Bytes);
    for (std::size_t got = 0; got < stretch.Answer;) {
      const ssize_t n =
          read(0, answer.data(), std::min<std::size_t>(answer.size(), stretch.Answer - got));
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
  }
  return true;
}

// The floors of a caller's run on a socket, each a process of its own like the
// program's run; loading the recording of the program's run (`recording`,
// written by a Caller) is not part of the floor: its CPU and wall time are left
// in the timing file, for the benchmark to take off.
//   exchange  READ /I: both files read once (FloorRead), then the recorded
//             exchange played back. The reader discards keys typed ahead before
//             each item's closing prompt, so no answer can be sent ahead and
//             the program owes its caller this exchange.
//   bytes     READ /I: both files read once, then the recorded output sent in
//             one stream, without waiting for any answer: what rendering the
//             output costs beyond reading the files, with no wake-ups at all.
//   view      VIEW: the index read once in blocks, then VIEW's recorded
//             exchange (its list and its two prompts) played back.
int FloorCaller(const std::string& kind, const std::string& index, const std::string& text,
                const std::string& recording, const std::string& folder) {
  const double cpu = CpuNowMs(), wall = WallNowMs();
  const std::string exchange = ReadAll(recording);
  const std::vector<Stretch> stretches = SplitRecording(exchange);
  WriteTiming(folder, cpu, wall);
  if (kind == "view") {
    FloorReadIndex(index);
    PlayExchange(stretches);
  } else if (kind == "bytes") {
    FloorRead(index, text);
    for (const Stretch& stretch : stretches) SendAll(stretch.Bytes);
  } else {
    FloorRead(index, text);
    PlayExchange(stretches);
  }
  return 0;
}

// The floor of a /Z quick pack before a logon READ that finds nothing new, in
// one process: the pack's floor copy, then the new index read once.
int FloorQuick(const std::string& index, const std::string& text, const std::string& folder) {
  FloorCopy(index, text, folder);
  return FloorReadIndex(folder + "/COPY.IDX") < 0 ? 1 : 0;
}

// The pack's floor copy, timed around the copy alone.
int FloorCopyTimed(const std::string& index, const std::string& text, const std::string& folder) {
  const double cpu = CpuNowMs(), wall = WallNowMs();
  FloorCopy(index, text, folder);
  WriteTiming(folder, cpu, wall);
  return 0;
}

// The EDIT save in folder: the database opened and item `position` (from 0)
// loaded as EDIT does, then its text replaced by `lines` lines, timed around
// the save routine alone. Exit status 0 when the save was stored.
int EditSave(const std::string& folder, int position, int lines) {
  if (chdir(folder.c_str()) != 0) Die("edit-save folder");
  ResetProgramState();
  CommandLine = {"EDIT"};
  SettleNewsFileNames();
  OpenNewsDatabase();
  std::vector<std::string> loaded;
  if (!LoadItemForEdit(position, loaded)) return 3;
  const std::vector<std::string> edited(static_cast<std::size_t>(lines),
                                        "|14An edited line of the item, about fifty long.");
  const double cpu = CpuNowMs(), wall = WallNowMs();
  const ItemRewrite result = RewriteLoadedItem(edited);
  WriteTiming(folder, cpu, wall);
  CloseNewsDatabase();
  return result == ItemRewrite::Stored ? 0 : 4;
}

// ---------------------------------------------------------------------------
// Running a child and measuring it (every floor is a process of this program,
// linked like bellcast: the C++ runtime linked in, so a start costs both the same)

struct Sample {
  double CpuMs = 0;
  double WallMs = 0;
  long MaxRssKb = 0;
  int Status = 0;
};

// A remote caller on a socket: drains the line and answers every prompt when
// it sees it. With a recording name it also writes down the exchange: each
// stretch of output it received before an answer, and the answer (see
// FloorCaller, which plays the same exchange back).
class Caller {
 public:
  Caller(int fd, std::string record)
      : fd_(fd), record_(std::move(record)), thread_([this] { Answer(); }) {}
  ~Caller() { thread_.join(); }

 private:
  // Occurrences of `word` in seen that end past its first `old` bytes (those
  // were already answered when they came).
  static int CountNew(const std::string& seen, std::size_t old, const char* word) {
    const std::size_t length = std::strlen(word);
    int count = 0;
    for (std::size_t at = 0; (at = seen.find(word, at)) != std::string::npos; at += length)
      if (at + length > old) ++count;
    return count;
  }
  void Answer() {
    std::string tail, stretch, recording;
    std::vector<char> buf(65536);
    for (;;) {
      const ssize_t n = read(fd_, buf.data(), buf.size());
      if (n <= 0) break;
      const std::string seen = tail + std::string(buf.data(), static_cast<std::size_t>(n));
      stretch.append(buf.data(), static_cast<std::size_t>(n));
      std::string answer(static_cast<std::size_t>(CountNew(seen, tail.size(), "Press any key")),
                         ' ');
      answer.append(static_cast<std::size_t>(CountNew(seen, tail.size(), "Help")), '\r');
      if (CountNew(seen, tail.size(), "Select news item?") > 0) answer += "Q\r";
      if (!answer.empty()) {
        AddStretch(recording, stretch, answer.size());
        stretch.clear();
        if (write(fd_, answer.data(), answer.size()) < 0) break;
      }
      tail = seen.substr(seen.size() > 20 ? seen.size() - 20 : 0);
    }
    if (!record_.empty()) {
      AddStretch(recording, stretch, 0);
      WriteAll(record_, recording);
    }
  }
  // One recorded stretch: its length and bytes, then the answer's length.
  static void AddStretch(std::string& recording, const std::string& stretch, std::size_t answer) {
    const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(stretch.size()),
                                    static_cast<std::uint32_t>(answer)};
    recording.append(reinterpret_cast<const char*>(&sizes[0]), 4);
    recording += stretch;
    recording.append(reinterpret_cast<const char*>(&sizes[1]), 4);
  }
  int fd_;
  std::string record_;
  std::thread thread_;
};

// Runs argv in folder; with `door`, stdin and stdout are a socket to a Caller
// (which writes down the exchange in the file `record` when it is named).
// Called in a helper process of its own (see Run), so that the child's peak
// memory is not this benchmark's: a spawned child starts with its parent's
// resident memory as its own peak.
Sample RunHere(const std::vector<std::string>& argv, const std::string& folder, bool door,
               const std::string& record) {
  int fds[2] = {-1, -1};
  if (door && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) Die("socketpair");
  Sample sample;
  // posix_spawn (a vfork underneath): the child never holds a copy of this
  // process's memory, so its peak resident memory is its own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_RDWR, 0);
  if (door) {
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const double start = WallNowMs();
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) Die("posix_spawn");
  posix_spawn_file_actions_destroy(&actions);
  {
    std::unique_ptr<Caller> caller;
    if (door) {
      close(fds[0]);
      caller = std::make_unique<Caller>(fds[1], record);
    }
    rusage usage{};
    int status = 0;
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    sample.WallMs = WallNowMs() - start;
    sample.CpuMs = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    sample.MaxRssKb = usage.ru_maxrss;
    sample.Status = status;
    if (door) shutdown(fds[1], SHUT_RDWR);
  }
  if (door) close(fds[1]);
  return sample;
}

std::string g_self;  // this program, for the helper and the floors

// Runs argv in folder through a fresh helper process ("speed_bench run"),
// which measures it and reports on a pipe.
Sample Run(const std::vector<std::string>& argv, const std::string& folder, bool door,
           const std::string& record = "") {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) Die("pipe");
  std::vector<std::string> helper{g_self, "run", folder, door ? "1" : "0", record};
  helper.insert(helper.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (const std::string& a : helper) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) Die("posix_spawn");
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string report;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    report.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Sample sample;
  std::istringstream in(report);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      !(in >> sample.CpuMs >> sample.WallMs >> sample.MaxRssKb >> sample.Status)) {
    std::fprintf(stderr, "speed_bench: could not run %s in %s\n", argv[0].c_str(), folder.c_str());
    std::exit(2);
  }
  return sample;
}

int RunHelper(int argc, char** argv) {
  // A floor that never reads the caller's answers may be gone when one is
  // written: the write fails instead of ending this helper.
  signal(SIGPIPE, SIG_IGN);
  const std::string folder = argv[2];
  const bool door = std::strcmp(argv[3], "1") == 0;
  const std::vector<std::string> program(argv + 5, argv + argc);
  const Sample s = RunHere(program, folder, door, argv[4]);
  std::printf("%.4f %.4f %ld %d\n", s.CpuMs, s.WallMs, s.MaxRssKb, s.Status);
  return 0;
}

// The CPU and wall time a run of argv left in the timing file of folder (the
// file is removed).
void TakeTiming(const std::vector<std::string>& argv, const std::string& folder, double& cpu_ms,
                double& wall_ms) {
  const std::string path = folder + "/" + kTimingFile;
  std::ifstream in(path);
  if (!(in >> cpu_ms >> wall_ms)) {
    std::fprintf(stderr, "speed_bench: %s %s left no timing\n", argv[0].c_str(), argv[1].c_str());
    std::exit(2);
  }
  fs::remove(path);
}

// Runs argv (a mode of this program that times itself) in folder, with the
// CPU and wall time it left in the timing file.
Sample RunTimed(const std::vector<std::string>& argv, const std::string& folder) {
  Sample sample = Run(argv, folder, false);
  TakeTiming(argv, folder, sample.CpuMs, sample.WallMs);
  return sample;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// ---------------------------------------------------------------------------
// Boards

// A remote caller, user 2 of the sample board, last call on `last_call`.
std::string DoorSys(const char* last_call) {
  // clang-format off
  const char* lines[] = {
      "COM1:", "38400", "8", "1", "38400", "Y", "N", "Y", "Y", "Joe Caller",
      "Springfield, USA", "555-555-0100", "555-555-0101", "", "50", "42", last_call, "3600",
      "60", "GR", "24", "N", "1,2,3,4,5,6,7", "1", "12/31/99", "2", "Z", "0", "0", "0", "9999",
      "01/01/70", "C:\\RG\\DATA", "C:\\RG\\DATA", "Sysop", "JOE CALLER", "00:00", "Y", "N",
      "Y", "7", "0", "01/01/95", "12:00", "11:00", "99", "0", "0", "0", "", "0", "0"};
  // clang-format on
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// A sample board with a news database; the pristine files are kept so that
// every run starts from the same database.
struct Board {
  std::string Folder;
  std::string Index, Text;
  void Restore() const {
    for (const auto& entry : fs::directory_iterator(Folder)) {
      const std::string name = entry.path().filename();
      if (name.find(".TMP") != std::string::npos || name.rfind("COPY.", 0) == 0 ||
          name == "OUT.TXT" || name == kTimingFile)
        fs::remove(entry.path());
    }
    WriteAll(Folder + "/BELLCAST.IDX", Index);
    WriteAll(Folder + "/BELLCAST.DAT", Text);
    // The copies the pack floor replaces, written as fresh as the database
    // itself: the floor's renames then free old files as a pack's do.
    WriteAll(Folder + "/COPY.IDX", Index);
    WriteAll(Folder + "/COPY.DAT", Text);
  }
};

// The caller's last call is 01/01/95 (every item is new) or, with `seen`,
// 12/31/99 (nothing is new: a logon READ that finds nothing).
Board MakeBoard(const std::string& mkboard, const std::string& folder, int items, int lines,
                int deleted, bool seen = false) {
  const std::string command = mkboard + " " + folder + " --news " + std::to_string(items) + " " +
                              std::to_string(lines) + " " + std::to_string(deleted) + " >/dev/null";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "speed_bench: %s failed\n", command.c_str());
    std::exit(2);
  }
  WriteAll(folder + "/DOOR.SYS", DoorSys(seen ? "12/31/99" : "01/01/95"));
  WriteAll(folder + "/POST.TXT", "A line posted by the benchmark.\r\nAnd a second one.\r\n");
  return Board{folder, ReadAll(folder + "/BELLCAST.IDX"), ReadAll(folder + "/BELLCAST.DAT")};
}

// ---------------------------------------------------------------------------
// Figures

struct Figure {
  std::string What;
  std::string Unit;
  double Program = 0, Floor = 0, Aim = 0;
  bool RatioFigure = true;  // else a difference
};

// A figure with no aim of its own (Aim 0) is printed for reference.
void Print(const Figure& f) {
  const double value =
      f.RatioFigure ? (f.Floor > 0 ? f.Program / f.Floor : 0) : f.Program - f.Floor;
  const bool met = value <= f.Aim;
  if (f.RatioFigure && f.Aim <= 0) {
    std::printf("%-44s program %9.2f %-2s  floor %9.2f %-2s  ratio %6.2f  (reference)\n",
                f.What.c_str(), f.Program, f.Unit.c_str(), f.Floor, f.Unit.c_str(), value);
  } else if (f.RatioFigure) {
    std::printf("%-44s program %9.2f %-2s  floor %9.2f %-2s  ratio %6.2f  aim <= %-5.2f %s\n",
                f.What.c_str(), f.Program, f.Unit.c_str(), f.Floor, f.Unit.c_str(), value, f.Aim,
                met ? "met" : "NOT MET");
  } else {
    std::printf(
        "%-44s 65,000 lines %7.0f KB  1,000 lines %7.0f KB  diff %6.0f KB  aim < %-5.0f %s\n",
        f.What.c_str(), f.Program, f.Floor, value, f.Aim, met ? "met" : "NOT MET");
  }
  std::fflush(stdout);
}

// Program and floor in turn, `runs` times each; CPU and wall medians.
void Compare(const std::string& what, int runs, double aim, const std::function<void()>& prepare,
             const std::function<Sample()>& program, const std::function<Sample()>& floor) {
  std::vector<double> pc, pw, fc, fw;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const Sample p = program();
    if (!WIFEXITED(p.Status) || WEXITSTATUS(p.Status) != 0)
      std::fprintf(stderr, "speed_bench: %s: the program ended with status %d\n", what.c_str(),
                   p.Status);
    prepare();
    const Sample f = floor();
    pc.push_back(p.CpuMs);
    pw.push_back(p.WallMs);
    fc.push_back(f.CpuMs);
    fw.push_back(f.WallMs);
  }
  Print({what + ", CPU", "ms", Median(pc), Median(fc), aim});
  Print({what + ", wall", "ms", Median(pw), Median(fw), aim});
}

// A program in PATH by its full name, or "" when it is not installed.
std::string FindInPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string full = dir + "/" + name;
    if (!dir.empty() && access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

// The work of READ /I counted, where the tools are installed: user-space
// instructions (valgrind's cachegrind without a cache model: the same count on
// any machine) per byte sent to the caller, and system calls (strace -c -f) per
// item shown. Both are counts, not times: they hold on a loaded machine.
void CountReadWork(const std::string& bellcast, const std::string& folder,
                   const std::string& recording) {
  const std::string exchange = ReadAll(recording);
  std::string sent;
  for (const Stretch& stretch : SplitRecording(exchange)) sent += stretch.Bytes;
  std::size_t items = 0;  // each item shown ends with its prompt, "(?=Help)"
  for (std::size_t at = 0; (at = sent.find("Help", at)) != std::string::npos; at += 4) ++items;
  const auto line = [](const char* what, double count, const char* unit, double per, double value,
                       double aim) {
    std::printf("%-44s %12.0f %-12s / %9.0f  = %6.2f  aim <= %-5.2f %s\n", what, count, unit, per,
                value, aim, value <= aim ? "met" : "NOT MET");
    std::fflush(stdout);
  };
  if (const std::string valgrind = FindInPath("valgrind"); !valgrind.empty()) {
    const std::string out = folder + "/CACHEGRIND.OUT";
    Run({valgrind, "--tool=cachegrind", "--cache-sim=no", "--cachegrind-out-file=" + out,
         "--log-file=/dev/null", bellcast, "READ", "/I"},
        folder, true);
    std::ifstream in(out);
    double instructions = 0;
    for (std::string row; std::getline(in, row);)
      if (row.rfind("summary:", 0) == 0) instructions = std::atof(row.c_str() + 8);
    fs::remove(out);
    line("READ /I instructions per byte sent", instructions, "instructions",
         static_cast<double>(sent.size()), instructions / static_cast<double>(sent.size()), 8.0);
  } else {
    std::printf("READ /I instructions per byte sent           (valgrind is not installed)\n");
  }
  if (const std::string strace = FindInPath("strace"); !strace.empty()) {
    const std::string out = folder + "/STRACE.OUT";
    Run({strace, "-f", "-c", "-o", out, bellcast, "READ", "/I"}, folder, true);
    std::ifstream in(out);
    double calls = 0;
    for (std::string row; std::getline(in, row);) {
      std::istringstream fields(row);
      std::vector<std::string> f;
      for (std::string w; fields >> w;) f.push_back(w);
      if (f.size() >= 5 && f.back() == "total") calls = std::atof(f[3].c_str());
    }
    fs::remove(out);
    line("READ /I system calls per item shown", calls, "calls", static_cast<double>(items),
         calls / static_cast<double>(std::max<std::size_t>(items, 1)), 6.5);
  } else {
    std::printf("READ /I system calls per item shown          (strace is not installed)\n");
  }
}

// PUBLISH: the full database's page and feed against the files floor (and,
// for reference, against reading and writing as much), and its peak memory
// on a small and a large database (each board with its web folder).
void PublishFigures(const std::string& bellcast, const std::string& mkboard,
                    const std::string& root, int runs) {
  const auto publishing = [&](const std::string& name, int items, int lines) {
    Board board = MakeBoard(mkboard, root + "/" + name, items, lines, 0);
    fs::create_directory(board.Folder + "/web");
    return board;
  };
  const auto publish = [&](const Board& board) {
    return Run({bellcast, "PUBLISH", board.Folder + "/web", "/S:255"}, board.Folder, false);
  };
  const Board full = publishing("publish", 771, 85);
  const std::string index = full.Folder + "/BELLCAST.IDX", text = full.Folder + "/BELLCAST.DAT";
  Compare(
      "PUBLISH 771x85 (65,535 lines) vs READ files", runs, 3.0, [&] { full.Restore(); },
      [&] { return publish(full); },
      [&] {
        return Run({g_self, "floor-read", index, text}, full.Folder, false);
      });
  const std::string web = full.Folder + "/web";
  const std::string page_bytes = std::to_string(fs::file_size(web + "/index.html"));
  const std::string feed_bytes = std::to_string(fs::file_size(web + "/news.atom"));
  Compare(
      "PUBLISH 771x85 vs its files' I/O alone", runs, 0, [&] { full.Restore(); },
      [&] { return publish(full); },
      [&] {
        return Run({g_self, "floor-publish-io", index, text, web, page_bytes, feed_bytes},
                   full.Folder, false);
      });
  const Board small = publishing("publish-small", 50, 20);
  const Board large = publishing("publish-large", 325, 200);
  std::vector<double> big_kb, small_kb;
  for (int i = 0; i < std::max(3, runs / 3); ++i) {
    for (const Board* b : {&large, &small}) {
      b->Restore();
      (b == &large ? big_kb : small_kb).push_back(static_cast<double>(publish(*b).MaxRssKb));
    }
  }
  Figure f{"peak memory, PUBLISH", "KB", Median(big_kb), Median(small_kb), 1024};
  f.RatioFigure = false;
  Print(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "floor-copy") == 0 && argc == 5)
    return FloorCopy(argv[2], argv[3], argv[4]);
  if (argc >= 2 && std::strcmp(argv[1], "floor-read") == 0 && argc == 4)
    return FloorRead(argv[2], argv[3]);
  if (argc >= 2 && std::strcmp(argv[1], "floor-publish-io") == 0 && argc == 7)
    return FloorPublishIo(argv[2], argv[3], argv[4], std::atol(argv[5]), std::atol(argv[6]));
  if (argc >= 2 && std::strcmp(argv[1], "floor-caller") == 0 && argc == 7)
    return FloorCaller(argv[2], argv[3], argv[4], argv[5], argv[6]);
  if (argc >= 2 && std::strcmp(argv[1], "floor-quick") == 0 && argc == 5)
    return FloorQuick(argv[2], argv[3], argv[4]);
  if (argc >= 2 && std::strcmp(argv[1], "floor-copy-timed") == 0 && argc == 5)
    return FloorCopyTimed(argv[2], argv[3], argv[4]);
  if (argc >= 2 && std::strcmp(argv[1], "edit-save") == 0 && argc == 5)
    return EditSave(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  if (argc >= 6 && std::strcmp(argv[1], "run") == 0) return RunHelper(argc, argv);

  int runs = 11;
  bool keep = false;
  std::string only;  // PACK, EDIT, READ, PUBLISH or memory: that group of figures alone
  std::string bellcast = BELLCAST_BINARY, mkboard = BELLCAST_MKBOARD;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--bellcast" && i + 1 < argc) {
      bellcast = argv[++i];
    } else if (a == "--mkboard" && i + 1 < argc) {
      mkboard = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::fprintf(
          stderr,
          "usage: speed_bench [--runs N] [--only PACK|EDIT|READ|PUBLISH|memory] [--bellcast PATH]\n"
          "                   [--mkboard PATH] [--keep]\n");
      return 2;
    }
  }
  // The runs start in their board folders: the programs are named absolutely.
  bellcast = fs::absolute(bellcast).string();
  mkboard = fs::absolute(mkboard).string();
  const std::string self = fs::canonical("/proc/self/exe");
  g_self = self;
  setenv("BELLCAST_DELAY_SCALE", "0", 1);  // no waits in the program's runs
  char pattern[] = "/tmp/speed-bench-XXXXXX";
  const std::string root = mkdtemp(pattern);
  std::printf("speed_bench: %s, %d runs of each, medians (program and floor in turn)\n",
              bellcast.c_str(), runs);

  const auto group = [&](const char* name) { return only.empty() || only == name; };
  // PACK of a full database, with nothing to remove and with one item in five deleted.
  for (const int deleted : group("PACK") ? std::vector<int>{0, 5} : std::vector<int>{}) {
    const Board board =
        MakeBoard(mkboard, root + "/pack" + std::to_string(deleted), 327, 200, deleted);
    const std::string what =
        std::string("PACK 327x200") + (deleted ? ", one in five deleted" : ", nothing removed");
    Compare(
        what + " vs floor-copy", runs, 1.5, [&] { board.Restore(); },
        [&] {
          return Run({bellcast, "PACK"}, board.Folder, false);
        },
        [&] {
          return Run({self, "floor-copy", board.Folder + "/BELLCAST.IDX",
                      board.Folder + "/BELLCAST.DAT", board.Folder},
                     board.Folder, false);
        });
    if (deleted == 5) {
      const Board seen = MakeBoard(mkboard, root + "/quick", 327, 200, deleted, true);
      Compare(
          "/Z quick pack + logon READ vs floor-quick", runs, 1.5, [&] { seen.Restore(); },
          [&] {
            return Run({bellcast, "READ", "/Z"}, seen.Folder, true);
          },
          [&] {
            return Run({self, "floor-quick", seen.Folder + "/BELLCAST.IDX",
                        seen.Folder + "/BELLCAST.DAT", seen.Folder},
                       seen.Folder, false);
          });
    }
  }

  // The EDIT save of item 163 of the full database, 200 lines edited down to 150.
  if (group("EDIT")) {
    const Board board = MakeBoard(mkboard, root + "/edit", 327, 200, 0);
    Compare(
        "EDIT save 327x200 mid item, in-process", runs, 1.5, [&] { board.Restore(); },
        [&] {
          return RunTimed({self, "edit-save", board.Folder, "162", "150"}, board.Folder);
        },
        [&] {
          return RunTimed({self, "floor-copy-timed", board.Folder + "/BELLCAST.IDX",
                           board.Folder + "/BELLCAST.DAT", board.Folder},
                          board.Folder);
        });
  }

  // READ /I and VIEW over 2,000 items of 20 lines.
  if (group("READ")) {
    const Board board = MakeBoard(mkboard, root + "/read", 2000, 20, 0);
    const std::string index = board.Folder + "/BELLCAST.IDX", text = board.Folder + "/BELLCAST.DAT";
    // The exchanges READ /I and VIEW have with their caller, written down in one run first.
    const std::string read_recording = board.Folder + "/READ.REC";
    const std::string view_recording = board.Folder + "/VIEW.REC";
    Run({bellcast, "READ", "/I"}, board.Folder, true, read_recording);
    Run({bellcast, "VIEW"}, board.Folder, true, view_recording);
    const auto caller_floor = [&](const char* kind, const std::string& recording) {
      return [&, kind] {
        const std::vector<std::string> argv{self, "floor-caller", kind,        index,
                                            text, recording,      board.Folder};
        Sample s = Run(argv, board.Folder, true);
        double load_cpu = 0, load_wall = 0;  // the recording's load, not part of the floor
        TakeTiming(argv, board.Folder, load_cpu, load_wall);
        s.CpuMs -= load_cpu;
        s.WallMs -= load_wall;
        return s;
      };
    };
    const auto read_program = [&] { return Run({bellcast, "READ", "/I"}, board.Folder, true); };
    Compare(
        "READ /I 2000x20 vs floor-caller exchange", runs, 5.0, [] {}, read_program,
        caller_floor("exchange", read_recording));
    Compare(
        "READ /I 2000x20 vs floor-caller bytes", runs, 0, [] {}, read_program,
        caller_floor("bytes", read_recording));
    Compare(
        "VIEW 2000 items vs floor-caller view", runs, 1.5, [] {},
        [&] {
          return Run({bellcast, "VIEW"}, board.Folder, true);
        },
        caller_floor("view", view_recording));
    CountReadWork(bellcast, board.Folder, read_recording);
  }

  if (group("PUBLISH")) PublishFigures(bellcast, mkboard, root, runs);

  // Peak memory on a small and a large database.
  if (group("memory")) {
    const Board small = MakeBoard(mkboard, root + "/small", 50, 20, 0);
    const Board large = MakeBoard(mkboard, root + "/large", 325, 200, 0);
    struct ModeRun {
      const char* What;
      std::vector<std::string> Args;  // the program's; empty for the EDIT save
      bool Door;
    };
    const ModeRun modes[] = {
        {"PACK", {"PACK"}, false},
        {"EDIT save (in-process)", {}, false},
        {"READ /I", {"READ", "/I"}, true},
        {"VIEW", {"VIEW"}, true},
        {"OUTPUT /I", {"OUTPUT", "OUT.TXT", "/#:1", "/I"}, false},
        {"ADD", {"ADD", "POST.TXT", "/T:\"Benchmark\""}, false},
    };
    for (const ModeRun& m : modes) {
      std::vector<double> big_kb, small_kb;
      for (int i = 0; i < std::max(3, runs / 3); ++i) {
        for (const Board* b : {&large, &small}) {
          b->Restore();
          std::vector<std::string> args{bellcast};
          args.insert(args.end(), m.Args.begin(), m.Args.end());
          // The middle item of either database, its text replaced by 15 lines.
          if (m.Args.empty())
            args = {self, "edit-save", b->Folder, b == &large ? "162" : "25", "15"};
          const Sample s = Run(args, b->Folder, m.Door);
          (b == &large ? big_kb : small_kb).push_back(static_cast<double>(s.MaxRssKb));
        }
      }
      Figure f{std::string("peak memory, ") + m.What, "KB", Median(big_kb), Median(small_kb), 1024};
      f.RatioFigure = false;
      Print(f);
    }
  }
  if (!keep) fs::remove_all(root);
  return 0;
}
