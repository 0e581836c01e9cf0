#include "platform/shipped_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "platform/ascii.h"

#ifndef BELLCAST_SHIPPED_FROM_BIN
#define BELLCAST_SHIPPED_FROM_BIN "../share/bellcast"
#endif

namespace plat {

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the running program, with a trailing '/'; empty when unknown.
std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  const std::string path(buffer.data(), static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FindShippedFolder() {
  const std::string program = ProgramFolder();
  if (program.empty()) return {};
  // Installed: the data folder as the build placed it relative to the
  // programs' folder (PREFIX/bin -> PREFIX/share/bellcast). A build tree: the
  // copies beside the program.
  for (const std::string& candidate :
       {program + BELLCAST_SHIPPED_FROM_BIN + "/", program + "share/bellcast/"})
    if (IsFolder(candidate)) return candidate;
  return {};
}

}  // namespace

const std::string& ShippedFilesFolder() {
  static const std::string folder = FindShippedFolder();
  return folder;
}

std::string ShippedFile(std::string_view dos_name) {
  const std::size_t separator = dos_name.find_last_of("/\\:");
  const std::string_view name =
      separator == std::string_view::npos ? dos_name : dos_name.substr(separator + 1);
  for (const std::string_view shipped : kShippedFileNames) {
    if (!SameIgnoringCase(name, shipped)) continue;
    if (ShippedFilesFolder().empty()) return {};
    const std::string path = ShippedFilesFolder() + std::string(shipped);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return path;
  }
  return {};
}

}  // namespace plat
