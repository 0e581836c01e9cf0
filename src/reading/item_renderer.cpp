#include "reading/item_renderer.h"

#include <algorithm>
#include <cerrno>

#include "access/acs.h"
#include "newsdb/news_database.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "platform/outside_files.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "reading/download.h"
#include "reading/placeholders.h"
#include "reading/text_file.h"
#include "session/close_and_exit.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/reader_progress.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

ItemRendererRecord ItemRenderer;

namespace {

constexpr int kMaxLines = kItemLineSlots - 1;
constexpr std::size_t kMaxLineLength = 255;
constexpr std::size_t kExportBlock = 64 * 1024;
constexpr char kEnter = '\r';

[[gnu::always_inline]] inline bool StartsWith(std::string_view text, std::string_view prefix) {
  // Most lines differ from every line code in their first character.
  if (!prefix.empty() && (text.empty() || text[0] != prefix[0])) return false;
  return text.substr(0, prefix.size()) == prefix;
}

// Line n of the buffer; slots beyond the buffer read as empty lines.
const std::string& Line(int n) {
  static const std::string kEmpty;
  return (n >= 0 && n <= kMaxLines) ? ItemRenderer.Lines[static_cast<std::size_t>(n)] : kEmpty;
}

// Backspace, blank, backspace until the local cursor stands in column 1.
void EraseCurrentLine() {
  for (int steps = 0; plat::ConsoleWhereX() > 1 && steps < plat::kScreenColumns; ++steps)
    KitWrite("\b \b");
}

// The header template, split into lines (CR LF or LF; each at most 255
// characters), read once for the run from the current folder.
void ReadHeaderTemplate() {
  ItemRendererRecord& r = ItemRenderer;
  if (r.HeaderRead) return;
  r.HeaderRead = true;
  const auto text = plat::ReadWholeFile(HeaderFileName);
  r.HeaderFound = text.has_value() && !HeaderFileName.empty();
  if (!r.HeaderFound) return;
  for (std::size_t pos = 0; pos < text->size();) {
    std::size_t end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    r.HeaderLines.push_back(CutTo(line, kMaxLineLength));
    pos = end + 1;
  }
}

// One header line: to the caller with `line_ends`, or to the export file.
void HeaderLine(std::string_view text, uint16_t line_ends) {
  const std::string line = ExpandHeaderCodes(text);
  if (ItemRenderer.Export) {
    WriteExportLine(StripColorCodes(line));
  } else {
    ShowCaller(line, line_ends);
  }
}

std::string Rule(std::string_view glyph, int count) {
  std::string rule;
  for (int i = 0; i < count; ++i) rule += glyph;
  return rule;
}

void ShowBuiltInHeader() {
  static const std::string top =
      std::string("|16|08┌"_cp) + Rule("─"_cp, 25) + std::string("┬"_cp) + Rule("─"_cp, 51) + "|16";
  static const std::string bottom =
      std::string("|08└"_cp) + Rule("─"_cp, 25) + std::string("┴"_cp) + Rule("─"_cp, 51);
  HeaderLine("|CL|20|15@NT", kShowReaderLine);
  HeaderLine(top, 1);
  HeaderLine(
      "|08│ |15Bellcast (v1.10) Release|08∙│∙ |07Written by : |15@LB                    |07Date: |15@PO"_cp,
      1);
  HeaderLine(
      "|08│    ∙  |07System News  |08∙   ∙│∙ |07News Status: |12(@ST)  |07Baud: |15@BD       |07Time: |15@TL"_cp,
      1);
  HeaderLine(bottom, 2);
}

// Step 2: the header, and the page line counter that follows from it.
void ShowHeader() {
  ItemRendererRecord& r = ItemRenderer;
  ReadHeaderTemplate();
  if (r.HeaderFound) {
    for (const std::string& line : r.HeaderLines) {
      if (r.Export) {
        WriteExportLine(StripColorCodes(ExpandHeaderCodes(line)));
      } else {
        ShowCaller(ExpandHeaderCodes(line), 0);
        KitWriteLine("", 1);
      }
    }
  } else {
    if (!r.Export) KitSetBackground(1);
    ShowBuiltInHeader();
  }
  if (!r.Export) ShowCaller("|00|16", 0);
  DoorState.LineCount =
      r.HeaderFound ? static_cast<uint16_t>(std::min<std::size_t>(r.HeaderLines.size() + 2, 65535))
                    : 8;
}

bool IsCodeLine(const std::string& line, const std::string& stripped) {
  return StartsWith(line, ";PAUSE") || StartsWith(line, ";DELAY") || StartsWith(line, ";HANGUP") ||
         StartsWith(line, ";DISPLAY") || StartsWith(stripped, ";FILE");
}

[[noreturn]] void HangUp() {
  plat::NoteEndingReason("hang-up by a line code (;HANGUP)");
  ShowCaller("|15Hanging up ...", 1);
  KitSetDtr(false);
  plat::Delay(250);
  KitSetDtr(false);
  RestoreScreen();
  CloseAndExit();
}

// Step 4: the item's lines with their line codes. Stops early on the space bar.
void ShowLines() {
  ItemRendererRecord& r = ItemRenderer;
  const bool screen_codes = !r.SingleItem && !r.Export;
  const int last = std::min<int>(NewsItem.LineCount, kMaxLines);
  int number = 1;
  do {
    const std::string* line = &Line(number);
    if (screen_codes && StartsWith(*line, ";HANGUP") && EvaluateAcs(NewsConfig.SpecialAcs))
      HangUp();
    if (screen_codes && StartsWith(*line, ";DISPLAY")) {
      KitSetAttribute(NewsConfig.EditorColor);
      std::string name = line->substr(std::min<std::size_t>(9, line->size()), 50);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      ShowTextFile(name);
      line = &Line(++number);
    }
    if (screen_codes && StartsWith(*line, ";DELAY")) {
      CountdownPause(line->substr(std::min<std::size_t>(7, line->size()), 5));
      if (!r.ReReading) {
        EraseCurrentLine();
        ForcedPause(kPauseNoLineEnd);
      }
    }
    // Only a line holding a ";" can be a ";FILE" or ";PAUSE" line once its codes are gone.
    const bool has_semicolon = line->find(';') != std::string::npos;
    const std::string stripped = has_semicolon ? StripColorCodes(*line) : std::string();
    if (!r.Export && StartsWith(stripped, ";FILE")) {
      if (OfferAttachedFile(stripped.substr(std::min<std::size_t>(6, stripped.size()))))
        r.PauseDone = true;
      // The download flow works in the protocol folder; reading goes on in the start folder.
      if (!StartFolder.empty()) plat::ChangeFolder(StartFolder);
    }
    if (!r.Export && StartsWith(stripped, ";PAUSE")) {
      ForcedPause(kPauseNoLineEnd);
    }
    if (NewsItem.Abortable && KitKeyWaiting() && KitReadKey() == ' ') {
      ShowCaller("|12Aborted.", 1);
      r.Aborted = true;
      return;
    }
    const bool silent =
        StartsWith(*line, ";PAUSE") || StartsWith(*line, ";DELAY") || StartsWith(*line, ";HANGUP");
    // Through the open kit a shown line (its colours, its text and the line
    // end that follows when no page pause comes) is gathered and sent in one
    // piece: the same bytes as a call for each part.
    const bool gather = DoorState.Active != 0 && !r.Export;
    if (!silent) {
      const std::string& previous = Line(number - 1);
      int32_t fg = -1, bg = -1;
      LastColourValues(previous, fg, bg);
      if (bg >= 0) r.Background = bg;
      if (fg >= 0) r.Foreground = fg;
      if (gather) {
        KitGatherForeground(3);  // "|03"
        KitGatherBackground(r.Background);
        KitGatherForeground(r.Foreground);
      } else {
        ShowCaller("|03", 0);
        KitSetBackground(r.Background);
        KitSetForeground(r.Foreground);
      }
      if (r.Export) {
        WriteExportLine(StripColorCodes(ExpandPlaceholders(*line)));
      } else if (!StartsWith(*line, ";DISPLAY") &&
                 (!has_semicolon || line->find(";FILE") == std::string::npos)) {
        // A line without placeholders is shown from the buffer, without a copy.
        const bool placeholders = line->find('[') != std::string::npos;
        const std::string expanded = placeholders ? ExpandPlaceholders(*line) : std::string();
        const std::string_view shown = placeholders
                                           ? std::string_view(expanded)
                                           : std::string_view(*line).substr(0, kMaxLineLength);
        if (gather)
          GatherCaller(shown);
        else
          ShowCaller(shown, 0);
      }
    }
    if (!r.Export) {
      const bool code_line = IsCodeLine(*line, stripped);
      if (gather && !code_line && DoorState.LineCount < DoorState.PageLength) {
        KitGatherLineEnds(1);  // PagePause's line end when no pause is due
        KitSendGathered();
      } else {
        if (gather) KitSendGathered();
        if (!code_line) {
          PagePause(kPauseOneLineEnd);
        } else if (!StartsWith(*line, ";DELAY")) {
          PagePause(kPauseNoLineEnd);
        }
      }
    }
    ++number;
  } while (number <= last);
}

// Step 5: the reading pause after the item, counted without waiting in single-item mode.
// The countdown both pauses show: line_ends_first line ends, " ** Reading
// Pause:", then seconds down to 1 (step_ms apart; 0 waits not at all) and
// "Complete."; a negative count shows the words alone.
void ShowCountdown(int32_t seconds, uint16_t line_ends_first, int step_ms) {
  ShowCaller("|16", line_ends_first);
  ShowCaller(" |08** ", 0);
  ShowCaller("|07Reading Pause:    |15", 0);
  for (int32_t n = seconds; n >= 0; --n) {
    KitWrite("\b\b\b");
    ShowCaller(n > 0 ? NumberToText(n) : std::string("|15Complete."), 0);
    if (n > 0) {
      if (step_ms > 0) plat::Delay(step_ms);
      KitWrite(std::string(NumberToText(n).size(), '\b'));
      KitWriteLine("   ", 0);
    }
  }
}

// The item's own reading pause after its text: 1.1 s a step, none in single-item mode.
void ReadingPause() {
  ItemRendererRecord& r = ItemRenderer;
  if (r.Export || NewsItem.PauseSeconds == 0 || r.PauseDone) return;
  ShowCountdown(NewsItem.PauseSeconds, 1, r.SingleItem ? 0 : 1100);
  r.PauseDone = true;
}

// Steps 8 and 9: the prompt bar and the caller's key (Enter, "?" or "R").
char EndOfItemPrompt() {
  const bool exporting = ItemRenderer.Export;
  if (!exporting)
    ShowCaller(
        ExpandPercentCodes(
            "|CL|08─── |15%PN |08── (|07?|08=|07Help|08) ─────────────── [|15%NN|08] ──── [|07■|08] ───|15"_cp),
        0);
  KitCursor(6, 'L');
  DoorState.LineCount = 1;
  if (exporting) KitStuffKeys("\r");
  char key;
  do {
    key = Upper(KitReadKey());
  } while (key != kEnter && key != '?' && key != 'R');
  if (!exporting) ShowCaller(std::string(1, key), 2);
  return key;
}

}  // namespace

