// How the caller's line groups output: a screenful of coloured text written the
// way the door kit writes it (a character or a colour sequence per call) goes
// out through a socket pair drained by a thread. The counter BytesPerWrite is
// the average number of bytes per write system call; the aim is a whole screen
// (2 KB or more) per call. The second run sends the same text to a UTF-8
// caller (/U), whose line translates every byte; its time against the first
// run of the same process is the cost of the translation.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/caller_line.h"
#include "support/socket_pair.h"

namespace {

// 200 lines of 79 characters, each line with two colour changes.
std::vector<std::string> TextPieces() {
  std::vector<std::string> pieces;
  for (int line = 0; line < 200; ++line) {
    pieces.push_back("\x1b[1;33m");
    for (int col = 0; col < 40; ++col) pieces.push_back(std::string(1, 'a' + (line + col) % 26));
    pieces.push_back("\x1b[0;36m");
    for (int col = 40; col < 79; ++col) pieces.push_back(std::string(1, 'A' + col % 26));
    pieces.push_back("\r\n");
  }
  return pieces;
}

// 200 lines of box rules and shaded blocks, a character per call as the kit writes them.
std::vector<std::string> BoxPieces() {
  std::vector<std::string> pieces;
  for (int line = 0; line < 200; ++line) {
    pieces.push_back("\x1b[1;30m");
    for (int col = 0; col < 79; ++col) pieces.push_back(std::string(1, col % 2 ? '\xC4' : '\xB1'));
    pieces.push_back("\r\n");
  }
  return pieces;
}

// range(0): 0 CP437 text, 1 box glyphs; range(1): 1 for a UTF-8 caller.
void BM_LineWriteScreenfuls(benchmark::State& state) {
  const DrainedSocketPair pair;
  if (pair.Near() < 0) {
    state.SkipWithError("socketpair failed");
    return;
  }
  plat::LineAttach(pair.Near(), pair.Near());
  if (state.range(1) == 1) plat::LineUseUtf8(false);
  const std::vector<std::string> pieces = state.range(0) == 1 ? BoxPieces() : TextPieces();
  std::size_t text_bytes = 0;
  for (const auto& p : pieces) text_bytes += p.size();

  const unsigned long bytes_before = plat::LineBytesWritten();
  const unsigned long calls_before = plat::LineWriteCalls();
  for (auto _ : state) {
    for (const auto& p : pieces) plat::LineWrite(p);
    plat::LineFlush();
  }
  const double bytes = static_cast<double>(plat::LineBytesWritten() - bytes_before);
  const double calls = static_cast<double>(plat::LineWriteCalls() - calls_before);
  state.counters["BytesPerWrite"] = calls > 0 ? bytes / calls : 0;
  state.counters["WritesPerText"] =
      benchmark::Counter(calls / static_cast<double>(state.iterations()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text_bytes));

  plat::LineDetach();
}
BENCHMARK(BM_LineWriteScreenfuls)
    ->ArgNames({"boxes", "utf8"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
