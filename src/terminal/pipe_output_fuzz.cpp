// Pipe-coded text from outside (item lines, display files): the scanner must
// cover every byte of any text with runs in order (only file mode's lone
// carets left out), and every output mode must show any bytes without a fault and keep the
// local cursor on the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"
#include "terminal/pipe_scan.h"

namespace {

// Bytes between runs may only be dropped carets of file mode.
void CheckGap(std::string_view text, std::size_t from, std::size_t to, bool file_codes) {
  for (std::size_t i = from; i < to; ++i)
    if (!file_codes || text[i] != '^') std::abort();
}

void CheckScan(std::string_view text, PipeScanOptions options) {
  PipeScanner scan = StartPipeScan(text, options);
  PipeRun run;
  std::size_t next = 0;
  while (NextPipeRun(scan, run)) {
    if (run.Offset < next || run.Text.empty()) std::abort();
    if (run.Offset + run.Text.size() > scan.Text.size()) std::abort();
    if (run.Text.data() != scan.Text.data() + run.Offset) std::abort();
    CheckGap(scan.Text, next, run.Offset, options.FileCodes);
    if (run.Kind == PipeRunKind::Colour && (run.Value < 0 || run.Value > options.HighestColour))
      std::abort();
    if (run.Kind == PipeRunKind::SchemeColour && (run.Value < 0 || run.Value > 9)) std::abort();
    if (!options.FileCodes &&
        (run.Kind == PipeRunKind::SchemeColour || run.Kind == PipeRunKind::Pause))
      std::abort();
    next = run.Offset + run.Text.size();
  }
  CheckGap(scan.Text, next, scan.Text.size(), options.FileCodes);
}

// The kit's start values, made once; each input starts from a copy of them and
// from the console's full window with the cursor at its top left (what the
// cells hold does not change how text is written over them).
const DoorStateRecord& StartDoorState() {
  static const DoorStateRecord start = [] {
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    ResetDoorState();
    return DoorState;
  }();
  return start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  DoorState = StartDoorState();
  plat::ConsoleSetWindow(1, 1, plat::kScreenColumns, plat::kScreenRows);
  plat::ConsoleGotoXY(1, 1);
  plat::ConsoleSetAttr(7);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckScan(text, {.HighestColour = 23});
  CheckScan(text, {.HighestColour = 24, .FileCodes = true});
  ShowLocal(text, 0);
  // File mode's output is left out: its %PA waits for a key. Its scan is checked above.
  for (const uint16_t mode : {0, 1, 95, 100}) ShowCaller(text, mode);
  const int column = plat::ConsoleCursorColumn(), row = plat::ConsoleCursorRow();
  if (column < 1 || column > 80 || row < 1 || row > 25) std::abort();
  return 0;
}
