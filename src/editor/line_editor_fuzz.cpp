// Feeds arbitrary keys to the line editor's keystroke loop (an editing run of
// an existing item on a local connection, the keys in the kit's queue): no
// wrap, break, backspace or command may take the buffer's counts outside its
// slots, and no slot grows beyond 255 characters. Commands that leave the
// program for a child or the database (J, U, S) are taken out of the keys.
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

void CheckBuffer() {
  Check(EditBuffer.LineCount <= kEditorMaxLines);
  Check(EditBuffer.CurrentLine >= 1 && EditBuffer.CurrentLine <= kEditorOverflowLine);
  for (const std::string& line : EditBuffer.Lines) Check(line.size() <= kEditorLineMax);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  setenv("BELLCAST_DELAY_SCALE", "0", 1);
  static bool started = false;
  if (!started) {
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    started = true;
  }
  ResetDoorState();
  ResetNewsConfig();
  ResetRunState();
  ResetLineEditor();
  KitOpen(0, 0, 0, "Sysop", "Sysop", 3600, 1, 0);
  NewsConfig.TabSize = 5;
  NewsConfig.EditorColor = 3;
  NewsConfig.SpecialAcs = "s256";  // no file commands
  NewsConfig.Macros[0] = "macro text ";
  EditFlag = 1;
  StartEditBuffer();
  RestoreAllowedKeys();
  plat::ConsoleClearScreen();
  std::string keys;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == 'j' || c == 'J' || c == 'u' || c == 'U' || c == 's' || c == 'S') continue;
    keys += c;
  }
  KitStuffKeys(keys);
  try {
    while (!EditBuffer.Finished) {
      EditorKeystrokePass();
      CheckBuffer();
    }
  } catch (const ProgramEnding&) {
  }
  CheckBuffer();
  KitFlushInput();
  DoorState.Active = 0;
  return 0;
}
