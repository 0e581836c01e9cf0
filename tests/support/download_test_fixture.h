// Test fixture of the download flow: a child-run fixture (the kit on a socket
// pair, a temporary current folder, a fresh configuration, no swap file held)
// whose folder is the start folder too, and the scripted far end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/run_state.h"
#include "support/child_run_fixture.h"

class DownloadFixture : public ChildRunFixture {
 protected:
  void SetUp() override {
    ChildRunFixture::SetUp();
    StartFolder = root_.string() + "/";
  }
  // Reads what the program sends until `text` has been seen (10 s at most).
  bool WaitForText(const std::string& text, std::string& seen) {
    for (int i = 0; i < 100 && seen.find(text) == std::string::npos; ++i) seen += Sent();
    return seen.find(text) != std::string::npos;
  }
  // One step of the scripted far end: wait for Text, then type Key (none: only wait).
  struct FarStep {
    std::string Text;
    std::string Key;
  };
  // Plays the far end's script: each wait looks only at what came after the
  // previous answer. Everything the program sent up to the last text goes into
  // `all`; the test thread adds the rest once the program is done (all +=
  // Sent() after the join: it flushes the line, so nothing is waited for).
  // False at the first text that does not come.
  bool PlayFarEnd(const std::vector<FarStep>& steps, std::string& all) {
    std::string seen;
    for (const FarStep& step : steps) {
      const bool found = WaitForText(step.Text, seen);
      if (!found) {
        all += seen;
        return false;
      }
      if (step.Key.empty()) continue;
      all += seen;
      seen.clear();
      Type(step.Key);
    }
    all += seen;
    return true;
  }
  static std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++count;
    return count;
  }
};
