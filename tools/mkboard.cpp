// bellcast-mkboard FOLDER: writes a small sample board into FOLDER (created when
// missing) so that the program can be tried and tested without a real board:
//
//   RENEGADE.DAT  DataPath = FOLDER as an absolute path with a trailing "/",
//                 ProtocolPath = "/usr/bin/" (where sz and rz live),
//                 BoardName = "^1The ^2Sample Board"
//   USERS.DAT     record 0: empty (the guest record)
//     user 1  THE SYSOP    "Samuel Sample"  sl 255 dsl 255  flags A V, R  AR ABCZ
//             sex M  page 24  first 01/01/95  last 12/20/96  600 min  1234 calls  scheme 1
//     user 2  JOE CALLER   "Joe Caller"     sl 50  dsl 30   flags A       AR B
//             sex M  page 25  first 03/15/96  last 06/01/96  60 min   42 calls    scheme 2
//     user 3  NEWBIE NELL  "nell newbie"    sl 10  dsl 10   no flags      no AR
//             sex F  page 20  first 12/01/96  last 12/01/96 (first call)  30 min  1 call  scheme 0
//     user 4  ASCII ANNE   "Anne Ascii"     sl 100 dsl 80   flags J N     AR CD
//             sex F  page 40  first 02/02/94  last 11/30/96  5 min    310 calls   scheme 9 (none
//             such)
//   SCHEME.DAT    record 0 "Default" and record 1 "Greens", distinct ^0..^9 colours
//   STRING.DAT    record 0 with the pause prompt "^4[^5Pause^4] |15Press any key |07"
//
// With --news ITEMS LINES [DELETED] it also writes a news database BELLCAST.IDX
// and BELLCAST.DAT of ITEMS items of LINES lines each (the benchmarks' boards),
// every DELETED-th item marked deleted (none when 0 or missing).
//
// bellcast-mkboard --minimal FOLDER --board NAME --sysop NAME writes the board
// files for a board that only writes drop files (DOOR.SYS or DOOR32.SYS): the
// same RENEGADE.DAT with the board's name, a USERS.DAT holding only the guest
// record and the sysop as user 1, and one colour scheme and the pause prompt
// (the program cannot start without SCHEME.DAT and STRING.DAT).
//
// Both kinds of board also get the display and help files that ship with the
// program (BC-READ.HLP, BC-PLIST.HLP, BC-EDIT.HLP, BC-ACS.HLP, BC-INT.HLP,
// RGPIPE.ANS and RGPIPE.ASC), from share/bellcast beside the tool.
//
// No file that exists is ever overwritten, in whatever case its name is
// spelled, unless --force is given: the tool then names every such file,
// writes nothing and ends with exit code 1. A sysop's user base is never one
// typo away.
//
// The records go through the same encoders the program reads them with.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/shipped_files.h"
#include "state/board_records.h"
#include "state/news_item.h"
#include "state/record_io.h"