void ResetItemRenderer() { ItemRenderer = ItemRendererRecord{}; }

void LoadItemLines(std::vector<std::string> lines) { LoadItemLinesSwapping(lines); }

void LoadItemLinesSwapping(std::vector<std::string>& lines) {
  ItemRendererRecord& r = ItemRenderer;
  // Colour 3 gives |03|16 (two digits at least, as "%02d" writes them).
  const int colour = NewsConfig.EditorColor;
  std::string first = colour < 10 ? "|0" : "|";
  first += std::to_string(colour);
  first += "|16";
  r.Lines[0] = std::move(first);
  const std::size_t count = std::min<std::size_t>(lines.size(), kMaxLines);
  for (std::size_t slot = 1; slot <= static_cast<std::size_t>(kMaxLines); ++slot) {
    if (slot <= count) {
      r.Lines[slot].swap(lines[slot - 1]);
    } else {
      r.Lines[slot].clear();
    }
  }
  r.PauseDone = false;
}

void CountdownPause(std::string_view seconds) {
  if (ItemRenderer.SingleItem || ItemRenderer.ReReading) return;
  // A minus sign before the digits reads as a negative count: no countdown.
  const std::size_t first = seconds.find_first_not_of(' ');
  const bool negative = first != std::string_view::npos && seconds[first] == '-' &&
                        TextToNumber(seconds.substr(first + 1)) > 0;
  ShowCountdown(negative ? -1 : TextToNumber(seconds), 0, 1000);
}

