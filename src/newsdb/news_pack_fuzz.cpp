// Feeds an index and a text file, both from the fuzzer's bytes, to PACK (the
// routine the PACK mode and the /Z quick pack run), on real files in a private
// folder. PACK must never crash, read out of bounds or end the run on such
// files, and afterwards one of two things holds:
// - it rebuilt the database: the new index holds the live records in their
//   order (expired and deleted ones dropped, the mark cleared, each run placed
//   after the one before from line 0), the new text file holds each kept
//   item's own lines as a reader of the old files got them, and the writers'
//   check calls the result sound with the text file ending where the last run
//   ends;
// - the rebuild would pass line 65535: PACK refused, the text file is as it
//   was and the index differs only by the marks of the items it found expired.
// No scratch file or commit note is left behind either way.
// Input: byte 0 = number of index records (mod 32), then the records (154
// bytes each, as many as there are), then the text file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "newsdb/day_number.h"
#include "newsdb/news_database.h"
#include "newsdb/pack.h"
#include "newsdb/text_lines.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/news_item.h"
#include "state/record_io.h"
#include "state/run_state.h"

namespace {

using namespace news_item_layout;

constexpr const char* kToday = "01/02/96";

std::string folder;  // the private folder, absolute
int home_fd = -1;    // the folder the fuzzer was started in

// Back in the folder the fuzzer was started in, where it writes its corpus.
void LeaveFolder() {
  if (home_fd >= 0) (void)fchdir(home_fd);
}

void RemoveFolder();

// A check that fails ends the run as a finding (the files of the input are
// gone with the folder; the input itself is what the fuzzer writes out).
void Check(bool ok) {
  if (ok) return;
  LeaveFolder();
  RemoveFolder();
  if (!folder.empty()) rmdir(folder.c_str());
  std::abort();
}

void RemoveFolder() {
  if (folder.empty()) return;
  DIR* dir = opendir(folder.c_str());
  if (dir != nullptr) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
  }
}

// A private folder (in memory where the system has one), made at the first
// input and removed at exit; each input is packed there, the folder emptied
// first, as the current folder (PACK works beside the index by its name).
void EnterFolder() {
  if (folder.empty()) {
    home_fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Check(home_fd >= 0);
    struct stat shm {};
    std::string pattern =
        (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode)) ? "/dev/shm" : "/tmp";
    pattern += "/bellcast-pack-fuzz-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    std::atexit([] {
      RemoveFolder();
      rmdir(folder.c_str());
    });
  }
  RemoveFolder();
  Check(chdir(folder.c_str()) == 0);
}

void WriteWhole(const char* name, const uint8_t* data, std::size_t size) {
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0);
  Check(size == 0 || write(fd, data, size) == static_cast<ssize_t>(size));
  close(fd);
}

std::string ReadWhole(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  Check(fd >= 0);
  std::string bytes;
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;)
    bytes.append(block, static_cast<std::size_t>(n));
  close(fd);
  return bytes;
}

std::set<std::string> FolderNames() {
  std::set<std::string> names;
  DIR* dir = opendir(".");
  Check(dir != nullptr);
  while (const dirent* entry = readdir(dir)) names.insert(entry->d_name);
  closedir(dir);
  names.erase(".");
  names.erase("..");
  return names;
}

bool Expired(const uint8_t* record, int32_t today) {
  if (record[kDeletionDays] == 0 || record[kDeleted] == 1) return false;
  NewsItemBytes bytes{};
  std::memcpy(bytes.data(), record, kNewsItemSize);
  return DayNumber(DecodeNewsItem(bytes).PostDate) + record[kDeletionDays] < today;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  EnterFolder();
  const std::size_t records = data[0] % 32;
  const std::size_t index_size = std::min(records * kNewsItemSize, size - 1);
  const uint8_t* index = data + 1;
  const uint8_t* text = index + index_size;
  const std::size_t text_size = size - 1 - index_size;
  WriteWhole("BELLCAST.IDX", index, index_size);
  WriteWhole("BELLCAST.DAT", text, text_size);
  ResetProgramState();
  CommandLine = {"PACK"};
  SettleNewsFileNames();

  // What the pack must make of these files: the live records, in order, each
  // with the lines a reader of the old text file gets for its own run.
  const int32_t today = DayNumber(kToday);
  std::string want_index, want_text, marked_index(reinterpret_cast<const char*>(index), index_size);
  int32_t lines = 0;
  bool too_long = false;
  {
    const int old_text = open("BELLCAST.DAT", O_RDONLY | O_CLOEXEC);
    Check(old_text >= 0);
    TextLineReader reader;
    StartTextLines(reader, old_text);
    for (std::size_t at = 0; at + kNewsItemSize <= index_size; at += kNewsItemSize) {
      const uint8_t* record = index + at;
      if (Expired(record, today)) marked_index[at + kDeleted] = 1;
      if (Expired(record, today) || record[kDeleted] == 1) continue;
      // A live item that would start past line 65535: the pack stops here,
      // the records after it neither marked nor copied.
      if (lines > kLastFirstLine) {
        too_long = true;
        break;
      }
      std::string kept(reinterpret_cast<const char*>(record), kNewsItemSize);
      kept[kDeleted] = 0;
      PutU16(reinterpret_cast<uint8_t*>(kept.data()), kFirstLine, static_cast<uint16_t>(lines));
      want_index += kept;
      want_text += JoinTextLines(ReadLineRunAnywhere(reader, GetU16(record, kFirstLine),
                                                     record[kStoredLines], TextFileName));
      lines += record[kStoredLines];
    }
    close(old_text);
  }

  try {
    Check(PackNewsDatabaseOn(kToday) != PackOutcome::NoIndex);
  } catch (const ProgramEnding&) {
    Check(false);  // a pack of readable files never ends the run
  }
  ResetNewsDatabase();

  const std::string got_index = ReadWhole("BELLCAST.IDX"), got_text = ReadWhole("BELLCAST.DAT");
  if (too_long) {
    Check(got_text == std::string(reinterpret_cast<const char*>(text), text_size));
    Check(got_index == marked_index);
  } else {
    Check(got_index == want_index);
    Check(got_text == want_text);
    const int index_fd = open("BELLCAST.IDX", O_RDONLY | O_CLOEXEC);
    const int text_fd = open("BELLCAST.DAT", O_RDONLY | O_CLOEXEC);
    Check(index_fd >= 0 && text_fd >= 0);
    const NewsSoundness check = CheckNewsDatabase(index_fd, text_fd);
    close(index_fd);
    close(text_fd);
    Check(check.Sound);
    Check(check.End == lines);
    Check(check.EndOffset == static_cast<int64_t>(got_text.size()));
  }
  Check(FolderNames() ==
        std::set<std::string>{"BELLCAST.DAT", "BELLCAST.IDX", "BELLCAST.LCK", "BELLTMP.DAT"});
  LeaveFolder();
  return 0;
}

// A sanitizer's report during a pack comes while the private folder is the
// current one: the input that caused it is written beside the fuzzer's own
// files unless the command line says where.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
  char* here = getcwd(nullptr, 0);
  if (here == nullptr) return 0;
  static std::string prefix = std::string("-artifact_prefix=") + here + "/";
  std::free(here);
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argv = args.data();
  ++*argc;
  return 0;
}
