// The parts of temporary folders that need no TempFolder object: making a
// fresh folder and working inside one. Fixtures that keep a folder type of
// their own (newsdb_test::TempFolder) build on these.
#pragma once

#include <filesystem>
#include <string_view>

// Makes a fresh folder /tmp/<tag>-XXXXXX; empty, with a test failure, when it
// cannot be made.
std::filesystem::path MakeTempFolder(std::string_view tag);
// Removes a folder with everything in it; errors ignored.
void RemoveTempFolder(const std::filesystem::path& folder);

// Makes folder the current folder until the object goes.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};