namespace {

const char kUsage[] =
    "Usage: bellcast-mkboard [--force] FOLDER [--news ITEMS LINES [DELETED]]\n"
    "       bellcast-mkboard [--force] --minimal FOLDER --board NAME --sysop NAME\n"
    "Writes a sample board into FOLDER (created when missing):\n"
    "  RENEGADE.DAT  DataPath FOLDER/ (absolute), ProtocolPath /usr/bin/,\n"
    "                BoardName \"^1The ^2Sample Board\"\n"
    "  USERS.DAT     record 0 empty (guest), then:\n"
    "    1 THE SYSOP   \"Samuel Sample\" sl 255 dsl 255 flags A V R AR ABCZ sex M page 24\n"
    "                  first 01/01/95 last 12/20/96 600 min, scheme 1\n"
    "    2 JOE CALLER  \"Joe Caller\"    sl 50  dsl 30  flags A     AR B    sex M page 25\n"
    "                  first 03/15/96 last 06/01/96 60 min, scheme 2\n"
    "    3 NEWBIE NELL \"nell newbie\"   sl 10  dsl 10  no flags    no AR   sex F page 20\n"
    "                  first = last 12/01/96 (a first call) 30 min, scheme 0\n"
    "    4 ASCII ANNE  \"Anne Ascii\"    sl 100 dsl 80  flags J N   AR CD   sex F page 40\n"
    "                  first 02/02/94 last 11/30/96 5 min, scheme 9 (none such)\n"
    "  SCHEME.DAT    record 0 \"Default\", record 1 \"Greens\"\n"
    "  STRING.DAT    pause prompt \"^4[^5Pause^4] |15Press any key |07\"\n"
    "--news ITEMS LINES [DELETED] also writes BELLCAST.IDX and BELLCAST.DAT:\n"
    "  ITEMS items of LINES lines, every DELETED-th one marked deleted.\n"
    "--minimal writes the board files for a board that only writes DOOR.SYS or\n"
    "  DOOR32.SYS: RENEGADE.DAT with the board's name, USERS.DAT with the guest\n"
    "  record and the sysop as user 1 (sl 255, handle in capitals), SCHEME.DAT\n"
    "  and STRING.DAT with one scheme and the pause prompt.\n"
    "An existing file is never overwritten (the tool names it, writes nothing and\n"
    "ends with exit code 1) unless --force is given.\n";

struct SampleUser {
  const char* Handle;
  const char* RealName;
  uint8_t Security;
  uint8_t DownloadSecurity;
  uint8_t Flags;
  uint8_t Flags2;
  const char* ArLetters;
  char Sex;
  uint8_t PageLength;
  const char* FirstCall;
  const char* LastCall;
  uint16_t MinutesLeft;
  uint16_t TotalCalls;
  uint8_t FieldM;
  uint8_t FieldL;
  uint8_t ColorScheme;
};

const SampleUser kUsers[] = {
    {"THE SYSOP", "Samuel Sample", 255, 255, kUserFlagA | kUserFlagV, kUserFlag2R, "ABCZ", 'M', 24,
     "01/01/95", "12/20/96", 600, 1234, 10, 20, 1},
    {"JOE CALLER", "Joe Caller", 50, 30, kUserFlagA, 0, "B", 'M', 25, "03/15/96", "06/01/96", 60,
     42, 3, 4, 2},
    {"NEWBIE NELL", "nell newbie", 10, 10, 0, 0, "", 'F', 20, "12/01/96", "12/01/96", 30, 1, 0, 0,
     0},
    {"ASCII ANNE", "Anne Ascii", 100, 80, kUserFlagJ | kUserFlagN, 0, "CD", 'F', 40, "02/02/94",
     "11/30/96", 5, 310, 7, 8, 9},
};

const std::array<uint8_t, 10> kDefaultColours = {0x07, 0x0F, 0x0B, 0x03, 0x09,
                                                 0x0E, 0x0C, 0x0A, 0x1F, 0x4E};
const std::array<uint8_t, 10> kGreenColours = {0x02, 0x0A, 0x2F, 0x06, 0x0E,
                                               0x05, 0x0D, 0x01, 0x3A, 0x70};
const char kPausePrompt[] = "^4[^5Pause^4] |15Press any key |07";

struct Options {
  std::string Folder;
  bool Force = false;
  bool Minimal = false;
  bool News = false;
  int Items = 0, Lines = 0, Deleted = 0;
  std::optional<std::string> Board, Sysop;  // as given (UTF-8)
};

// One file the tool writes: its name in the folder and its bytes.
struct OutputFile {
  std::string Name;
  std::vector<uint8_t> Bytes;
  std::string Summary;  // printed after the "wrote" line
};

template <std::size_t N>
void Append(std::vector<uint8_t>& out, const std::array<uint8_t, N>& record) {
  out.insert(out.end(), record.begin(), record.end());
}

bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// Reads the command line; false (with a line on stderr) when it is wrong.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--force") {
      options.Force = true;
    } else if (a == "--minimal") {
      options.Minimal = true;
    } else if (a == "--board" || a == "--sysop") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "bellcast-mkboard: %s needs a name\n", argv[i]);
        return false;
      }
      (a == "--board" ? options.Board : options.Sysop) = argv[++i];
    } else if (a == "--news") {
      if (i + 2 >= argc || !IsNumber(argv[i + 1]) || !IsNumber(argv[i + 2])) {
        std::fprintf(stderr, "bellcast-mkboard: --news needs ITEMS and LINES\n");
        return false;
      }
      options.News = true;
      options.Items = std::atoi(argv[++i]);
      options.Lines = std::atoi(argv[++i]);
      if (i + 1 < argc && IsNumber(argv[i + 1])) options.Deleted = std::atoi(argv[++i]);
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "bellcast-mkboard: unknown option %s\n", argv[i]);
      return false;
    } else if (options.Folder.empty()) {
      options.Folder = argv[i];
    } else {
      std::fprintf(stderr, "bellcast-mkboard: one folder only (%s)\n", argv[i]);
      return false;
    }
  }
  if (options.Folder.empty()) {
    std::fputs(kUsage, stderr);
    return false;
  }
  if (options.Minimal && (!options.Board || !options.Sysop)) {
    std::fprintf(stderr, "bellcast-mkboard: --minimal needs --board NAME and --sysop NAME\n");
    return false;
  }
  if (!options.Minimal && (options.Board || options.Sysop)) {
    std::fprintf(stderr, "bellcast-mkboard: --board and --sysop go with --minimal\n");
    return false;
  }
  if (options.Minimal && options.News) {
    std::fprintf(stderr, "bellcast-mkboard: --news makes a sample board, not a minimal one\n");
    return false;
  }
  if (options.News &&
      (options.Lines > 200 || static_cast<long>(options.Items) * options.Lines > 65535 + 200)) {
    std::fprintf(stderr, "bellcast-mkboard: at most 200 lines an item and 65,535 lines\n");
    return false;
  }
  return true;
}

