// Pipe-coded text from outside (item lines, display files): every mode must
// show any bytes without a fault and keep the local cursor on the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/console.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ResetDoorState();
  plat::ConsoleReset();
  plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ShowLocal(text, 0);
  // Mode 90 is left out: its %PA waits for a key.
  for (const uint16_t mode : {0, 1, 95, 100}) ShowCaller(text, mode);
  const int column = plat::ConsoleCursorColumn(), row = plat::ConsoleCursorRow();
  if (column < 1 || column > 80 || row < 1 || row > 25) std::abort();
  return 0;
}
