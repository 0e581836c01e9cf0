// Files: DOS names on a case-sensitive file system. Backslashes count as folder
// separators and a drive letter ("C:") is dropped; each component of a name that
// does not exist as written is looked up in its folder without regard to case
// (an exact spelling wins); a name found nowhere keeps the spelling it was given,
// so a new file gets the spelling it is created with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The path to use for a DOS-style name: separators converted, and when a file
// of that name exists in another case, that file's real path.
std::string ResolvePath(std::string_view dos_name);
bool FileExists(std::string_view dos_name);  // a regular file (after ResolvePath)
std::optional<std::string> ReadWholeFile(
    std::string_view dos_name);                   // nullopt when it cannot be read
std::string CurrentFolder();                      // absolute, with a trailing '/'
bool ChangeFolder(std::string_view folder);       // false when the folder cannot be entered
uint64_t FreeDiskBytes(std::string_view folder);  // bytes free for us there; 0 when unknown
std::string GetEnv(const char* name);             // empty when unset

}  // namespace plat
