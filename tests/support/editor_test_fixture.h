// Test fixture for the line editor: the kit opened as a local connection on an
// in-memory console, the editor's records fresh, keys stuffed into the kit's
// queue. An editing run of an existing item (EditFlag 1) is used so that the
// abort ("/A" then "Y") ends the keystroke loop instead of the program; a wait
// for a key that never comes ends the run within the short inactivity limit.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "editor/edit_buffer.h"
#include "editor/line_editor.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "support/console_text.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/prompts.h"

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    ResetProgramState();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    KitOpen(0, 0, 0, "Sysop", "Sysop", 3600, 1, 0);
    DoorState.InactivitySeconds = 3;
    DoorState.PageLength = 200;
    NewsConfig.EditorColor = 3;
    NewsConfig.TabSize = 5;
    NewsConfig.SpecialAcs = "s255|U1|!B1";
    for (std::string& macro : NewsConfig.Macros) macro = "Default macro.";
    EditFlag = 1;
    StartEditBuffer();
    RestoreAllowedKeys();
    EditBuffer.CurrentLine = 1;
    EditBuffer.RawColumn = 1;
    plat::ConsoleClearScreen();
  }
  void TearDown() override {
    KitFlushInput();
    DoorState.Active = 0;
    unsetenv("BELLCAST_DELAY_SCALE");
  }
  // Types the keys, then "/A" and "Y" at the start of a fresh line, and runs
  // the loop until that abort ends it. False when the run ended instead.
  bool Type(const std::string& keys, bool end_with_enter = false) {
    KitStuffKeys(keys + (end_with_enter ? "\r" : "") + "/ay");
    try {
      EditorKeystrokeLoop();
    } catch (const ProgramEnding&) {
      return false;
    }
    return true;
  }
  static const std::string& Line(int slot) {
    return EditBuffer.Lines[static_cast<std::size_t>(slot)];
  }
};
