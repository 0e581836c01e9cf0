#include "autopost/add_mode.h"

#include <string>
#include <vector>

#include "newsdb/news_database.h"
#include "newsdb/text_lines.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/outside_files.h"
#include "platform/run_log.h"
#include "platform/text.h"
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

void ShowStatusScreen(int32_t lines_in_file) {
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
  ShowLocal(Rule() + "|07", 1);
}

}  // namespace

void AddModeAt(std::string_view date_mmddyy, std::string_view time_hhmm) {
  ShowTitleBanner();  // clears the local screen first
  const std::string file_name = CommandLine.size() >= 2 ? CommandLine[1] : std::string();
  ShowLocal("", 1);
  std::vector<std::string> lines;
  const int32_t lines_in_file = ReadImportFile(file_name, lines);
  if (lines_in_file < 0) {
    ShowLocal("", 0);
    ShowLocal("|CL|15Autopost error |08- |07File not found.|03", 1);
    plat::NoteEndingReason("nothing posted: " + file_name + " not found or no regular file");
    CloseAndExitWith(kExitNothingPosted);
  }
  FillItem(date_mmddyy, time_hhmm);
  const AppendOutcome appended = AppendNewsItem(lines);
  const bool posted = appended == AppendOutcome::Appended;
  if (posted) ShowStatusScreen(lines_in_file);
  ShowAppendRefused(appended);
  CloseNewsDatabase();
  if (!posted) plat::NoteEndingReason("nothing posted: the news database refused the item");
  CloseAndExitWith(posted ? 0 : kExitNothingPosted);
}

void AddMode() { AddModeAt(plat::TodayMmDdYy(), plat::NowHhMm()); }
