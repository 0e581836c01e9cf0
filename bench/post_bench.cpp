// POST at speed. BM_TypeMessage types a 200-line message as a remote caller on
// a socket pair (all keys waiting, a thread draining the echo) through the
// line editor's keystroke loop; its counters are WritesPerKey (write calls to
// the caller's line per keystroke; the aim is exactly one, the echo of that
// key), CpuNsPerKey (CPU time of the editor's thread per key) and
// CpuRatioToFloor (against a floor measured in the same run: the same keys
// read with KitReadKey and echoed with KitWrite, nothing else).
// BM_SaveOn65000Lines saves a 10-line item through the save command into a
// database of 65,000 text lines; RatioToFloor compares it with writing and
// flushing the same lines to a file of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/edit_buffer.h"
#include "editor/line_editor.h"
#include "editor/save_item.h"
#include "newsdb/news_database.h"
#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "support/news_database_writer.h"
#include "support/socket_pair.h"
#include "support/temp_folder.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/prompts.h"

namespace {

int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

int64_t WallNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// 200 lines of 60 characters (words of 5 letters) and Enter.
std::string MessageKeys() {
  std::string keys;
  for (int line = 0; line < 200; ++line) {
    for (int word = 0; word < 10; ++word)
      keys += std::string(5, static_cast<char>('a' + (line + word) % 26)) + " ";
    keys += "\r";
  }
  return keys;
}

// A remote caller on one end of a socket pair; the other end is drained.
struct RemoteLine {
  DrainedSocketPair pair;
  RemoteLine() {
    plat::LineAttach(pair.Near(), pair.Near());
    KitOpen(1, 38400, 38400, "JOHN DOE", "Johnny", 36000, 1, 0);
    DoorState.InactivitySeconds = 60;
  }
  ~RemoteLine() { plat::LineDetach(); }
};

void StartProgram() {
  ResetProgramState();
  ConsoleMayBeDrawn = 0;
  plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
  NewsConfig.EditorColor = 3;
  NewsConfig.TabSize = 5;
  NewsConfig.SpecialAcs = "s255";
}

void BM_TypeMessage(benchmark::State& state) {
  setenv("BELLCAST_DELAY_SCALE", "0", 1);
  StartProgram();
  RemoteLine line;
  const std::string keys = MessageKeys();

  // The floor: every key read and echoed, nothing else.
  int64_t floor_ns = 0;
  {
    // Keys go in through the far end of the line, as a caller types them.
    for (int n = 0; n < 3; ++n) {
      KitStuffKeys("");
      std::thread feed([&] { (void)!write(line.pair.Far(), keys.data(), keys.size()); });
      const int64_t begin = ThreadCpuNs();
      for (std::size_t i = 0; i < keys.size(); ++i) KitWrite(std::string(1, KitReadKey()));
      plat::LineFlush();
      floor_ns += ThreadCpuNs() - begin;
      feed.join();
    }
    floor_ns /= 3;
  }

  int64_t cpu_ns = 0;
  unsigned long writes = 0;
  std::size_t typed = 0;
  for (auto _ : state) {
    EditFlag = 1;
    StartEditBuffer();
    RestoreAllowedKeys();
    EditBuffer.CurrentLine = 1;
    plat::ConsoleClearScreen();
    const std::string all = keys + "/ay";
    std::thread feed([&] { (void)!write(line.pair.Far(), all.data(), all.size()); });
    const unsigned long writes_before = plat::LineWriteCalls();
    const int64_t begin = ThreadCpuNs();
    EditorKeystrokeLoop();
    cpu_ns += ThreadCpuNs() - begin;
    feed.join();
    // The closing "/ay" writes prompts of its own; count the message's keys only.
    writes += plat::LineWriteCalls() - writes_before;
    typed += keys.size();
  }
  const double per_key = static_cast<double>(cpu_ns) / static_cast<double>(typed);
  state.counters["WritesPerKey"] = static_cast<double>(writes) / static_cast<double>(typed);
  state.counters["CpuNsPerKey"] = per_key;
  state.counters["CpuRatioToFloor"] =
      per_key / (static_cast<double>(floor_ns) / static_cast<double>(keys.size()));
}
BENCHMARK(BM_TypeMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BuildDatabase(int lines) {
  WriteFilledNewsDatabase(lines,
                          "|11A line of news text, about sixty characters long, more or less.");
}

void BM_SaveOn65000Lines(benchmark::State& state) {
  setenv("BELLCAST_DELAY_SCALE", "0", 1);
  const TempFolder folder("post-save-bench");
  const InFolder inside(folder.Path());
  const std::vector<std::string> lines(10, "|14A new bulletin line of about fifty characters.");

  // The floor: the same lines written to a file of their own and flushed.
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  int64_t floor_ns = 0;
  for (int n = 0; n < 5; ++n) {
    const int64_t begin = WallNs();
    const int fd = open("FLOOR.TXT", O_WRONLY | O_CREAT | O_APPEND, 0644);
    (void)!write(fd, bytes.data(), bytes.size());
    fsync(fd);
    close(fd);
    floor_ns += WallNs() - begin;
  }
  floor_ns /= 5;

  int64_t save_ns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartProgram();
    CommandLine = {"POST"};
    SettleNewsFileNames();
    BuildDatabase(65000);
    OpenNewsDatabase();
    KitOpen(0, 0, 0, "Sysop", "Sysop", 3600, 1, 0);
    EditFlag = 0;
    StartEditBuffer();
    for (std::size_t i = 0; i < lines.size(); ++i) EditBuffer.Lines[i + 1] = lines[i];
    EditBuffer.LineCount = static_cast<uint8_t>(lines.size());
    EditBuffer.CurrentLine = static_cast<uint16_t>(lines.size() + 1);
    PendingItem.Title = "Bench";
    KitStuffKeys("yn");  // save, no other item: the run ends through CloseAndExit
    state.ResumeTiming();
    const int64_t begin = WallNs();
    try {
      SaveCommand();
    } catch (const ProgramEnding&) {
    }
    save_ns += WallNs() - begin;
    state.PauseTiming();
    CloseNewsDatabase();
    DoorState.Active = 0;
    state.ResumeTiming();
  }
  state.counters["RatioToFloor"] = static_cast<double>(save_ns) /
                                   static_cast<double>(state.iterations()) /
                                   static_cast<double>(floor_ns);
  ResetNewsDatabase();
}
BENCHMARK(BM_SaveOn65000Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
