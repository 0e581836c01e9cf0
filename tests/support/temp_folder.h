// Temporary folders for in-process tests: a fresh folder under /tmp, removed
// with everything in it when the object goes, and a scope that works inside a
// folder and goes back to the folder it came from.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_path.h"

class TempFolder {
 public:
  // /tmp/<tag>-XXXXXX; a failure to create it fails the test.
  explicit TempFolder(std::string_view tag = "bellcast-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path of name inside the folder.
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
