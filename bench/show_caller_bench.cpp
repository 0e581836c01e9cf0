// Pipe-coded text through ShowCaller to a remote ANSI caller: a screenful of
// item lines (two colour codes each) shown through the kit, with the local
// mirror in memory and the line drained by a thread. Reports the text rate and
// the bytes per write system call.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "support/socket_pair.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

std::vector<std::string> ItemLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 24; ++i)
    lines.push_back("|14News line " + std::to_string(i) + ": |07" + std::string(60, 'a' + i % 26));
  return lines;
}

void BM_ShowCallerScreenful(benchmark::State& state) {
  const DrainedSocketPair pair;
  if (pair.Near() < 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  ResetDoorState();
  plat::ConsoleReset();
  plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
  plat::LineAttach(pair.Near(), pair.Near());
  KitOpen(1, 38400, 38400, "Bench Caller", "Bench", 3600, 1, 0);
  const std::vector<std::string> lines = ItemLines();
  std::size_t text_bytes = 0;
  for (const auto& l : lines) text_bytes += l.size();
  const unsigned long bytes_before = plat::LineBytesWritten();
  const unsigned long calls_before = plat::LineWriteCalls();
  for (auto _ : state) {
    for (const auto& l : lines) ShowCaller(l, 1);
    plat::LineFlush();
  }
  const double bytes = static_cast<double>(plat::LineBytesWritten() - bytes_before);
  const double calls = static_cast<double>(plat::LineWriteCalls() - calls_before);
  state.counters["BytesPerWrite"] = calls > 0 ? bytes / calls : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes));
  DoorState.Active = 0;
  plat::LineDetach();
}
BENCHMARK(BM_ShowCallerScreenful);

}  // namespace

BENCHMARK_MAIN();
