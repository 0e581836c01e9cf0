/*
 * Gathers kernel and process facts from the C library and /proc, with heap use falling back to the
 * data segment, and lets the process stop or kill itself.
 */
#include "platform/system_info.h"

#include <malloc.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace plat {

std::string ErrorText(int error_number) { return std::strerror(error_number); }

std::string KernelRelease() {
  utsname names{};
  return uname(&names) == 0 ? names.release : "";
}

int ProcessId() { return static_cast<int>(getpid()); }
int64_t DataSegmentBytes() {
  long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long size = 0, resident = 0, shared = 0, text = 0, library = 0;
    if (std::fscanf(statm, "%ld %ld %ld %ld %ld %ld", &size, &resident, &shared, &text, &library,
                    &pages) != 6)
      pages = 0;
    std::fclose(statm);
  }
  // statm counts pages, so 300 pages of 4096 bytes give 1228800.
  return static_cast<int64_t>(pages) * sysconf(_SC_PAGESIZE);
}

void StopThisProcess() { raise(SIGSTOP); }
void KillThisProcess() { raise(SIGKILL); }

int64_t HeapBytesInUse() {
  const struct mallinfo2 info = mallinfo2();
  // Large blocks obtained by mmap are counted in hblkhd, outside uordblks, so both are needed.
  const auto in_use = static_cast<int64_t>(info.uordblks + info.hblkhd);
  if (in_use > 0) return in_use;
  return DataSegmentBytes();
}

}  // namespace plat
