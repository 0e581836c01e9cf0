#include "childexec/swap.h"

#include <cerrno>

#include "platform/child.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "terminal/pipe_output.h"

SwapControlRecord SwapControl;

void ResetSwapControl() {
  ReleaseSwap();
  SwapControl = SwapControlRecord{};
}

std::string RunSwapFileName() {
  return kSwapFileHead + std::to_string(plat::ProcessId()) + kSwapFileTail;
}

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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
  if (plat::FreeBytesIn(FolderOf(path)) <= static_cast<uint64_t>(SwapControl.BytesToSwap))
    return false;
  int fd = plat::OpenShared(path, plat::OpenMode::CreateExclusivePrivate);
  if (fd < 0 && errno == EEXIST && path == RunSwapFileName()) {
    // Our own name: the leftover of a dead run that had this process id.
    plat::RemovePath(path);
    fd = plat::OpenShared(path, plat::OpenMode::CreateExclusivePrivate);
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
    const int error = plat::RunnableFileError(path);
    if (error != 0) return error == EACCES ? 5 : 2;
  }
  const int status = plat::RunChild(path, plat::SplitAtBlanks(command_tail));
  return status == -1 ? 2 : 0;
}

void ReleaseSwap() {
  if (SwapControl.FileAllocated != 1) return;
  plat::CloseFile(SwapControl.FileHandle);
  plat::RemovePath(SwapControl.FileName);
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