void ShowItem() {
  ItemRendererRecord& r = ItemRenderer;
  for (;;) {
    if (NewsConfig.ClearScreen && !r.Export) KitClearScreen();
    DoorState.LineCount = 1;
    ShowHeader();
    if (!r.Export) {
      KitSetBackground(0);
      KitSetAttribute(0);
    }
    ShowLines();
    ReadingPause();
    if (!r.Export) KitWriteLine("", 1);
    if (r.SingleItem) ReaderProgress.SelectedCount = 1;
    r.Aborted = false;
    if (DoorState.Active == 1) KitFlushInput();
    r.ReReading = true;
    r.Foreground = 0;
    r.Background = 16;
    const char key = EndOfItemPrompt();
    if (key == '?') {
      ShowTextFile(StartFolderFile("BC-READ.HLP"));
      ForcedPause(kPauseNoLineEnd);
      DoorState.LineCount = 0;
    }
    if (key == kEnter) {
      r.ReReading = false;
      return;
    }
  }
}

bool ShowItemAt(int32_t position) {
  ItemRendererRecord& r = ItemRenderer;
  if (!r.Export && NewsConfig.ClearScreen) KitClearScreen();
  if (!ReadNewsItem(position)) return false;
  // The text file is read front to back; a pass goes on from where it stands
  // while the chosen item lies further on, else it starts again.
  const TextLineReader& pass = NewsDatabase.Pass;
  if (pass.Fd < 0 || pass.Fd != NewsDatabase.TextFd || pass.LinesConsumed > NewsItem.FirstLine)
    StartNewsTextPass();
  LoadItemLines(LoadNewsItemLines());
  const bool was_single = r.SingleItem;
  r.SingleItem = true;
  ShowItem();
  r.SingleItem = was_single;
  return true;
}

void BeginItemExport(int fd, const std::string& file_name) {
  ItemRendererRecord& r = ItemRenderer;
  r.ExportFd = fd;
  r.ExportFileName = file_name;
  r.ExportBuffer.clear();
  r.Export = true;
  r.SingleItem = true;
}

void WriteExportLine(std::string_view text) {
  ItemRenderer.ExportBuffer.append(text).append("\r\n");
  if (ItemRenderer.ExportBuffer.size() >= kExportBlock) FlushItemExport();
}

void FlushItemExport() {
  ItemRendererRecord& r = ItemRenderer;
  if (r.ExportFd >= 0 && !plat::WriteAll(r.ExportFd, r.ExportBuffer))
    FatalIoError(errno, r.ExportFileName);
  r.ExportBuffer.clear();
}

void EndItemExport() {
  FlushItemExport();
  ItemRenderer.Export = false;
  ItemRenderer.SingleItem = false;
  ItemRenderer.ExportFd = -1;
}
