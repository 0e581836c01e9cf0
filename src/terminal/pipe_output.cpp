#include "terminal/pipe_output.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_scan.h"
#include "terminal/prompts.h"

namespace {

// Writes the pipe-coded text on the local console, without the sysop log copy.
void ShowLocalOnly(std::string_view text, uint16_t line_ends) {
  PipeScanner scan = StartPipeScan(text, {.HighestColour = 23});
  if (scan.Centred) {
    const int column = 40 - VisibleWidth(scan.Text) / 2;
    if (column >= 1) plat::ConsoleGotoXY(column, plat::ConsoleWhereY());
  }
  PipeRun run;
  while (NextPipeRun(scan, run)) {
    if (run.Kind == PipeRunKind::Text) {
      plat::ConsoleWrite(run.Text);
    } else if (run.Value < 16) {
      LocalTextColor(run.Value);
    } else {
      LocalTextBackground(run.Value - 16);
    }
  }
  if (line_ends != kShowFileMode)
    for (uint16_t n = 0; n < line_ends; ++n) plat::ConsoleNewLine();
}

}  // namespace

void LocalTextColor(int colour) { plat::ConsoleSetTextColor(colour); }

void LocalTextBackground(int colour) { plat::ConsoleSetTextBackground(colour & 7); }

void ShowLocalQuiet(std::string_view text, uint16_t line_ends) { ShowLocalOnly(text, line_ends); }

void ShowLocal(std::string_view text, uint16_t line_ends) {
  ShowLocalOnly(text, line_ends);
  // Sysop-only text never reaches a remote caller; the sysop can still read it
  // as a plain line on stderr (the platform decides whether stderr is safe).
  if (plat::LineAttached()) {
    const std::string plain = StripColorCodes(text);
    if (!plain.empty()) plat::SysopLog(plain);
  }
}

namespace {

constexpr char kBlanks[] =
    "                                                                                ";
static_assert(sizeof kBlanks > 80);

// Ordinary characters to the caller (kit open) or the local console.
void ShowPlain(std::string_view text, bool kit_open) {
  if (text.empty()) return;
  if (kit_open) {
    KitWrite(text);
  } else {
    plat::ConsoleWrite(text);
  }
}

// A colour code's value: foreground 0-15, background 16-24.
void ShowColour(int value, bool kit_open) {
  if (value < 16) {
    if (kit_open)
      KitSetForeground(value);
    else
      LocalTextColor(value);
  } else {
    if (kit_open)
      KitSetBackground(value);
    else
      LocalTextBackground(value - 16);
  }
}

void ShowSchemeColour(int index, bool kit_open) {
  const uint8_t attr = SchemeRecord.Color(index);
  if (kit_open) {
    KitSetAttribute(attr);
  } else {
    plat::ConsoleSetAttr(attr);
  }
}

// ShowCaller's usual case, a line through the open kit that is neither
// centred nor cut nor a display file's: one pass over the text, each colour
// code and run of characters handled as it comes, and the caller's bytes sent
// in one piece at the end (see KitGatherText).
void GatherRuns(std::string_view text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t start = 0;
  while (start < size) {
    if (const int value = PipeColourCodeAt(text, start, 24); value >= 0) {
      if (value < 16)
        KitGatherForeground(value);
      else
        KitGatherBackground(value);
      start += 3;
      continue;
    }
    // Characters up to the next bar that begins a colour code.
    std::size_t end = start + 1;
    for (;;) {
      const void* bar = end < size ? std::memchr(data + end, '|', size - end) : nullptr;
      if (bar == nullptr) {
        end = size;
        break;
      }
      end = static_cast<std::size_t>(static_cast<const char*>(bar) - data);
      if (PipeColourCodeAt(text, end, 24) >= 0) break;
      ++end;
    }
    KitGatherText(text.substr(start, end - start));
    start = end;
  }
}

void GatherLine(std::string_view text, uint16_t line_ends) {
  GatherRuns(text);
  KitGatherLineEnds(line_ends);
  KitSendGathered();
}

}  // namespace

void GatherCaller(std::string_view text) {
  const PipeScanner scan = StartPipeScan(text);
  if (DoorState.Active != 0 && !scan.Centred) return GatherRuns(scan.Text);
  KitSendGathered();
  ShowCaller(text, 0);
}

void ShowCaller(std::string_view text, uint16_t mode) {
  const bool kit_open = DoorState.Active != 0;
  PipeScanner scan = StartPipeScan(text, {.FileCodes = mode == kShowFileMode});
  if (kit_open && !scan.Centred && mode != kShowFileMode && mode != kShowCut &&
      mode != kShowReaderLine)
    return GatherLine(scan.Text, mode);
  if (scan.Centred && kit_open) {
    KitSetBackground(TextToNumber(LastBackgroundCode(scan.Text)));
    KitClearToEndOfLine();
    const int blanks = 40 - VisibleWidth(scan.Text) / 2;
    if (blanks >= 1) KitWrite(std::string(static_cast<std::size_t>(blanks), ' '));
  }
  PipeRun run;
  while (NextPipeRun(scan, run)) {
    switch (run.Kind) {
      case PipeRunKind::Text:
        if (mode != kShowCut) {
          ShowPlain(run.Text, kit_open);
          break;
        }
        // Written one by one: the local cursor column decides each character.
        for (std::size_t i = 0; i < run.Text.size(); ++i)
          if (plat::ConsoleCursorColumn() < plat::kScreenColumns)
            ShowPlain(run.Text.substr(i, 1), kit_open);
        break;
      case PipeRunKind::Colour:
        ShowColour(run.Value, kit_open);
        break;
      case PipeRunKind::SchemeColour:
        ShowSchemeColour(run.Value, kit_open);
        break;
      case PipeRunKind::Pause:
        ForcedPause();
        break;
    }
  }
  if (mode == kShowReaderLine && scan.Centred) {
    // Blank to the screen's last column, at most 80 of them. The blanks that
    // stay on the cursor's row (none of them reaches the window's right edge)
    // go out as one piece; one on the edge goes alone, as it moves the cursor.
    for (int guard = 0; guard < 80;) {
      const int column = plat::ConsoleCursorColumn();
      if (column >= plat::kScreenColumns) break;
      int left, top, right, bottom;
      plat::ConsoleGetWindow(left, top, right, bottom);
      const int take = column < right
                           ? std::min({right - column, plat::kScreenColumns - column, 80 - guard})
                           : 1;
      ShowPlain(std::string_view(kBlanks, static_cast<std::size_t>(take)), kit_open);
      guard += take;
    }
    KitWrite(" ");
  }
  if (mode == kShowFileMode || mode == kShowCut || mode == kShowReaderLine) return;
  for (uint16_t n = 0; n < mode; ++n) {
    if (kit_open) {
      KitWriteLine("", 1);
    } else {
      plat::ConsoleNewLine();
    }
  }
}
