#include "publish/publish_mode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "newsdb/day_number.h"
#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/news_lock.h"
#include "newsdb/news_swap.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "publish/published_items.h"
#include "publish/web_files.h"
#include "publish/web_pages.h"
#include "publish/web_text.h"
#include "reading/own_files.h"
#include "session/close_and_exit.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;

// The switches of PUBLISH are read from the third argument on: the second is
// the folder, and a folder such as /srv/www or /bbs/web must not count as /S
// or /B. The value keeps its case (a URL is case-sensitive) unless `upper`.
std::optional<std::string> PublishSwitch(char letter, bool upper) {
  for (std::size_t i = CommandLine.size(); i > 2; --i) {
    const std::string& a = CommandLine[i - 1];
    if (a.size() < 2 || (a[0] != '/' && a[0] != '-') || Upper(a[1]) != letter) continue;
    std::string value = a.size() > 3 ? a.substr(3) : std::string();
    return upper ? UpperCase(value) : value;
  }
  return std::nullopt;
}

[[noreturn]] void Refuse(const std::string& message, const std::string& reason,
                         int exit_code = kExitNothingPublished) {
  ShowLocal("|12 Refused|08: |07" + message, 1);
  ShowLocal("|07          Nothing was published.", 1);
  plat::NoteEndingReason("nothing published: " + reason);
  EndProgram(exit_code);
}

// A name from the command line as a message may show it.
std::string Shown(const std::string& name) { return BlankControlBytes(name); }

int32_t ReaderLevel() {
  const std::optional<std::string> value = PublishSwitch('S', true);
  if (!value) return 0;
  const bool digits = !value->empty() && value->size() <= 3 &&
                      std::all_of(value->begin(), value->end(), [](char c) { return IsDigit(c); });
  if (!digits || TextToNumber(*value) > 255)
    Refuse("|15/S:" + Shown(*value) + " |07is no security level (0 to 255).",
           "/S: is no security level");
  return TextToNumber(*value);
}

// The page's address from /B: an http or https URL without blanks, quotes,
// angle brackets or a fragment (the entries add their own).
std::string PageUrl() {
  const std::optional<std::string> value = PublishSwitch('B', false);
  if (!value) return {};
  const std::string lower = [&] {
    std::string l = *value;
    for (char& c : l) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return l;
  }();
  const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  const bool clean = std::none_of(value->begin(), value->end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b <= 0x20 || b >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '#' ||
           c == '\\' || c == '`';
  });
  if (!scheme || !clean || value->size() <= 8)
    Refuse("|15/B:" + Shown(*value) + " |07is no web address (http:// or https://).",
           "/B: is no web address");
  return *value;
}

// The folder and name given for the database with /L:, when the folder argument
// was taken for it at start-up.
void SettleNamesWithoutFolder() {
  if (FindSwitch("L") != 2) return;
  const std::string base = PublishSwitch('L', true).value_or("");
  IndexFileName = CutTo(UpperCase((base.empty() ? std::string("Bellcast") : base) + ".IDX"), 255);
  TextFileName = CutTo(UpperCase((base.empty() ? std::string("Bellcast") : base) + ".DAT"), 255);
}

// The board's own folders: where it runs, where the news database, the board's
// data files, RENEGADE.DAT and (with /P:) the drop file are.
std::vector<std::string> BoardFolders() {
  std::vector<std::string> folders = {".", DatabaseFolder()};
  folders.push_back(RenegadeConfig.DataPath.empty() ? std::string(".")
                                                    : plat::ResolvePath(RenegadeConfig.DataPath));
  for (const char* env : {"RENEGADE", "BBS"})
    if (const std::string folder = plat::GetEnv(env); !folder.empty())
      folders.push_back(plat::ResolvePath(folder));
  if (const auto drop = PublishSwitch('P', true); drop && !drop->empty())
    folders.push_back(plat::ResolvePath(*drop));
  if (!StartFolder.empty()) folders.push_back(StartFolder);
  return folders;
}

