#include "autopost/add_mode.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "newsdb/news_database.h"
#include "newsdb/text_lines.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/outside_files.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "platform/utf8_line.h"
#include "session/close_and_exit.h"
#include "session/news_notices.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/banners.h"
#include "terminal/pipe_output.h"

namespace {

using namespace news_item_layout;

std::string Rule() { return RuleLine(78); }

// A number of a switch or of a default text: its low 8 bits, unchecked.
uint8_t LowByte(std::string_view text) { return static_cast<uint8_t>(TextToNumber(text) & 0xFF); }

// /A and /E: Y sets the flag, N clears it, anything else leaves the default.
bool YesNoSwitch(std::string_view letter, bool default_value) {
  if (!SwitchPresent(letter)) return default_value;
  const std::string value = SwitchValue(letter);
  if (!value.empty() && value[0] == 'Y') return true;
  if (!value.empty() && value[0] == 'N') return false;
  return default_value;
}

std::string YesNo(bool flag) { return flag ? "|11Yes" : "|11No"; }

// Reads the file's lines (each cut to 255 characters) into `lines`, at most
// kMaxItemLines of them; returns the number of lines the file has, or -1 when
// it cannot be opened.
int32_t ReadImportFile(const std::string& name, std::vector<std::string>& lines) {
  // Only a regular file is posted: a folder, a FIFO or a device counts as missing.
  const int fd = plat::OpenRegularForReading(name);
  if (fd < 0) return -1;
  TextLineReader reader;
  reader.StopAtCtrlZ = true;  // a DOS editor's end-of-file mark is not text
  StartTextLines(reader, fd);
  std::string line;
  int32_t total = 0;
  while (ReadTextLine(reader, line, name)) {
    if (total < kMaxItemLines) lines.push_back(line);
    ++total;
  }
  plat::CloseDescriptor(fd);
  return total;
}

// What the file's text held beyond CP437: with /U, the characters left out;
// without it, whether the file reads as UTF-8 (so /U was probably wanted).
struct ImportNotes {
  std::size_t LeftOut = 0;
  bool ReadsAsUtf8 = false;
};

// /U: the file is UTF-8. Its text goes through the table the caller's UTF-8
// line uses (a character without a CP437 form is left out and counted); then
// it is split into lines as every text file is (LF ends a line, a CR before it
// is dropped, a last line without a line end counts, each line is cut to 255
// characters, a Ctrl-Z ends the text). A byte order mark at the start is no
// character. Returns the number of lines, or -1 when the file cannot be read.
int32_t ReadUtf8ImportFile(const std::string& name, std::vector<std::string>& lines,
                           ImportNotes& notes) {
  const std::optional<std::string> bytes = plat::ReadWholeFile(name);
  if (!bytes) return -1;
  std::string_view utf8 = *bytes;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  plat::Utf8DecoderRecord decoder;
  std::string text;
  plat::Utf8ToCp437(decoder, utf8, text);
  notes.LeftOut = decoder.Dropped + (decoder.Left > 0 ? 1 : 0);  // a sequence cut off at the end
  if (const std::size_t end = text.find('\x1a'); end != std::string::npos) text.resize(end);
  int32_t total = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (total < kMaxItemLines) lines.push_back(CutTo(line, 255));
    ++total;
    at = next;
  }
  return total;
}

// Steps 8 to 13 of ADD: the item's fields from the switches or the defaults.
void FillItem(std::string_view date, std::string_view time) {
  NewsItem = NewsItemRecord{};
  NewsItem.PostDate = CutTo(date, kPostDateMax);
  NewsItem.PostTime = CutTo(time, kPostTimeMax);
  NewsItem.Title =
      CutTo(SwitchPresent("T") ? QuotedSwitchValue("T") : NewsConfig.DefaultTitle, kTitleMax);
  const std::string author = SwitchPresent("F") ? CutTo(QuotedSwitchValue("F"), kAuthorMax) : "";
  NewsItem.ReadAcs =
      CutTo(SwitchPresent("S") ? SwitchValue("S") : NewsConfig.DefaultReadAcs, kReadAcsMax);
  NewsItem.DeletionDays =
      LowByte(SwitchPresent("K") ? SwitchValue("K") : NewsConfig.DefaultDeletionDays);
  NewsItem.PauseSeconds = LowByte(SwitchPresent("D") ? SwitchValue("D") : NewsConfig.DefaultPause);
  NewsItem.Abortable = YesNoSwitch("A", NewsConfig.DefaultAbortable);
  NewsItem.EveryTime = YesNoSwitch("E", NewsConfig.DefaultEveryTime);
  NewsItem.Author = CutTo(author.empty() ? NewsConfig.DefaultAuthor : author, kAuthorMax);
  NewsItem.Deleted = false;
  NewsItem.SpecialAccess = true;
}