// A name given on the command line (UTF-8) as the board keeps it (CP437);
// nullopt when it is not UTF-8, holds a control character or a character
// without a PC form, or is longer than `max`.
std::optional<std::string> BoardText(std::string_view utf8, std::size_t max) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    char32_t cp = b0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      cp = b0 & 0x07;
    } else if (b0 >= 0x80) {
      return std::nullopt;
    }
    if (i + extra >= utf8.size() && extra > 0) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto bk = static_cast<unsigned char>(utf8[i + k]);
      if ((bk & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (bk & 0x3F);
    }
    if (cp < 0x20 || cp == 0x7F) return std::nullopt;
    const int byte = cp437::ToCp437(cp);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
    i += extra + 1;
  }
  if (out.empty() || out.size() > max) return std::nullopt;
  return out;
}

SchemeRecordData Scheme(const char* description, const std::array<uint8_t, 10>& colours) {
  SchemeRecordData scheme;
  PutString(scheme.Raw.data(), 0, 30, description);
  for (std::size_t d = 0; d < colours.size(); ++d) scheme.Raw[31 + d] = colours[d];
  return scheme;
}

// `shown` is the board's name as the summary prints it (as given, UTF-8).
OutputFile RenegadeDat(const std::string& data_path, const std::string& board_name,
                       const std::string& shown) {
  RenegadeConfigRecord config;
  config.DataPath = data_path;
  config.ProtocolPath = "/usr/bin/";
  config.BoardName = board_name;
  OutputFile file{"RENEGADE.DAT", {}, ""};
  Append(file.Bytes, EncodeRenegadeConfig(config));
  file.Summary = "  DataPath " + config.DataPath + "  ProtocolPath " + config.ProtocolPath +
                 "  BoardName " + shown + "\n";
  return file;
}

OutputFile SampleUsersDat() {
  OutputFile file{"USERS.DAT", {}, "  user 0 (empty)\n"};
  Append(file.Bytes, EncodeRenegadeUser(RenegadeUserRecord{}));
  for (std::size_t i = 0; i < std::size(kUsers); ++i) {
    const SampleUser& u = kUsers[i];
    RenegadeUserRecord user;
    user.Handle = u.Handle;
    user.RealName = u.RealName;
    user.SecurityLevel = u.Security;
    user.DownloadSecurityLevel = u.DownloadSecurity;
    user.Flags = u.Flags;
    user.Flags2 = u.Flags2;
    for (const char* letter = u.ArLetters; *letter != '\0'; ++letter)
      SetArFlag(user.ArFlags, *letter, true);
    user.Sex = u.Sex;
    user.PageLength = u.PageLength;
    user.FirstCallDate = u.FirstCall;
    user.LastCallDate = u.LastCall;
    user.MinutesLeft = u.MinutesLeft;
    user.TotalCalls = u.TotalCalls;
    user.FieldM = u.FieldM;
    user.FieldL = u.FieldL;
    user.ColorScheme = u.ColorScheme;
    Append(file.Bytes, EncodeRenegadeUser(user));
    char line[200];
    std::snprintf(line, sizeof line,
                  "  user %zu %-12s %-14s sl %3d dsl %3d flags %02X/%02X AR %-4s sex %c page %2d "
                  "first %s last %s %3d min scheme %d\n",
                  i + 1, u.Handle, u.RealName, u.Security, u.DownloadSecurity, u.Flags, u.Flags2,
                  u.ArLetters, u.Sex, u.PageLength, u.FirstCall, u.LastCall, u.MinutesLeft,
                  u.ColorScheme);
    file.Summary += line;
  }
  return file;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &local);
  return date;
}

