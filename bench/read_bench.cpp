// READ and VIEW over large databases, to a remote ANSI caller on a socket pair
// whose far end (a thread) drains the line and answers every prompt at once:
// a blank for each page pause, Enter for each end-of-item prompt.
//
//   BM_ReadAllItems   READ /I over 2,000 items of 20 lines each (one whole run)
//   BM_ViewList       VIEW's list of 10,000 items (one drawing)
//   BM_FilesOnce      the floor: reading the index and the text file of the
//                     READ database once, records decoded and lines split
//
// Counters: CpuUsPerItem (CPU time of the program's thread per item, in
// microseconds), BytesPerWrite (bytes per write system call to the caller),
// WritesPerItem. Every other item may be stopped with the space bar, so the
// reader looks for a waiting key before each of its lines. The aim is a run that costs little more
// than BM_FilesOnce per item plus the output itself, going out in large writes.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "newsdb/news_database.h"
#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "reading/item_renderer.h"
#include "reading/read_mode.h"
#include "reading/view_mode.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "support/news_database_writer.h"
#include "support/socket_pair.h"
#include "support/temp_folder.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"

namespace {

constexpr const char* kPause = "<MORE>";
constexpr const char* kItemPrompt = "Help";

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A board folder with USERS.DAT and a database of `items` items of `lines`
// lines each; the folder is the current folder while it lives.
class BenchBoard {
 public:
  BenchBoard(int items, int lines, std::vector<std::string> arguments) {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    ResetProgramState();
    CommandLine = arguments;
    ModeWord = arguments[0];
    IgnoreDates = 1;
    StartFolder = path_;
    HeaderFileName = "HEADER.ASC";
    SettleNewsFileNames();
    RenegadeConfig.DataPath = path_ + "/";
    StringRecord.PausePrompt = kPause;
    NewsConfig.BoardName = "Bench Board";
    NewsConfig.EditorColor = 3;
    NewsConfig.ModeStrings[4] = "|11News reading complete.  Returning you to %BN.";

    std::string users;
    for (int n = 0; n < 3; ++n) {
      RenegadeUserRecord user;
      user.RealName = "BENCH CALLER " + std::to_string(n);
      user.Handle = "BENCH " + std::to_string(n);
      const RenegadeUserBytes b = EncodeRenegadeUser(user);
      users.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    WriteFile(path_ + "/USERS.DAT", users);

    std::vector<NewsItemRecord> records;
    std::vector<std::vector<std::string>> texts;
    for (int k = 0; k < items; ++k) {
      NewsItemRecord item;
      item.Title = "News item number " + std::to_string(k + 1);
      item.Author = "SYSOP";
      item.PostDate = "06/20/95";
      item.PostTime = "10:30";
      item.ReadAcs = k % 10 == 9 ? "S200" : "S10";  // one in ten is not for this caller
      item.Abortable = k % 2 == 0;
      records.push_back(item);
      texts.emplace_back();
      for (int l = 0; l < lines; ++l)
        texts.back().push_back("|1" + std::to_string(l % 6) + "Line " + std::to_string(l + 1) +
                               (l == 0 ? " for [NAME] on node [NODE]" : "") +
                               ": |07the quick brown fox jumps over the lazy dog, again");
    }
    WriteNewsDatabase(std::move(records), texts, path_ + "/BELLCAST");
  }
  ~BenchBoard() {
    ResetNewsDatabase();
    ResetProgramState();
  }
  const std::string& Path() const { return path_; }

 private:
  TempFolder folder_{"read-bench"};
  InFolder inside_{folder_.Path()};
  std::string path_ = folder_.Path().string();
};

// The caller: drains the line and answers each pause and item prompt.
class Caller {
 public:
  Caller() {
    plat::ResetSignalState();
    plat::LineAttach(pair_.Near(), pair_.Near());
    KitOpen(1, 38400, 38400, "Bench Caller 2", "Bench 2", 36000, 1, 0);
    DoorState.UserNumber = 2;
    DoorState.SecurityLevel = 50;
    DoorState.PageLength = 24;
    DoorState.InactivitySeconds = 60;
    thread_ = std::thread([this] { Answer(); });
  }
  ~Caller() {
    DoorState.Active = 0;
    plat::LineDetach();
    shutdown(pair_.Near(), SHUT_RDWR);
    thread_.join();
  }

