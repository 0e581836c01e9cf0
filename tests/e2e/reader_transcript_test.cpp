// Every byte READ /I sends a remote caller, compared with a transcript kept in
// tests/e2e/golden: the same database and the same answers must give the same
// bytes, so a change to how the reader builds its output cannot change what the
// caller's terminal gets. The database is bellcast-mkboard's sample news with
// some lines replaced by harder ones (centred and background codes, codes cut
// short, bars that start no code, high CP437 bytes and 0xFF, a line longer than
// the screen, an empty line, ";PAUSE"); the callers are an ANSI one with the
// usual page, an ANSI one with a short page and a plain-text one. The caller
// answers each pause and each item's prompt as soon as it is shown.
//
// A change that is meant to alter the reader's output writes new transcripts
// with BELLCAST_WRITE_GOLDEN=1 (the test then fails, naming the files written);
// the difference belongs in the commit that makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Session;

std::string GoldenPath(const std::string& name) {
  return std::string(BELLCAST_SOURCE_DIR) + "/tests/e2e/golden/" + name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text file's lines (CR LF each); line n (from 0) replaced where the table says.
std::string ReplaceLines(const std::string& text,
                         const std::vector<std::pair<int, std::string>>& with) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  for (const auto& [n, line] : with) lines.at(static_cast<std::size_t>(n)) = line;
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

struct Reader {
  const char* Name;  // the transcript's file name
  int User;          // 2: Joe, ANSI by his record's flags; 4: Anne, plain text with NG
  int PageLength;
};

class ReaderTranscriptTest : public ::testing::TestWithParam<Reader> {};

TEST_P(ReaderTranscriptTest, TheCallerGetsTheKeptBytes) {
  const Reader& reader = GetParam();
  e2e::TempBoard board;
  ASSERT_TRUE(board.HasSample()) << board.SampleError();
  // 14 items of 12 lines (line n of item k is line 12 k + n), every fifth deleted,
  // written over the sample board on purpose (--force).
  const std::string command =
      e2e::MkboardPath() + " --force " + board.Path() + " --news 14 12 5 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string long_line =
      "|14A line longer than the screen: " + std::string(150, 'x') + "|12 and its end";
  board.WriteFile("BELLCAST.DAT",
                  ReplaceLines(board.ReadFile("BELLCAST.DAT"),
                               {{1, "|CL|20|15A centred line on blue"},
                                {2, "|17|14Yellow on blue, |23|00black on white|16, back to black"},
                                {3, "Bars that start nothing: | || |3 |9x |25 |2"},
                                {4, "|2"},
                                {5, ""},
                                {6, "\xB0\xB1\xB2\xDB high bytes and a \xFF in the middle"},
                                {7, long_line},
                                {13, ";PAUSE"},
                                {14, "After the pause, [NAME] on node [NODE]|07"},
                                {25, "|09|10|11|12 four codes, then text|15"},
                                {26, "|24Blink bit on black|07 and back"}}));
  e2e::DoorSysCaller caller;
  caller.Name = reader.User == 2 ? "Joe Caller" : "Anne Ascii";
  caller.UserNumber = reader.User;
  caller.Security = reader.User == 2 ? 50 : 100;
  caller.Graphics = reader.User == 2;
  caller.PageLength = reader.PageLength;
  board.WriteDoorSys(caller);

  Session run(e2e::CallerRun(board, {"READ", "/I"}, Channel::Socket));
  // Each pause gets a blank and each item's prompt Enter, once it is shown.
  std::size_t scanned = 0;  // the output before this has been looked at
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!run.Exited() && std::chrono::steady_clock::now() < deadline) {
    run.Pump(e2e::Ms{20});
    const std::string& out = run.Output();
    std::string answer;
    std::size_t next = scanned;
    for (std::size_t at = scanned; at < out.size(); ++at) {
      if (out.compare(at, 13, "Press any key") == 0) {
        answer += ' ';
        next = at + 13;
      } else if (out.compare(at, 4, "Help") == 0) {
        answer += '\r';
        next = at + 4;
      }
    }
    // A word cut at the end of what came is looked at again with the rest.
    scanned = std::max(next, out.size() > 12 ? out.size() - 12 : 0);
    if (!answer.empty()) run.Send(answer);
  }
  ASSERT_TRUE(run.WaitForExit());
  ASSERT_EQ(run.ExitCode(), 0) << run.Transcript();

  const std::string path = GoldenPath(std::string(reader.Name) + ".bin");
  if (std::getenv("BELLCAST_WRITE_GOLDEN") != nullptr) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << run.Output();
    FAIL() << "wrote " << path;
  }
  const std::string kept = ReadBytes(path);
  ASSERT_FALSE(kept.empty()) << "no transcript " << path;
  if (run.Output() != kept) {
    std::size_t at = 0;
    while (at < kept.size() && at < run.Output().size() && kept[at] == run.Output()[at]) ++at;
    const std::size_t from = at > 80 ? at - 80 : 0;
    FAIL() << "the bytes differ from offset " << at << " (kept " << kept.size() << ", sent "
           << run.Output().size()
           << ")\nkept: " << e2e::EscapeBytes(std::string_view(kept).substr(from, 200))
           << "\nsent: " << e2e::EscapeBytes(std::string_view(run.Output()).substr(from, 200));
  }
}

INSTANTIATE_TEST_SUITE_P(Callers, ReaderTranscriptTest,
                         ::testing::Values(Reader{"read_ansi_page24", 2, 24},
                                           Reader{"read_ansi_page10", 2, 10},
                                           Reader{"read_plain_page24", 4, 24}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
