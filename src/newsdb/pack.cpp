#include "newsdb/pack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "newsdb/day_number.h"
#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "state/news_item.h"
#include "state/program_exit.h"
#include "state/record_io.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/pipe_output.h"
#include "terminal/text.h"

namespace {

using namespace news_item_layout;

std::string Rule(int length) {
  std::string rule = "|08";
  rule.append(static_cast<std::size_t>(length), static_cast<char>(0xC4));  // ─
  return rule;
}

NewsItemBytes ReadRaw(int fd, int32_t k) {
  NewsItemBytes bytes{};
  const long got = ReadRecordAt(fd, k, kNewsItemSize, bytes.data());
  if (got != static_cast<long>(kNewsItemSize)) FatalIoError(got < 0 ? errno : EIO, IndexFileName);
  return bytes;
}

void WriteRaw(int fd, int32_t k, const NewsItemBytes& bytes) {
  DurableStep();
  if (!WriteRecordAt(fd, k, kNewsItemSize, bytes.data())) FatalIoError(errno, IndexFileName);
}

int CreateOrDie(const std::string& path) {
  const int fd = OpenFile(path, O_RDWR | O_CREAT | O_TRUNC);
  if (fd < 0) FatalIoError(errno, path);
  return fd;
}

// Pass 1: expired items are marked deleted in place; records already marked
// are written back as they are.
void MarkExpired(int index, int32_t count, int32_t today) {
  for (int32_t k = 0; k < count; ++k) {
    NewsItemBytes bytes = ReadRaw(index, k);
    const NewsItemRecord item = DecodeNewsItem(bytes);
    const bool expires =
        item.DeletionDays != 0 && DayNumber(item.PostDate) + item.DeletionDays < today;
    if (expires) {
      bytes[kDeleted] = 1;
      WriteRaw(index, k, bytes);
    } else if (item.Deleted) {
      WriteRaw(index, k, bytes);
    }
  }
  if (count > 0) SyncFile(index, IndexFileName);
}

}  // namespace

bool PackNewsDatabaseOn(std::string_view today_mmddyy) {
  // Step 1: the index must exist.
  int index = OpenFile(IndexPath(), O_RDWR);
  if (index < 0 && errno != ENOENT && errno != ENOTDIR) FatalIoError(errno, IndexFileName);
  if (index < 0) {
    ShowLocal(std::string("|09    ■ |11The specified datafile does not exist. ("_cp) +
                  IndexFileName + ")",
              1);
    return false;
  }
  CloseFd(index);
  NewsLockHold exclusive(true);
  FinishPendingSwap();
  const std::string index_target = IndexPath(), text_target = TextPath();
  index = OpenFile(index_target, O_RDWR);
  if (index < 0) FatalIoError(errno, IndexFileName);

  // Step 2: BELLTMP.DAT, created empty in the current folder and left so.
  int belltmp = CreateOrDie(plat::ResolvePath("BELLTMP.DAT"));
  CloseFd(belltmp);

  // Step 3.
  ShowTitleBanner();
  ShowLocal("", 1);
  ShowLocal("|CL|11Searching news file |03..|11 Please wait.  |11(" + TextFileName + ")", 2);
  ShowLocal(Rule(80) + "|03", 1);

  // Step 4.
  const off_t end = lseek(index, 0, SEEK_END);
  if (end < 0) FatalIoError(errno, IndexFileName);
  const int32_t records = static_cast<int32_t>(end / static_cast<off_t>(kNewsItemSize));
  MarkExpired(index, records, DayNumber(today_mmddyy));

  // Step 5: the new index beside the old one (BELLCAST.TMP, one retry), the new
  // text beside the old text (the scratch file BCAST.<node>).
  const std::string index_temp = FolderOf(index_target) + "BELLCAST.TMP";
  const std::string text_temp = FolderOf(text_target) + ScratchName();
  int new_index = OpenFile(index_temp, O_RDWR | O_CREAT | O_TRUNC);
  if (new_index < 0) new_index = CreateOrDie(index_temp);
  int old_text = OpenFile(text_target, O_RDONLY);
  if (old_text < 0) FatalIoError(errno, TextFileName);
  int new_text = CreateOrDie(text_temp);

  // Step 6.
  TextLineReader reader;
  StartTextLines(reader, old_text);
  std::string index_out, text_out;
  int32_t written = 0, removed = 0;
  for (int32_t k = 0; k < records; ++k) {
    NewsItemBytes bytes = ReadRaw(index, k);
    const NewsItemRecord item = DecodeNewsItem(bytes);
    const std::vector<std::string> lines =
        ReadLineRunAnywhere(reader, item.FirstLine, item.StoredLines, TextFileName);
    if (item.Deleted) {
      ShowLocal("|CL|03Deleting item #|11" + NumberToText(k + 1) + " |03from database.", 1);
      ++removed;
      continue;
    }
    bytes[kDeleted] = 0;
    PutU16(bytes.data(), kFirstLine, static_cast<uint16_t>(written));
    index_out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text_out += JoinTextLines(lines);
    written += static_cast<int32_t>(lines.size());
  }
  WriteAllAt(new_text, 0, text_out, text_temp);
  WriteAllAt(new_index, 0, index_out, index_temp);

  // Step 7.
  if (removed > 0) ShowLocal("", 1);
  if (removed == 0) ShowLocal("|CL|15No items removed.", 2);
  ShowLocal(Rule(80) + "|03", 1);
  ShowLocal("|08 ** |15 " + NumberToText(removed) + "|07 items removed.", 2);
  ShowLocal("|CL|09■ |11Closing files; Thanks for choosing Bellcast."_cp, 1);

  // Step 8: the new files are made durable, then swapped in whole.
  SyncFile(new_text, text_temp);
  SyncFile(new_index, index_temp);
  CloseFd(new_text);
  CloseFd(new_index);
  CloseFd(old_text);
  CloseFd(index);
  CommitSwap({{index_temp, index_target}, {text_temp, text_target}});
  LocalTextColor(7);
  return true;
}

bool PackNewsDatabase() { return PackNewsDatabaseOn(plat::TodayMmDdYy()); }

void QuickPack() {
  if (!PackNewsDatabase()) CloseAndExit();
  CloseNewsText();
  CloseNewsIndex();
  ShowLocal("", 1);
}

void PackMode() {
  if (!PackNewsDatabase()) CloseAndExit();
}
