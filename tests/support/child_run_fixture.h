// Test fixture of the runs of child programs (transfer programs, the shell,
// the download flow): the kit on a socket pair (KitFixture), waits scaled to
// nothing, a temporary folder as the current folder, a fresh configuration and
// no swap file held before or after.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "childexec/swap.h"
#include "state/news_config.h"
#include "support/kit_fixture.h"
#include "support/temp_folder.h"

class ChildRunFixture : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
  }
  void TearDown() override {
    ResetProgramState();  // no swap file is held afterwards either
    KitFixture::TearDown();
  }

  TempFolder temp_{"bellcast-child"};
  InFolder inside_{temp_.Path()};
  const std::filesystem::path& root_ = temp_.Path();
};
