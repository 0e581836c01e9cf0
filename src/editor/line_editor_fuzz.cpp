// Feeds arbitrary keys to the line editor's keystroke loop (an editing run of
// an existing item on a local connection, the keys in the kit's queue): no
// wrap, break, backspace or command may take the buffer's counts outside its
// slots, and no slot grows beyond 255 characters. Commands that leave the
// program for a child or the database (J, U, S) are taken out of the keys.
//
// The records the editor runs on are set up once and kept as a start copy;
// each input begins from that copy, put back by assignment (the strings keep
// their room), so an input pays only for what its keys do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/edit_buffer.h"
#include "editor/line_editor.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/prompts.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The counts after every pass, and the slot typed into with its neighbours (a
// pass writes no other slot; the commands that do are checked at the end).
void CheckPass() {
  Check(EditBuffer.LineCount <= kEditorMaxLines);
  Check(EditBuffer.CurrentLine >= 1 && EditBuffer.CurrentLine <= kEditorOverflowLine);
  for (int slot = EditBuffer.CurrentLine - 1; slot <= EditBuffer.CurrentLine + 1; ++slot)
    Check(EditBuffer.Lines[static_cast<std::size_t>(slot)].size() <= kEditorLineMax);
}

void CheckBuffer() {
  CheckPass();
  for (const std::string& line : EditBuffer.Lines) Check(line.size() <= kEditorLineMax);
}

struct StartRecords {
  DoorStateRecord Door;
  NewsConfigRecord Config;
};

// The kit open on a local connection, the configuration the keys run under.
const StartRecords& Start() {
  static const StartRecords start = [] {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    ResetDoorState();
    ResetNewsConfig();
    ResetRunState();
    ResetLineEditor();
    KitOpen(0, 0, 0, "Sysop", "Sysop", 3600, 1, 0);
    RestoreAllowedKeys();
    NewsConfig.TabSize = 5;
    NewsConfig.EditorColor = 3;
    NewsConfig.SpecialAcs = "s256";  // no file commands
    NewsConfig.Macros[0] = "macro text ";
    EditFlag = 1;
    return StartRecords{DoorState, NewsConfig};
  }();
  return start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const StartRecords& start = Start();
  DoorState = start.Door;
  NewsConfig = start.Config;
  EditFlag = 1;
  // The fields an editing run keeps from the one before start afresh as well.
  EditBuffer.WrapDone = false;
  EditBuffer.SharedText.clear();
  EditBuffer.ForeColor = 3;
  EditBuffer.BackColor = 16;
  PendingItem = PendingItemRecord{};
  StartEditBuffer();
  plat::ConsoleClearScreen();
  std::string keys;
  keys.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == 'j' || c == 'J' || c == 'u' || c == 'U' || c == 's' || c == 'S') continue;
    keys += c;
  }
  KitStuffKeys(keys);
  try {
    while (!EditBuffer.Finished) {
      EditorKeystrokePass();
      CheckPass();
    }
  } catch (const ProgramEnding&) {
  }
  CheckBuffer();
  KitFlushInput();
  return 0;
}
