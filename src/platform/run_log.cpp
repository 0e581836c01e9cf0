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

namespace {

// Writes "<stamp> bellcast[<pid>]: " and text (already in the log's character
// set, without control characters) with a line end, in one write.
void WriteLogText(std::time_t when, std::string_view plain_text) {
  // Once stderr has been the caller's line it stays so: the end line comes after
  // the line is let go (a hang-up), and must not reach the caller either.
  if (!RunLog.Enabled) return;
  RunLog.StderrOnLine = RunLog.StderrOnLine || StderrIsCallerLine();
  if (RunLog.StderrOnLine) return;
  std::string line = LogTimeStamp(when) + " bellcast[" + std::to_string(getpid()) + "]: ";
  line.append(plain_text);
  line.push_back('\n');
  WriteStderr(line);
}

void BlankControls(std::string& text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
}

// True when every byte of text is part of a well-formed UTF-8 sequence.
bool WellFormedUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t extra = b < 0x80                 ? 0
                              : b >= 0xC2 && b <= 0xDF ? 1
                              : b >= 0xE0 && b <= 0xEF ? 2
                              : b >= 0xF0 && b <= 0xF4 ? 3
                                                       : 4;
    if (extra == 4 || (extra > 0 && i + extra >= text.size())) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

void WriteRunLogLine(std::time_t when, std::string_view cp437_text) {
  std::string text(cp437_text);
  BlankControls(text);
  WriteLogText(when, cp437::ToPlain(text, LocaleIsUtf8()));
}

void LogChildLine(std::string_view child, std::string_view bytes) {
  if (!RunLog.Enabled) return;
  // The child writes in the locale's character set: UTF-8 stays where the log
  // is UTF-8; any other byte above ASCII becomes '?', as a control does.
  std::string text(bytes);
  BlankControls(text);
  if (!LocaleIsUtf8() || !WellFormedUtf8(text))
    for (char& c : text)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  WriteLogText(std::time(nullptr),
               "node " + std::to_string(RunLog.Node) + ": " + std::string(child) + ": " + text);
}

}  // namespace plat
