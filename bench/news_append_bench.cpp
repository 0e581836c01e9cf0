// Appending an item to the news database: under the lock the writer finds the
// append point by reading the text file up to the end of the last run (so that
// lines left by an interrupted append are cut off), flushes the lines and then
// the record. The argument is the number of text lines already in the
// database (up to the 65535-line limit); the aim is an append well below what a
// sysop would notice (a few milliseconds) even for a full database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "newsdb/news_database.h"
#include "startup/run_program.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "support/news_database_writer.h"
#include "support/temp_folder.h"

namespace {

void BuildDatabase(int lines) {
  WriteFilledNewsDatabase(lines,
                          "|11A line of news text, about sixty characters long, more or less.");
}

void BM_AppendItem(benchmark::State& state) {
  const TempFolder folder("news-append-bench");
  const InFolder inside(folder.Path());
  ResetProgramState();
  CommandLine = {"ADD"};
  SettleNewsFileNames();
  const std::vector<std::string> lines(10, "A new bulletin line.");
  for (auto _ : state) {
    state.PauseTiming();
    BuildDatabase(static_cast<int>(state.range(0)));
    OpenNewsDatabase();
    NewsItem = NewsItemRecord{};
    state.ResumeTiming();
    benchmark::DoNotOptimize(AppendNewsItem(lines));
    state.PauseTiming();
    CloseNewsDatabase();
    state.ResumeTiming();
  }
  ResetNewsDatabase();
}
BENCHMARK(BM_AppendItem)->Arg(0)->Arg(1000)->Arg(20000)->Arg(65000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
