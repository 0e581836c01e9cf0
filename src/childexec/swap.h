// Running a child program. On DOS the program's memory was swapped out to EMS
// or to a disk file while a child ran; on Linux nothing needs to be moved, but
// the visible contract stays: the swap file is created after a free-space check
// and removed again on every way out, the swap notice names the bytes in use
// (the heap) and "to Disk", and the results keep their values. The swap file
// belongs to the one run that makes it: Bellcast.<process id>.TMP in the
// board's folder (the folder the run started in), named by its absolute path,
// so that whatever folder is current while the child runs (the download
// changes into the transfer programs' folder, which the door often cannot
// write) the file is made where the run may write. It is created with O_EXCL
// under exactly that name (two callers' transfers never share one, and no
// lookup without regard to case can make it another file).
#pragma once

#include <cstdint>
#include <string>

#include "platform/child.h"

struct SwapControlRecord {
  uint8_t UseEms = 1;       // 1 = try EMS first; there is no EMS on Linux
  int32_t BytesToSwap = 0;  // size of the region the notice reports
  uint8_t EmsAllocated = 0;
  uint8_t FileAllocated = 0;
  int FileHandle = -1;
  std::string FileName;  // the swap file's path, as created
};

extern SwapControlRecord SwapControl;

// This run's swap file name: the absolute path of Bellcast.<process id>.TMP
// in the start folder (the current folder when no start folder is known;
// kSwapFileHead, the process id, kSwapFileTail).
inline constexpr const char* kSwapFileHead = "Bellcast.";
inline constexpr const char* kSwapFileTail = ".TMP";
std::string RunSwapFileName();
// Reserves the swap space: creates the swap file when the disk has more free
// bytes than the region. False when something is already held, the region is
// empty, the name is empty or there is no room.
bool PrepareSwap(int64_t bytes_to_swap, const std::string& swap_file_name);
// Runs program with the command tail split at blanks (no shell), in folder
// ("" = the current one), under the kit's watch (KitChildLimits). 0 when the
// child ran (its exit code is not looked at), 1 when no swap space is held,
// else the DOS-style error of the failed start (2 not found, 5 access denied),
// which the run log names. *outcome (when given) tells how the child ended.
uint16_t RunSwapped(const std::string& program, const std::string& command_tail,
                    const std::string& folder = "", plat::ChildOutcome* outcome = nullptr);
// Closes and removes the swap file; safe to call when nothing is held.
void ReleaseSwap();
// The local notice on the top row: "Swapping N bytes to Disk" on blue.
void ShowSwapMessage();
void ResetSwapControl();