// The guest record and the sysop as user 1: security 255, ANSI, a first call
// today (so every item is new for them until they have read).
OutputFile MinimalUsersDat(const std::string& sysop, const std::string& shown) {
  OutputFile file{"USERS.DAT", {}, ""};
  Append(file.Bytes, EncodeRenegadeUser(RenegadeUserRecord{}));
  RenegadeUserRecord user;
  for (const char c : sysop)
    user.Handle += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  user.RealName = sysop;
  user.SecurityLevel = user.DownloadSecurityLevel = 255;
  user.Flags = kUserFlagA;
  user.PageLength = 24;
  user.FirstCallDate = user.LastCallDate = Today();
  user.MinutesLeft = 600;
  user.TotalCalls = 1;
  Append(file.Bytes, EncodeRenegadeUser(user));
  file.Summary = "  user 0 (empty)\n  user 1 \"" + shown +
                 "\" (handle in capitals) sl 255 dsl 255 flags A first = last " +
                 user.FirstCallDate + "\n";
  return file;
}

OutputFile SchemeDat(bool both) {
  OutputFile file{"SCHEME.DAT", {}, "  scheme 1 Default ^0..^9 07 0F 0B 03 09 0E 0C 0A 1F 4E\n"};
  Append(file.Bytes, EncodeSchemeRecord(Scheme("Default", kDefaultColours)));
  if (both) {
    Append(file.Bytes, EncodeSchemeRecord(Scheme("Greens", kGreenColours)));
    file.Summary += "  scheme 2 Greens  ^0..^9 02 0A 2F 06 0E 05 0D 01 3A 70\n";
  }
  return file;
}

OutputFile StringDat() {
  StringRecordData strings;
  strings.PausePrompt = kPausePrompt;
  OutputFile file{"STRING.DAT", {}, std::string("  pause prompt ") + kPausePrompt + "\n"};
  Append(file.Bytes, EncodeStringRecord(strings));
  return file;
}

// A news database of `items` items of `lines` lines each, every `deleted`-th
// one marked deleted; the text lines carry colour codes and placeholders as
// real items do.
void NewsDatabase(std::vector<OutputFile>& files, int items, int lines, int deleted) {
  std::vector<uint8_t> index;
  std::string text;
  for (int k = 0; k < items; ++k) {
    NewsItemRecord item;
    item.Title = "News item number " + std::to_string(k + 1);
    item.Author = "THE SYSOP";
    item.PostDate = "06/20/95";
    item.PostTime = "10:30";
    item.ReadAcs = k % 10 == 9 ? "S200" : "S10";  // one in ten is not for most callers
    item.Abortable = k % 2 == 0;
    item.Deleted = deleted > 0 && k % deleted == deleted - 1;
    item.FirstLine = static_cast<uint16_t>(k * lines);
    item.LineCount = item.StoredLines = static_cast<uint8_t>(lines);
    Append(index, EncodeNewsItem(item));
    for (int l = 0; l < lines; ++l)
      text += "|1" + std::to_string(l % 6) + "Line " + std::to_string(l + 1) +
              (l == 0 ? " for [NAME] on node [NODE]" : "") +
              ": |07the quick brown fox jumps over the lazy dog, again and again and again\r\n";
  }
  files.push_back({"BELLCAST.IDX", index, ""});
  files.push_back({"BELLCAST.DAT", std::vector<uint8_t>(text.begin(), text.end()), ""});
}

// The names in the folder that are `name` in any case (the program finds its
// files without regard to case, so USERS.DAT beside users.dat is one file to it).
std::vector<std::string> SpellingsOf(const std::filesystem::path& folder, const std::string& name) {
  std::vector<std::string> found;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = readdir(dir))
    if (strcasecmp(entry->d_name, name.c_str()) == 0) found.emplace_back(entry->d_name);
  closedir(dir);
  return found;
}

