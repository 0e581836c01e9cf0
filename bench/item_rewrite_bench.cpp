// Saving an edited item in the middle of a full news database (65,000 lines,
// 325 items of 200 lines): the whole rebuild under the lock, written under new
// names, flushed and swapped in. The floor is measured in the same iterations:
// copying the same two files to new files with their fsyncs. The counter
// ratio_to_copy is the save's time over the copy's; the aim is 1.5 or less.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "newsdb/item_rewrite.h"
#include "newsdb/news_database.h"
#include "startup/run_program.h"
#include "state/news_item.h"
#include "state/run_state.h"

namespace {

constexpr int kLines = 65000;

void BuildDatabase() {
  std::string index, text;
  for (int done = 0; done < kLines; done += 200) {
    NewsItemRecord r;
    r.Title = "item";
    r.FirstLine = static_cast<uint16_t>(done);
    r.StoredLines = r.LineCount = 200;
    const NewsItemBytes b = EncodeNewsItem(r);
    index.append(reinterpret_cast<const char*>(b.data()), b.size());
    for (int i = 0; i < 200; ++i)
      text += "|11A line of news text, about sixty characters long, more or less.\r\n";
  }
  std::ofstream("BELLCAST.IDX", std::ios::binary) << index;
  std::ofstream("BELLCAST.DAT", std::ios::binary) << text;
}

// Reads the file whole and writes it to a new file, flushed.
void CopyFlushed(const char* from, const char* to) {
  const int in = open(from, O_RDONLY);
  std::string data(static_cast<std::size_t>(lseek(in, 0, SEEK_END)), '\0');
  if (pread(in, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size())) abort();
  close(in);
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (write(out, data.data(), data.size()) != static_cast<ssize_t>(data.size())) abort();
  fsync(out);
  close(out);
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_SaveEditedItemInTheMiddle(benchmark::State& state) {
  char name[] = "/tmp/item-rewrite-bench-XXXXXX";
  const std::string folder = mkdtemp(name);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ResetProgramState();
  CommandLine = {"EDIT"};
  SettleNewsFileNames();
  BuildDatabase();
  const std::vector<std::string> edited(150, "|14An edited line of the middle item.");
  double save_total = 0, copy_total = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    CopyFlushed("BELLCAST.IDX", "COPY.IDX");
    CopyFlushed("BELLCAST.DAT", "COPY.DAT");
    copy_total += Seconds(start);

    OpenNewsDatabase();
    std::vector<std::string> lines;
    LoadItemForEdit(162, lines);
    start = std::chrono::steady_clock::now();
    if (RewriteLoadedItem(edited) != ItemRewrite::Stored) abort();
    const double save = Seconds(start);
    save_total += save;
    state.SetIterationTime(save);
    CloseNewsDatabase();
    BuildDatabase();  // the next iteration edits the same full database
  }
  state.counters["ratio_to_copy"] = copy_total > 0 ? save_total / copy_total : 0;
  state.counters["copy_ms"] = 1000 * copy_total / static_cast<double>(state.iterations());
  ResetNewsDatabase();
  std::filesystem::current_path(old);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveEditedItemInTheMiddle)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