void ShowStatusScreen(int32_t lines_in_file, const ImportNotes& notes) {
  ShowLocal("", 0);
  ShowLocal(Rule(), 1);
  ShowLocal("   |07[|15News Message Status|07]", 1);
  ShowLocal(Rule(), 1);
  ShowLocal("|03              Title: |11" + NewsItem.Title, 1);
  ShowLocal("|03           Security: |11" + NewsItem.ReadAcs, 1);
  ShowLocal("|03          Abortable: |11" + YesNo(NewsItem.Abortable), 1);
  ShowLocal("|03          Everytime: |11" + YesNo(NewsItem.EveryTime), 1);
  ShowLocal("|03Days Until Deletion: |11" + NumberToText(NewsItem.DeletionDays), 1);
  ShowLocal("|03    Pauses & Delays: |11" + NumberToText(NewsItem.PauseSeconds), 1);
  ShowLocal("|03            Left by: |11" + NewsItem.Author, 1);
  ShowLocal("|03          Posted on: |11" + NewsItem.PostDate + " at " + NewsItem.PostTime, 1);
  ShowLocal(Rule(), 1);
  ShowLocal("|09   ■ |11News item saved."_cp, 1);
  if (lines_in_file > kMaxItemLines)
    ShowLocal(std::string("|09   ■ |11The file has "_cp) + NumberToText(lines_in_file) +
                  " lines; only the first " + NumberToText(kMaxItemLines) + " were posted.",
              1);
  if (notes.LeftOut > 0)
    ShowLocal(std::string("|09   ■ |11"_cp) + NumberToText(static_cast<int32_t>(notes.LeftOut)) +
                  (notes.LeftOut == 1 ? " character" : " characters") +
                  " without a CP437 form left out.",
              1);
  if (notes.ReadsAsUtf8)
    ShowLocal("|09   ■ |11The file reads as UTF-8: give /U to store its letters in CP437."_cp, 1);
  ShowLocal(Rule() + "|07", 1);
}

}  // namespace

void AddModeAt(std::string_view date_mmddyy, std::string_view time_hhmm) {
  ShowTitleBanner();  // clears the local screen first
  const std::string file_name = CommandLine.size() >= 2 ? CommandLine[1] : std::string();
  ShowLocal("", 1);
  std::vector<std::string> lines;
  ImportNotes notes;
  const bool utf8 = SwitchPresent("U");
  const int32_t lines_in_file =
      utf8 ? ReadUtf8ImportFile(file_name, lines, notes) : ReadImportFile(file_name, lines);
  if (!utf8 && lines_in_file > 0) {
    // Stored as it is; only a warning when the text is plainly UTF-8.
    bool beyond_ascii = false;
    for (const std::string& line : lines)
      for (const char c : line)
        beyond_ascii = beyond_ascii || static_cast<unsigned char>(c) >= 0x80;
    if (beyond_ascii) {
      const std::optional<std::string> bytes = plat::ReadWholeFile(file_name);
      notes.ReadsAsUtf8 = bytes && plat::IsUtf8BeyondAscii(*bytes);
    }
  }
  if (lines_in_file < 0) {
    ShowLocal("", 0);
    ShowLocal("|CL|15Autopost error |08- |07File not found.|03", 1);
    plat::NoteEndingReason("nothing posted: " + file_name + " not found or no regular file");
    CloseAndExitWith(kExitNothingPosted);
  }
  FillItem(date_mmddyy, time_hhmm);
  const AppendOutcome appended = AppendNewsItem(lines);
  const bool posted = appended == AppendOutcome::Appended;
  if (posted) ShowStatusScreen(lines_in_file, notes);
  ShowAppendRefused(appended);
  CloseNewsDatabase();
  if (!posted) plat::NoteEndingReason("nothing posted: the news database refused the item");
  CloseAndExitWith(posted ? 0 : kExitNothingPosted);
}

void AddMode() { AddModeAt(plat::TodayMmDdYy(), plat::NowHhMm()); }
