// Test fixture of the download flow: the kit open for a remote caller over a
// socket pair (KitFixture), a temporary folder that is the current and the
// start folder, a fresh configuration and no swap file held.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "childexec/swap.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "support/kit_fixture.h"
#include "support/temp_folder.h"

class DownloadFixture : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    root_ = temp_.Path();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    StartFolder = root_.string() + "/";
    ResetNewsConfig();
    ResetSwapControl();
  }
  void TearDown() override {
    ResetSwapControl();
    std::filesystem::current_path(old_);
    KitFixture::TearDown();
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
  // previous answer. Everything the program sent goes into `all`, with what is
  // left on the line at the end. False at the first text that does not come.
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
    for (int i = 0; i < 5; ++i) all += Sent();
    return true;
  }
  static std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++count;
    return count;
  }

  TempFolder temp_{"bellcast-dl"};
  std::filesystem::path root_;
  std::filesystem::path old_;
};
