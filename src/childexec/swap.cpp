#include "childexec/swap.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/child.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "terminal/pipe_output.h"
#include "terminal/text.h"

SwapControlRecord SwapControl;

void ResetSwapControl() {
  ReleaseSwap();
  SwapControl = SwapControlRecord{};
}

std::string RunSwapFileName() { return "Bellcast." + std::to_string(getpid()) + ".TMP"; }

int64_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  const auto in_use = static_cast<int64_t>(info.uordblks + info.hblkhd);
  if (in_use > 0) return in_use;
  // An allocator that keeps no such statistics (a sanitizer's, say): the
  // process's data segment stands in for the heap.
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long size = 0, resident = 0, shared = 0, text = 0, library = 0;
    if (std::fscanf(statm, "%ld %ld %ld %ld %ld %ld", &size, &resident, &shared, &text, &library,
                    &pages) != 6)
      pages = 0;
    std::fclose(statm);
  }
  return static_cast<int64_t>(pages) * sysconf(_SC_PAGESIZE);
}

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Free bytes on the file system holding folder; 0 when the query fails.
uint64_t FreeBytes(const std::string& folder) {
  struct statvfs info {};
  if (statvfs(folder.c_str(), &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace

bool PrepareSwap(int64_t bytes_to_swap, const std::string& swap_file_name) {
  if (SwapControl.EmsAllocated == 1 || SwapControl.FileAllocated == 1) return false;
  SwapControl.BytesToSwap =
      static_cast<int32_t>(bytes_to_swap > INT32_MAX ? INT32_MAX : bytes_to_swap);
  if (SwapControl.BytesToSwap <= 0) return false;
  // No expanded memory exists here, so UseEms only decides nothing: the disk is next.
  if (swap_file_name.empty()) return false;
  // The name is used as written (separators converted): a file that matches it
  // only without regard to case is somebody else's.
  std::string path = CutTo(swap_file_name, 79);
  for (char& c : path)
    if (c == '\\') c = '/';
  SwapControl.FileName = path;
  if (FreeBytes(FolderOf(path)) <= static_cast<uint64_t>(SwapControl.BytesToSwap)) return false;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST && path == RunSwapFileName()) {
    // Our own name: the leftover of a dead run that had this process id.
    unlink(path.c_str());
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  }
  SwapControl.FileAllocated = fd >= 0 ? 1 : 0;
  SwapControl.FileHandle = fd;
  return SwapControl.FileAllocated == 1;
}

uint16_t RunSwapped(const std::string& program, const std::string& command_tail) {
  if (SwapControl.EmsAllocated != 1 && SwapControl.FileAllocated != 1) return 1;
  // A bare program name is looked up in PATH by the start itself.
  std::string path = program;
  if (program.find_first_of("/\\") != std::string::npos) {
    path = plat::ResolvePath(program);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return errno == EACCES ? 5 : 2;
    if (!S_ISREG(info.st_mode) || access(path.c_str(), X_OK) != 0) return 5;
  }
  const int status = plat::RunChild(path, plat::SplitAtBlanks(command_tail));
  return status == -1 ? 2 : 0;
}

void ReleaseSwap() {
  if (SwapControl.FileAllocated != 1) return;
  if (SwapControl.FileHandle >= 0) close(SwapControl.FileHandle);
  unlink(SwapControl.FileName.c_str());
  SwapControl.FileHandle = -1;
  SwapControl.FileAllocated = 0;
}

void ShowSwapMessage() {
  plat::ConsoleSetTextBackground(1);
  plat::ConsoleGotoXY(1, 1);
  plat::ConsoleClearToEndOfLine();
  std::string text =
      std::string("|CL|17|11Swapping "_cp) + NumberToText(SwapControl.BytesToSwap) + " bytes ";
  text += SwapControl.EmsAllocated == 1 ? "to EMS" : "to Disk";
  ShowLocal(text, 2);
}
