#include "platform/run_log.h"

#include <unistd.h>

#include "platform/caller_line.h"
#include "platform/console_state.h"
#include "platform/cp437.h"
#include "platform/file_io.h"

namespace plat {

RunLogRecord RunLog;

void ResetRunLog() { RunLog = RunLogRecord{}; }

void EnableRunLog() {
  RunLog.Enabled = true;
  RunLog.StartTime = std::time(nullptr);
}

void NoteEndingReason(std::string_view reason) {
  if (RunLog.EndingReason.empty()) RunLog.EndingReason = reason;
}

void NoteFatalEnding(std::string_view reason) { RunLog.EndingReason = reason; }

namespace {
// One write; only a write cut short (a signal, a full disk) needs a second one.
void WriteStderr(std::string_view text) { WriteAll(STDERR_FILENO, text); }
}  // namespace

namespace {
std::string NoteText(std::string_view cp437_text) {
  return "node " + std::to_string(RunLog.Node) + ": " + std::string(cp437_text);
}
}  // namespace

void LogNote(std::string_view cp437_text) {
  if (!RunLog.Enabled) return;
  // Screen text comes padded (" Executing: ..."): the log line has the words only.
  while (!cp437_text.empty() && cp437_text.front() == ' ') cp437_text.remove_prefix(1);
  while (!cp437_text.empty() && cp437_text.back() == ' ') cp437_text.remove_suffix(1);
  if (cp437_text.empty()) return;
  const std::time_t now = std::time(nullptr);
  if (!RunLog.StartWritten) {
    RunLog.HeldNotes.push_back({now, std::string(cp437_text)});
    return;
  }
  WriteRunLogLine(now, NoteText(cp437_text));
}

void WriteHeldStderrLines() {
  std::vector<HeldLogLine> held = std::move(RunLog.HeldNotes);
  RunLog.HeldNotes.clear();
  for (const HeldLogLine& line : held) WriteRunLogLine(line.When, NoteText(line.Text));
}

std::string LogTimeStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char buf[32];
  const std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buf, n);
}

void WriteRunLogLine(std::time_t when, std::string_view cp437_text) {
  // Once stderr has been the caller's line it stays so: the end line comes after
  // the line is let go (a hang-up), and must not reach the caller either.
  if (!RunLog.Enabled) return;
  RunLog.StderrOnLine = RunLog.StderrOnLine || StderrIsCallerLine();
  if (RunLog.StderrOnLine) return;
  std::string text(cp437_text);
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  std::string line = LogTimeStamp(when) + " bellcast[" + std::to_string(getpid()) +
                     "]: " + cp437::ToPlain(text, LocaleIsUtf8());
  line.push_back('\n');
  WriteStderr(line);
}

}  // namespace plat