// Writes one file: created new (never through an existing name) unless
// `overwrite`, then an existing spelling of the name is replaced in place.
bool WriteOutput(const std::filesystem::path& folder, const OutputFile& file, bool overwrite) {
  std::string name = file.Name;
  if (overwrite) {
    const std::vector<std::string> spellings = SpellingsOf(folder, file.Name);
    if (!spellings.empty()) name = spellings.front();
  }
  const std::filesystem::path path = folder / name;
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), 0644);
  bool fine = fd >= 0;
  for (std::size_t done = 0; fine && done < file.Bytes.size();) {
    const ssize_t n = write(fd, file.Bytes.data() + done, file.Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    fine = n > 0;
    if (fine) done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && close(fd) != 0) fine = false;
  if (!fine) {
    std::fprintf(stderr, "bellcast-mkboard: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  std::printf("wrote %s (%zu bytes)\n%s", path.c_str(), file.Bytes.size(), file.Summary.c_str());
  return true;
}

// The display and help files that ship with the program (BC-*.HLP, RGPIPE),
// copied into the board so that its sysop can change them there: a board's
// own copy wins over the installed one. None when they are not found beside
// the tool (the program then shows the installed ones, if any).
void DisplayFiles(std::vector<OutputFile>& files) {
  const std::string& shipped = plat::ShippedFilesFolder();
  if (shipped.empty()) {
    std::fprintf(stderr,
                 "bellcast-mkboard: the display and help files were not found beside the "
                 "program; the board gets none of them\n");
    return;
  }
  for (const std::string_view name : plat::kShippedFileNames) {
    const std::optional<std::string> bytes = plat::ReadWholeFile(shipped + std::string(name));
    if (!bytes) continue;
    files.push_back({std::string(name), std::vector<uint8_t>(bytes->begin(), bytes->end()), ""});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) return 1;

  std::error_code error;
  std::filesystem::create_directories(options.Folder, error);
  const std::filesystem::path folder = std::filesystem::absolute(options.Folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "bellcast-mkboard: %s is no folder\n", options.Folder.c_str());
    return 1;
  }
  std::string data_path = folder.lexically_normal().string();
  if (data_path.back() != '/') data_path += '/';
  if (data_path.size() > kDataPathMax) {
    std::fprintf(stderr, "bellcast-mkboard: the folder's path is longer than %zu characters\n",
                 kDataPathMax);
    return 1;
  }

  std::vector<OutputFile> files;
  if (options.Minimal) {
    const std::optional<std::string> board = BoardText(*options.Board, kBoardNameMax);
    const std::optional<std::string> sysop = BoardText(*options.Sysop, kUserNameMax);
    if (!board || !sysop) {
      std::fprintf(stderr,
                   "bellcast-mkboard: the %s name must be 1 to %zu characters of the PC "
                   "character set, without control characters\n",
                   board ? "sysop's" : "board's", board ? kUserNameMax : kBoardNameMax);
      return 1;
    }
    files.push_back(RenegadeDat(data_path, *board, *options.Board));
    files.push_back(MinimalUsersDat(*sysop, *options.Sysop));
    files.push_back(SchemeDat(false));
  } else {
    files.push_back(RenegadeDat(data_path, "^1The ^2Sample Board", "^1The ^2Sample Board"));
    files.push_back(SampleUsersDat());
    files.push_back(SchemeDat(true));
  }
  files.push_back(StringDat());
  DisplayFiles(files);
  if (options.News) NewsDatabase(files, options.Items, options.Lines, options.Deleted);

  // Nothing is written when any of the files is there already.
  if (!options.Force) {
    bool any = false;
    for (const OutputFile& file : files)
      for (const std::string& spelling : SpellingsOf(folder, file.Name)) {
        std::fprintf(stderr, "bellcast-mkboard: %s exists\n", (folder / spelling).c_str());
        any = true;
      }
    if (any) {
      std::fprintf(stderr,
                   "bellcast-mkboard: nothing was written; give --force to overwrite these "
                   "files\n");
      return 1;
    }
  }
  for (const OutputFile& file : files)
    if (!WriteOutput(folder, file, options.Force)) return 1;
  return 0;
}
