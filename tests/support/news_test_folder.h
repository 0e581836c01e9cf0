// Test helpers for the news database: a temporary current folder, direct
// writing and reading of the index and text files, and the invariant check.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "newsdb/news_database.h"
#include "newsdb/pack.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "support/console_text.h"
#include "support/news_database_writer.h"
#include "support/temp_path.h"

namespace newsdb_test {

// Runs the test in a fresh temporary folder (the current folder) with the
// program state reset and the database names settled for `arguments`.
class TempFolder {
 public:
  explicit TempFolder(std::vector<std::string> arguments = {"READ"}) { ResetAll(arguments); }
  ~TempFolder() {
    ResetNewsDatabase();
    inside_.reset();  // out of the folder before it goes
    RemoveTempFolder(folder_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  static void ResetAll(const std::vector<std::string>& arguments) {
    ResetProgramState();
    CommandLine = arguments;
    SettleNewsFileNames();
  }
  const std::string& Path() const { return path_; }

 private:
  std::filesystem::path folder_ = MakeTempFolder("newsdb-test");
  std::optional<InFolder> inside_{std::in_place, folder_};
  std::string path_ = folder_.string();
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<NewsItemRecord> ReadIndex(const std::string& path = "BELLCAST.IDX") {
  const std::string bytes = ReadBytes(path);
  std::vector<NewsItemRecord> items;
  for (std::size_t at = 0; at + kNewsItemSize <= bytes.size(); at += kNewsItemSize) {
    NewsItemBytes b{};
    std::copy(bytes.begin() + static_cast<long>(at),
              bytes.begin() + static_cast<long>(at + kNewsItemSize), b.begin());
    items.push_back(DecodeNewsItem(b));
  }
  return items;
}

inline std::vector<std::string> ReadLines(const std::string& path = "BELLCAST.DAT") {
  const std::string bytes = ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Writes a database directly: each item with its lines, runs in order from 0.
inline void WriteDatabase(std::vector<NewsItemRecord> items,
                          const std::vector<std::vector<std::string>>& texts,
                          const std::string& base = "BELLCAST") {
  WriteNewsDatabase(std::move(items), texts, base);
}

inline NewsItemRecord Item(const std::string& title, const std::string& date = "01/01/96",
                           uint8_t deletion_days = 0, bool deleted = false) {
  return MakeTestItem(title, {.Date = date, .DeletionDays = deletion_days, .Deleted = deleted});
}

inline std::vector<std::string> NumberedLines(const std::string& tag, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(tag + " line " + std::to_string(i + 1));
  return lines;
}

// Records in index order, each run beginning where the one before ends, from
// line 0; StoredLines equal to LineCount; the text file exactly as long.
inline ::testing::AssertionResult RunsAreContiguous(const std::string& base = "BELLCAST") {
  const std::vector<NewsItemRecord> items = ReadIndex(base + ".IDX");
  int32_t expected = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].FirstLine != expected)
      return ::testing::AssertionFailure()
             << "record " << k << " starts at " << items[k].FirstLine << ", expected " << expected;
    if (items[k].StoredLines != items[k].LineCount)
      return ::testing::AssertionFailure() << "record " << k << " LineCount != StoredLines";
    expected += items[k].StoredLines;
  }
  const std::size_t lines = ReadLines(base + ".DAT").size();
  if (lines != static_cast<std::size_t>(expected))
    return ::testing::AssertionFailure()
           << "text file has " << lines << " lines, the index claims " << expected;
  if (ReadBytes(base + ".IDX").size() % kNewsItemSize != 0)
    return ::testing::AssertionFailure() << "index size is no multiple of 154";
  return ::testing::AssertionSuccess();
}

inline std::vector<std::string> TaggedLines(const std::string& tag) {
  // 1 to 7 lines, the count read from the tag, so that every item differs.
  const int count = 1 + static_cast<int>(std::hash<std::string>{}(tag) % 7);
  return NumberedLines(tag, count);
}

// Every item is present with its own lines, and the runs are contiguous.
inline ::testing::AssertionResult EveryItemHasItsOwnLines(std::size_t expected_items) {
  const auto items = ReadIndex();
  const auto lines = ReadLines();
  if (items.size() != expected_items)
    return ::testing::AssertionFailure() << items.size() << " items, expected " << expected_items;
  std::set<std::string> titles;
  for (const auto& item : items) {
    if (!titles.insert(item.Title).second)
      return ::testing::AssertionFailure() << "twice: " << item.Title;
    const std::vector<std::string> want = TaggedLines(item.Title);
    if (item.StoredLines != want.size())
      return ::testing::AssertionFailure() << item.Title << " has " << int(item.StoredLines);
    for (std::size_t i = 0; i < want.size(); ++i)
      if (item.FirstLine + i >= lines.size() || lines[item.FirstLine + i] != want[i])
        return ::testing::AssertionFailure() << item.Title << " line " << i << " is wrong";
  }
  return RunsAreContiguous();
}

// Waits for a child with a deadline; kills it when the deadline passes.
// Returns the raw wait status, or -1 when it had to be killed.
inline int WaitChild(pid_t pid, int seconds = 60) {
  for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 5) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return status;
    if (got < 0) return -1;
    usleep(5000);
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return -1;
}

// Runs body in a forked child with the program state of a fresh run; the child
// exits with 0 when body returns, with the exit code of a ProgramEnding, or 99
// on any other exception.
template <typename Body>
pid_t ForkRun(const std::vector<std::string>& arguments, Body body) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  int code = 0;
  try {
    NewsDatabase = NewsDatabaseRecord{};  // the parent's descriptors and lock are not ours
    TempFolder::ResetAll(arguments);
    body();
  } catch (const ProgramEnding& ending) {
    code = ending.ExitCode;
  } catch (...) {
    code = 99;
  }
  _exit(code);
}

// The stress of the concurrency tests: `appenders` runs each append 25 items
// (titles P<run>-<n>, TaggedLines), and one more packs ten times meanwhile,
// swapping new generations of both files in under them. Their ids are added
// to `children`; an appender that is refused exits with 3.
inline void ForkAppendersAndPacker(int appenders, std::vector<pid_t>& children) {
  for (int c = 0; c < appenders; ++c) {
    children.push_back(ForkRun({"ADD", "X"}, [c] {
      OpenNewsDatabase();
      for (int i = 0; i < 25; ++i) {
        NewsItem = Item("P" + std::to_string(c) + "-" + std::to_string(i));
        if (AppendNewsItem(TaggedLines(NewsItem.Title)) != AppendOutcome::Appended) _exit(3);
      }
    }));
  }
  children.push_back(ForkRun({"PACK"}, [] {
    for (int i = 0; i < 10; ++i) PackNewsDatabaseOn("01/02/96");
  }));
}

// Waits for each child (with WaitChild's deadline); each must have exited with 0.
inline void ExpectEveryChildSucceeded(const std::vector<pid_t>& children) {
  for (pid_t pid : children) {
    const int status = WaitChild(pid);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "status " << status;
  }
}

}  // namespace newsdb_test
