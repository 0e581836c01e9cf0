#include "childexec/swap.h"

#include <cerrno>

#include "platform/child.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/run_log.h"
#include "platform/system_info.h"
#include "platform/text.h"
#include "state/run_state.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

SwapControlRecord SwapControl;

void ResetSwapControl() {
  ReleaseSwap();
  SwapControl = SwapControlRecord{};
}

std::string RunSwapFileName() {
  std::string folder = StartFolder.empty() ? plat::CurrentFolder() : StartFolder;
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder + kSwapFileHead + std::to_string(plat::ProcessId()) + kSwapFileTail;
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
  // only without regard to case is somebody else's. It is not cut to the DOS
  // buffer's 79 characters: a cut absolute path would name another file.
  std::string path = swap_file_name;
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

namespace {

// The run log's line for a child that could not be started: the program as
// named and why (the screen shows nothing more than its "Executing:" line).
uint16_t NotStarted(const std::string& program, int error) {
  plat::LogNote("cannot start " + program + ": " + plat::ErrorText(error));
  return error == EACCES ? 5 : 2;
}

}  // namespace

uint16_t RunSwapped(const std::string& program, const std::string& command_tail,
                    const std::string& folder, plat::ChildOutcome* outcome) {
  if (outcome != nullptr) *outcome = plat::ChildOutcome{.End = plat::ChildEnd::NotStarted};
  if (SwapControl.EmsAllocated != 1 && SwapControl.FileAllocated != 1) return 1;
  // A bare program name is looked up in PATH by the start itself.
  std::string path = program;
  if (program.find_first_of("/\\") != std::string::npos) {
    path = plat::ResolvePath(program);
    const int error = plat::RunnableFileError(path);
    if (error != 0) return NotStarted(program, error);
  }
  const plat::ChildOutcome ran = plat::RunChildWatched({.Program = path,
                                                        .Args = plat::SplitAtBlanks(command_tail),
                                                        .Folder = folder,
                                                        .Limits = KitChildLimits()});
  if (outcome != nullptr) *outcome = ran;
  if (ran.End == plat::ChildEnd::NotStarted)
    return NotStarted(program, ran.StartError != 0 ? ran.StartError : ENOENT);
  return 0;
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