// The folder to publish into, with its trailing '/', after every refusal.
std::string CheckedFolder() {
  const std::string given = CommandLine.size() >= 2 ? CommandLine[1] : std::string();
  const std::string shown = Shown(plat::AbsolutePath(given));
  const std::string path = plat::ResolvePath(given);
  std::string folder = path;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::vector<std::string> targets = {folder + "index.html", folder + "news.atom"};
  // The program's own files looked up once, for the folder and both names.
  const std::vector<std::string> own = OwnFileHits({given, targets[0], targets[1]});
  const auto identity = plat::IdentityOf(path.empty() ? "." : path);
  if (!identity)
    Refuse("|15" + shown + " |07does not exist: name an existing folder.", "no folder " + shown);
  if (!own[0].empty())
    Refuse("|15" + shown + " |07is " + own[0] + ", not a folder for the web.",
           shown + " is " + own[0], kExitOwnFileRefused);
  if (!plat::IsFolder(path)) Refuse("|15" + shown + " |07is no folder.", shown + " is no folder");
  for (const std::string& board_folder : BoardFolders())
    if (plat::IdentityOf(board_folder) == identity)
      Refuse("|15" + shown + " |07is one of the board's own folders: publish into a folder of " +
                 "its own.",
             shown + " is a folder of the board");
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::string& target = targets[i];
    if (plat::IsFolder(target))
      Refuse("|15" + Shown(target) + " |07is a folder.", Shown(target) + " is a folder");
    if (!own[i + 1].empty())
      Refuse("|15" + Shown(target) + " |07is " + own[i + 1] + ".",
             Shown(target) + " is " + own[i + 1], kExitOwnFileRefused);
  }
  return folder;
}

// Opens the index and the text file for reading (the shared lock is held by
// the caller); a missing one is a refusal, nothing is created.
void OpenDatabaseForReading() {
  if (SwapPending()) {
    NewsLockHold exclusive(true);
    FinishPendingSwap();
  }
  NewsDatabase.IndexFd = OpenFile(IndexPath(), plat::OpenMode::Read);
  if (NewsDatabase.IndexFd < 0 && errno != ENOENT) FatalIoError(errno, IndexFileName);
  if (NewsDatabase.IndexFd >= 0) NewsDatabase.TextFd = OpenFile(TextPath(), plat::OpenMode::Read);
  if (NewsDatabase.IndexFd >= 0 && NewsDatabase.TextFd < 0 && errno != ENOENT)
    FatalIoError(errno, TextFileName);
  if (NewsDatabase.IndexFd < 0 || NewsDatabase.TextFd < 0) {
    CloseNewsDatabase();
    Refuse("|07The news database |15" + Shown(IndexFileName) + "|07/|15" + Shown(TextFileName) +
               " |07is not there.",
           "no news database " + IndexFileName);
  }
  NewsDatabase.Position = 0;
}

// The items the web may show, in index order, with their ids.
std::vector<PublishedItem> SelectItems(int32_t level, int32_t today) {
  // The run's own door state (its node names it in the run log) comes back afterwards.
  const DoorStateRecord run_state = DoorState;
  BecomeAnonymousReader(level);
  std::vector<PublishedItem> items;
  int32_t position = 0;
  ScanNewsItems([&] {
    if (IsPublished(NewsItem, today)) {
      PublishedItem entry;
      entry.Position = position;
      entry.FirstLine = NewsItem.FirstLine;
      entry.StoredLines = NewsItem.StoredLines;
      entry.SortKey = SortKeyOf(ReadWebDate(NewsItem.PostDate, NewsItem.PostTime));
      ItemIdOf(NewsItem, entry.IdHigh, entry.IdLow);
      items.push_back(entry);
    }
    ++position;
  });
  DoorState = run_state;
  NumberIdTies(items);
  return items;
}

// Byte offset of the reader's next line.
int64_t PassOffset(const TextLineReader& r) {
  return r.NextRead - static_cast<int64_t>(r.Filled - r.Used);
}

