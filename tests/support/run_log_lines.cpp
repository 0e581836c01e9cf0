// The run's log lines in a program's stderr.
#include <regex>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace e2e {

namespace {

const std::regex& LogPrefix() {
  static const std::regex prefix(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d bellcast\[(\d+)\]: (.*)$)");
  return prefix;
}

// Calls f once for each line, without its newline, and says whether a newline ended it. "a\nb"
// gives ("a", true) and ("b", false); a final newline adds no empty line.
template <typename F>
void ForEachLine(std::string_view text, F f) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    const bool ended = end != std::string_view::npos;
    if (!ended) end = text.size();
    f(std::string(text.substr(at, end - at)), ended);
    at = end + 1;
  }
}

}  // namespace

std::vector<std::string> RunLogLines(std::string_view stderr_text, pid_t pid) {
  std::vector<std::string> lines;
  ForEachLine(stderr_text, [&](const std::string& line, bool) {
    std::smatch m;
    // The pid is compared as text with the first group of the prefix, so lines another process
    // logged are left out.
    if (std::regex_match(line, m, LogPrefix()) && m[1] == std::to_string(pid))
      lines.push_back(m[2]);
  });
  return lines;
}

std::string WithoutRunLog(std::string_view stderr_text) {
  std::string rest;
  ForEachLine(stderr_text, [&](const std::string& line, bool ended) {
    // Drops log lines of every pid, where RunLogLines keeps one.
    if (std::regex_match(line, LogPrefix())) return;
    rest += line;
    // An unfinished last line stays unfinished.
    if (ended) rest.push_back('\n');
  });
  return rest;
}

}  // namespace e2e
