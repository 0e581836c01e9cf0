// Files: DOS names on a case-sensitive file system. Backslashes count as folder
// separators; an existing file is found in its folder without regard to case;
// a new file gets the spelling it is created with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The path to use for a DOS-style name: separators converted, and when a file
// of that name exists in another case, that file's real path.
std::string ResolvePath(std::string_view dos_name);
bool FileExists(std::string_view dos_name);
std::optional<std::string> ReadWholeFile(std::string_view dos_name);  // nullopt when it cannot be read
std::string CurrentFolder();
bool ChangeFolder(std::string_view folder);
uint64_t FreeDiskBytes(std::string_view folder);
std::string GetEnv(const char* name);   // empty when unset

}  // namespace plat