// One forward pass over the text file finds where each item's lines begin and end.
void FindTextSpans(std::vector<PublishedItem>& items) {
  std::vector<std::size_t> order(items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return items[a].FirstLine < items[b].FirstLine; });
  // Every start and end, in the order of the text file.
  struct Mark {
    int32_t Line;
    std::size_t Item;
    bool End;
  };
  std::vector<Mark> marks;
  marks.reserve(items.size() * 2);
  for (const std::size_t i : order) {
    marks.push_back({items[i].FirstLine, i, false});
    marks.push_back({items[i].FirstLine + items[i].StoredLines, i, true});
  }
  std::stable_sort(marks.begin(), marks.end(),
                   [](const Mark& a, const Mark& b) { return a.Line < b.Line; });
  TextLineReader& pass = NewsDatabase.Pass;
  StartTextLines(pass, NewsDatabase.TextFd);
  for (const Mark& mark : marks) {
    SkipTextLines(pass, mark.Line, TextFileName);
    (mark.End ? items[mark.Item].TextTo : items[mark.Item].TextFrom) = PassOffset(pass);
  }
}

// A window of a file read in one piece, for items taken newest first: when a
// wanted stretch lies outside it, the next window ends where the stretch ends
// (the walk is mostly towards the file's start) or, walking forwards, starts
// where it starts. Each part of the file is then mostly read once, in blocks.
struct FileWindow {
  int Fd = -1;
  std::size_t Capacity = 0;
  std::unique_ptr<char[]> Bytes;
  int64_t First = 0, Filled = 0;  // the window holds [First, First + Filled)
  std::string Large;              // a stretch longer than the window, read by itself

  FileWindow(int fd, std::size_t capacity)
      : Fd(fd), Capacity(capacity), Bytes(new char[capacity]) {}

  // The bytes [from, to), or the ones of them the file still holds.
  std::string_view Read(int64_t from, int64_t to, const std::string& name) {
    const int64_t length = std::max<int64_t>(0, to - from);
    if (from >= First && from + length <= First + Filled)
      return {Bytes.get() + (from - First), static_cast<std::size_t>(length)};
    if (length > static_cast<int64_t>(Capacity)) {
      Large.resize(static_cast<std::size_t>(length));
      return {Large.data(), Fill(Large.data(), from, Large.size(), name)};
    }
    const bool forwards = Filled != 0 && from >= First + Filled;
    First = forwards ? from : std::max<int64_t>(0, from + length - static_cast<int64_t>(Capacity));
    Filled = 0;
    Filled = static_cast<int64_t>(Fill(Bytes.get(), First, Capacity, name));
    const int64_t got = std::max<int64_t>(0, std::min(length, First + Filled - from));
    return {Bytes.get() + (from - First), static_cast<std::size_t>(got)};
  }
  std::size_t Fill(char* to, int64_t at, std::size_t size, const std::string& name) const {
    const int64_t got = plat::ReadAt(Fd, at, to, size);
    if (got < 0) FatalIoError(errno, name);
    return static_cast<std::size_t>(got);
  }
};

constexpr std::size_t kWindow = 64 * 1024;
constexpr std::size_t kRecordsPerWindow = kWindow / kNewsItemSize;

// The record at `position` through the index's window.
bool ReadItemAt(FileWindow& index, int32_t position, NewsItemRecord& item) {
  const int64_t at = static_cast<int64_t>(position) * static_cast<int64_t>(kNewsItemSize);
  const std::string_view bytes =
      index.Read(at, at + static_cast<int64_t>(kNewsItemSize), IndexFileName);
  if (bytes.size() < kNewsItemSize) return false;
  NewsItemBytes record;
  std::memcpy(record.data(), bytes.data(), kNewsItemSize);
  item = DecodeNewsItem(record);
  return true;
}