 private:
  void Answer() {
    std::string tail;
    char buf[65536];
    for (;;) {
      const ssize_t n = read(pair_.Far(), buf, sizeof buf);
      if (n <= 0) return;
      std::string seen = tail + std::string(buf, static_cast<std::size_t>(n));
      for (std::size_t at = 0; (at = seen.find(kPause, at)) != std::string::npos; at += 6)
        (void)!write(pair_.Far(), " ", 1);
      for (std::size_t at = 0; (at = seen.find(kItemPrompt, at)) != std::string::npos; at += 4)
        (void)!write(pair_.Far(), "\r", 1);
      tail = seen.substr(seen.size() > 5 ? seen.size() - 5 : 0);
    }
  }

  SocketPair pair_;
  std::thread thread_;
};

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void Report(benchmark::State& state, unsigned long bytes_before, unsigned long calls_before,
            double cpu_seconds, double items_per_run) {
  const double bytes = static_cast<double>(plat::LineBytesWritten() - bytes_before);
  const double calls = static_cast<double>(plat::LineWriteCalls() - calls_before);
  const double items = items_per_run * static_cast<double>(state.iterations());
  state.counters["BytesPerWrite"] = calls > 0 ? bytes / calls : 0;
  state.counters["WritesPerItem"] = calls / items;
  state.counters["CpuUsPerItem"] = cpu_seconds * 1e6 / items;
  state.SetItemsProcessed(static_cast<int64_t>(items));
}

constexpr int kReadItems = 2000;
constexpr int kReadLines = 20;

void BM_ReadAllItems(benchmark::State& state) {
  BenchBoard board(kReadItems, kReadLines, {"READ", "/I"});
  Caller caller;
  const unsigned long bytes_before = plat::LineBytesWritten();
  const unsigned long calls_before = plat::LineWriteCalls();
  int shown = 0;
  const double cpu_before = ThreadCpuSeconds();
  for (auto _ : state) {
    ResetItemRenderer();
    ResetReaderProgress();
    CloseNewsDatabase();
    OpenNewsDatabase();
    try {
      ReadMode();
    } catch (const ProgramEnding&) {
    }
    shown = ReaderProgress.ShownCount;
  }
  if (shown != kReadItems * 9 / 10) state.SkipWithError("not every readable item was shown");
  Report(state, bytes_before, calls_before, ThreadCpuSeconds() - cpu_before, shown);
}
BENCHMARK(BM_ReadAllItems)->Unit(benchmark::kMillisecond);

void BM_ViewList(benchmark::State& state) {
  constexpr int kItems = 10000;
  BenchBoard board(kItems, 1, {"VIEW"});
  Caller caller;
  OpenNewsDatabase();
  ViewFlag = 1;
  const unsigned long bytes_before = plat::LineBytesWritten();
  const unsigned long calls_before = plat::LineWriteCalls();
  int32_t listed = 0;
  const double cpu_before = ThreadCpuSeconds();
  for (auto _ : state) {
    listed = DrawViewList();
    plat::LineFlush();
  }
  if (listed != kItems * 9 / 10) state.SkipWithError("not every readable item was listed");
  Report(state, bytes_before, calls_before, ThreadCpuSeconds() - cpu_before, listed);
}
BENCHMARK(BM_ViewList)->Unit(benchmark::kMillisecond);

// The floor for BM_ReadAllItems: both files read once, records decoded, lines split.
void BM_FilesOnce(benchmark::State& state) {
  BenchBoard board(kReadItems, kReadLines, {"READ", "/I"});
  std::size_t lines = 0;
  const double cpu_before = ThreadCpuSeconds();
  for (auto _ : state) {
    const auto index = plat::ReadWholeFile("BELLCAST.IDX");
    const auto text = plat::ReadWholeFile("BELLCAST.DAT");
    for (std::size_t at = 0; at + kNewsItemSize <= index->size(); at += kNewsItemSize) {
      NewsItemBytes b{};
      std::copy_n(index->data() + at, kNewsItemSize, reinterpret_cast<char*>(b.data()));
      benchmark::DoNotOptimize(DecodeNewsItem(b));
    }
    std::vector<std::string> split;
    for (std::size_t at = 0; at < text->size();) {
      const std::size_t end = text->find('\n', at);
      split.push_back(text->substr(at, end - at));
      at = end + 1;
    }
    lines = split.size();
    benchmark::DoNotOptimize(split);
  }
  state.counters["Lines"] = static_cast<double>(lines);
  state.counters["CpuUsPerItem"] = (ThreadCpuSeconds() - cpu_before) * 1e6 /
                                   (kReadItems * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FilesOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
