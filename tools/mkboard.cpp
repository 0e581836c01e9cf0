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
// The records go through the same encoders the program reads them with.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/board_records.h"
#include "state/news_item.h"
#include "state/record_io.h"

namespace {

const char kUsage[] =
    "Usage: bellcast-mkboard FOLDER\n"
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
    "bellcast-mkboard FOLDER --news ITEMS LINES [DELETED] also writes BELLCAST.IDX and\n"
    "BELLCAST.DAT: ITEMS items of LINES lines, every DELETED-th one marked deleted.\n";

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

template <std::size_t N>
void Append(std::vector<uint8_t>& out, const std::array<uint8_t, N>& record) {
  out.insert(out.end(), record.begin(), record.end());
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::fprintf(stderr, "bellcast-mkboard: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
  return true;
}

SchemeRecordData Scheme(const char* description, const std::array<uint8_t, 10>& colours) {
  SchemeRecordData scheme;
  PutString(scheme.Raw.data(), 0, 30, description);
  for (std::size_t d = 0; d < colours.size(); ++d) scheme.Raw[31 + d] = colours[d];
  return scheme;
}

// A news database of `items` items of `lines` lines each, every `deleted`-th
// one marked deleted; the text lines carry colour codes and placeholders as
// real items do.
bool WriteNewsDatabase(const std::filesystem::path& folder, int items, int lines, int deleted) {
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
  if (!WriteFile(folder / "BELLCAST.IDX", index)) return false;
  return WriteFile(folder / "BELLCAST.DAT", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const bool news = argc >= 5 && argc <= 6 && std::strcmp(argv[2], "--news") == 0;
  if ((argc != 2 && !news) || std::strcmp(argv[1], "--help") == 0 ||
      std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 1;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  const std::filesystem::path folder = std::filesystem::absolute(argv[1], error);
  if (error || !std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "bellcast-mkboard: %s is no folder\n", argv[1]);
    return 1;
  }
  std::string data_path = folder.lexically_normal().string();
  if (data_path.back() != '/') data_path += '/';
  if (data_path.size() > kDataPathMax) {
    std::fprintf(stderr, "bellcast-mkboard: the folder's path is longer than %zu characters\n",
                 kDataPathMax);
    return 1;
  }

  RenegadeConfigRecord config;
  config.DataPath = data_path;
  config.ProtocolPath = "/usr/bin/";
  config.BoardName = "^1The ^2Sample Board";
  std::vector<uint8_t> bytes;
  Append(bytes, EncodeRenegadeConfig(config));
  if (!WriteFile(folder / "RENEGADE.DAT", bytes)) return 1;
  std::printf("  DataPath %s  ProtocolPath %s  BoardName %s\n", config.DataPath.c_str(),
              config.ProtocolPath.c_str(), config.BoardName.c_str());

  bytes.clear();
  Append(bytes, EncodeRenegadeUser(RenegadeUserRecord{}));
  for (const SampleUser& u : kUsers) {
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
    Append(bytes, EncodeRenegadeUser(user));
  }
  if (!WriteFile(folder / "USERS.DAT", bytes)) return 1;
  std::printf("  user 0 (empty)\n");
  for (std::size_t i = 0; i < std::size(kUsers); ++i) {
    const SampleUser& u = kUsers[i];
    std::printf(
        "  user %zu %-12s %-14s sl %3d dsl %3d flags %02X/%02X AR %-4s sex %c page %2d "
        "first %s last %s %3d min scheme %d\n",
        i + 1, u.Handle, u.RealName, u.Security, u.DownloadSecurity, u.Flags, u.Flags2, u.ArLetters,
        u.Sex, u.PageLength, u.FirstCall, u.LastCall, u.MinutesLeft, u.ColorScheme);
  }

  bytes.clear();
  Append(bytes, EncodeSchemeRecord(Scheme(
                    "Default", {0x07, 0x0F, 0x0B, 0x03, 0x09, 0x0E, 0x0C, 0x0A, 0x1F, 0x4E})));
  Append(bytes, EncodeSchemeRecord(Scheme(
                    "Greens", {0x02, 0x0A, 0x2F, 0x06, 0x0E, 0x05, 0x0D, 0x01, 0x3A, 0x70})));
  if (!WriteFile(folder / "SCHEME.DAT", bytes)) return 1;
  std::printf(
      "  scheme 1 Default ^0..^9 07 0F 0B 03 09 0E 0C 0A 1F 4E\n"
      "  scheme 2 Greens  ^0..^9 02 0A 2F 06 0E 05 0D 01 3A 70\n");

  StringRecordData strings;
  strings.PausePrompt = "^4[^5Pause^4] |15Press any key |07";
  bytes.clear();
  Append(bytes, EncodeStringRecord(strings));
  if (!WriteFile(folder / "STRING.DAT", bytes)) return 1;
  std::printf("  pause prompt %s\n", strings.PausePrompt.c_str());
  if (news) {
    const int items = std::atoi(argv[3]), lines = std::atoi(argv[4]);
    const int deleted = argc == 6 ? std::atoi(argv[5]) : 0;
    if (items < 0 || lines < 0 || lines > 200 || static_cast<long>(items) * lines > 65535 + 200) {
      std::fprintf(stderr, "bellcast-mkboard: at most 200 lines an item and 65,535 lines\n");
      return 1;
    }
    if (!WriteNewsDatabase(folder, items, lines, deleted)) return 1;
  }
  return 0;
}