// The item's stored lines from its span of the text file (each cut to 255
// characters, a CR before the LF dropped); lines missing at the end are empty.
void LoadSpan(const PublishedItem& entry, FileWindow& text_file,
              std::vector<std::string_view>& lines) {
  const std::string_view text = text_file.Read(entry.TextFrom, entry.TextTo, TextFileName);
  if (static_cast<int64_t>(text.size()) != std::max<int64_t>(0, entry.TextTo - entry.TextFrom))
    FatalIoError(EIO, TextFileName);
  lines.assign(entry.StoredLines, std::string_view());
  std::size_t at = 0;
  for (std::string_view& line : lines) {
    if (at >= text.size()) break;
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    if (stop > at && text[stop - 1] == '\r') --stop;
    line = text.substr(at, std::min(stop - at, kMaxLineLength));
    at = end + 1;
  }
}

std::string NewestUpdate(const std::vector<PublishedItem>& items) {
  if (items.empty()) return Rfc3339(WebDate{});
  const int64_t key = items.front().SortKey;
  WebDate d;
  d.Minute = static_cast<int>(key % 100);
  d.Hour = static_cast<int>(key / 100 % 100);
  d.Day = static_cast<int>(key / 10000 % 100);
  d.Month = static_cast<int>(key / 1000000 % 100);
  d.Year = static_cast<int>(key / 100000000);
  return Rfc3339(d);
}

void WriteWebFiles(WebFilesRecord& files, const WebSite& site,
                   const std::vector<PublishedItem>& items) {
  AppendPageHead(files.Page.Buffer, site, items.size());
  AppendFeedHead(files.Feed.Buffer, site);
  std::string posted;
  std::vector<std::string_view> lines;
  NewsItemRecord item;
  int64_t posted_key = -1;  // items of one posting time follow one another
  ItemScreenRecord screen;
  FileWindow index(NewsDatabase.IndexFd, kRecordsPerWindow * kNewsItemSize);
  FileWindow text(NewsDatabase.TextFd, kWindow);
  for (const PublishedItem& entry : items) {
    if (!ReadItemAt(index, entry.Position, item)) FatalIoError(EIO, IndexFileName);
    LoadSpan(entry, text, lines);
    if (entry.SortKey != posted_key) {
      posted = Rfc3339(ReadWebDate(item.PostDate, item.PostTime));
      posted_key = entry.SortKey;
    }
    DrawItemScreen(screen, lines, item.LineCount, site.EditorColour, AnonymousPlaceholders);
    AppendPageArticle(files.Page.Buffer, entry, item, screen, posted);
    FlushWebFile(files, files.Page);
    AppendFeedEntry(files.Feed.Buffer, site, entry, item, screen, posted);
    FlushWebFile(files, files.Feed);
  }
  AppendPageFoot(files.Page.Buffer);
  AppendFeedFoot(files.Feed.Buffer);
}

}  // namespace

void PublishModeOn(std::string_view today_mmddyy) {
  SettleNamesWithoutFolder();
  const int32_t level = ReaderLevel();
  WebSite site;
  site.PageUrl = PageUrl();
  site.BoardName = NewsConfig.BoardName;
  site.EditorColour = NewsConfig.EditorColor;
  const std::string folder = CheckedFolder();

  WebFilesRecord files;
  std::size_t published = 0;
  {
    // Readers' lock for the whole run: no pack or save is swapped in halfway.
    NewsLockHold shared(false);
    OpenDatabaseForReading();
    std::vector<PublishedItem> items = SelectItems(level, DayNumber(today_mmddyy));
    FindTextSpans(items);
    SortNewestFirst(items);
    site.Updated = NewestUpdate(items);
    published = items.size();
    try {
      BeginWebFiles(files, folder);
      WriteWebFiles(files, site, items);
      CommitWebFiles(files);
    } catch (...) {
      AbandonWebFiles(files);
      throw;
    }
    CloseNewsDatabase();
  }
  const std::string where = Shown(plat::AbsolutePath(folder));
  const std::string count = NumberToText(static_cast<int32_t>(published)) +
                            (published == 1 ? " news item" : " news items");
  ShowLocal(std::string("|09■ |11Published "_cp) + count + " to |15" + where +
                "|11 (index.html, news.atom).|07",
            1);
  plat::NoteEndingReason("published " + count + " to " + where);
}

void PublishMode() { PublishModeOn(plat::TodayMmDdYy()); }
