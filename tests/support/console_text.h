// What the local console model shows, for in-process tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

// All rows of the local console, joined with '\n' (CP437).
inline std::string ConsoleText() {
  std::string text;
  for (int row = 1; row <= plat::kScreenRows; ++row) text += plat::ConsoleRowText(row) + "\n";
  return text;
}

// Row `row` of the local console without its trailing blanks.
inline std::string ConsoleRowTrimmed(int row) {
  std::string text = plat::ConsoleRowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Whether any row of the local console shows text.
inline bool ConsoleShows(std::string_view text) {
  for (int row = 1; row <= plat::kScreenRows; ++row)
    if (plat::ConsoleRowText(row).find(text) != std::string::npos) return true;
  return false;
}
