/*
 * Makes uniquely named folders and removes them, and switches the current folder of the whole
 * process for a scope. An empty path stands for a folder that could not be made, and removal skips
 * it.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

std::filesystem::path MakeTempFolder(std::string_view tag) {
  std::string pattern = "/tmp/" + std::string(tag) + "-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed for " << pattern;
    return {};
  }
  return pattern;
}

void RemoveTempFolder(const std::filesystem::path& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TempFolder::TempFolder(std::string_view tag) : path_(MakeTempFolder(tag)) {}

TempFolder::~TempFolder() { RemoveTempFolder(path_); }

InFolder::InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
  std::error_code ignored;
  std::filesystem::current_path(old_, ignored);
}
