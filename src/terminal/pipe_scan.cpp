#include "terminal/pipe_scan.h"

#include <cstring>

#include "platform/ascii.h"
#include "platform/text.h"

namespace {

// The length of the code at text[i] with its run filled in, or 0 when an
// ordinary character stands there.
std::size_t CodeAt(const PipeScanner& scan, std::size_t i, PipeRun& run) {
  const std::string_view text = scan.Text;
  if (scan.Options.FileCodes && text[i] == '^') {
    if (i + 1 < text.size() && IsDigit(text[i + 1])) {
      run.Kind = PipeRunKind::SchemeColour;
      run.Value = text[i + 1] - '0';
      run.Text = text.substr(i, 2);
      return 2;
    }
    run.Kind = PipeRunKind::Text;  // a caret alone is dropped: an empty run
    run.Text = text.substr(i, 0);
    return 1;
  }
  if (scan.Options.FileCodes && text.substr(i, 3) == "%PA") {
    run.Kind = PipeRunKind::Pause;
    run.Text = text.substr(i, 3);
    return 3;
  }
  if (const int value = PipeColourCodeAt(text, i, scan.Options.HighestColour); value >= 0) {
    run.Kind = PipeRunKind::Colour;
    run.Value = value;
    run.Text = text.substr(i, 3);
    return 3;
  }
  return 0;
}

}  // namespace

int PipeColourCodeAt(std::string_view text, std::size_t i, int highest) {
  if (text[i] != '|' || i + 2 >= text.size()) return -1;
  const char c1 = text[i + 1];
  if (c1 != '0' && c1 != '1' && c1 != '2') return -1;
  // As TextToNumber reads the two characters: a second one that is no digit gives 0.
  const char c2 = text[i + 2];
  const int value = IsDigit(c2) ? (c1 - '0') * 10 + (c2 - '0') : 0;
  return value <= highest ? value : -1;
}

PipeScanner StartPipeScan(std::string_view text, PipeScanOptions options) {
  PipeScanner scan;
  scan.Options = options;
  if (text.substr(0, 3) == "|CL") {
    text.remove_prefix(3);
    scan.Centred = true;
  }
  scan.Text = text;
  return scan;
}

namespace {

// NextPipeRun without display-file codes: only "|" can start a code, so a text
// run ends at the next "|" that begins a colour code.
bool NextColourRun(PipeScanner& scan, PipeRun& run) {
  const std::string_view text = scan.Text;
  const std::size_t start = scan.Position;
  if (start >= text.size()) return false;
  const int highest = scan.Options.HighestColour;
  run.Offset = start;
  if (const int value = PipeColourCodeAt(text, start, highest); value >= 0) {
    run.Kind = PipeRunKind::Colour;
    run.Value = value;
    run.Text = text.substr(start, 3);
    scan.Position = start + 3;
    return true;
  }
  const char* const data = text.data();
  std::size_t end = start + 1;
  for (;;) {
    const void* bar = end < text.size() ? std::memchr(data + end, '|', text.size() - end) : nullptr;
    if (bar == nullptr) {
      end = text.size();
      break;
    }
    end = static_cast<std::size_t>(static_cast<const char*>(bar) - data);
    if (PipeColourCodeAt(text, end, highest) >= 0) break;
    ++end;
  }
  run.Kind = PipeRunKind::Text;
  run.Value = 0;
  run.Text = text.substr(start, end - start);
  scan.Position = end;
  return true;
}

}  // namespace

bool NextPipeRun(PipeScanner& scan, PipeRun& run) {
  if (!scan.Options.FileCodes) return NextColourRun(scan, run);
  for (;;) {
    const std::size_t start = scan.Position;
    if (start >= scan.Text.size()) return false;
    run = PipeRun{};
    run.Offset = start;
    if (const std::size_t length = CodeAt(scan, start, run); length > 0) {
      scan.Position += length;
      if (run.Kind == PipeRunKind::Text) continue;  // a dropped caret
      return true;
    }
    // Ordinary text runs to the next character that may start a code: only
    // those are looked at.
    std::size_t end = start + 1;
    PipeRun ignored;
    for (;;) {
      end = scan.Options.FileCodes ? scan.Text.find_first_of("|^%", end) : scan.Text.find('|', end);
      if (end == std::string_view::npos) {
        end = scan.Text.size();
        break;
      }
      if (CodeAt(scan, end, ignored) != 0) break;
      ++end;
    }
    run.Kind = PipeRunKind::Text;
    run.Text = scan.Text.substr(start, end - start);
    scan.Position = end;
    return true;
  }
}
