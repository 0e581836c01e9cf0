// DOOR.SYS text from outside: any bytes must parse without a fault, and the
// names stay within their 35 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/doorkit/doorkit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ResetDoorState();
  KitParseDoorSys(std::string_view(reinterpret_cast<const char*>(data), size));
  if (DoorState.RealName.size() > 35 || DoorState.Handle.size() > 35) std::abort();
  if (DoorState.LastCallDate.size() != 8) std::abort();
  return 0;
}
