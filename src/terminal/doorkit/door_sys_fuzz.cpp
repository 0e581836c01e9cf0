// Drop-file text from outside, read as DOOR.SYS and as DOOR32.SYS: any bytes
// must parse without a fault, the names stay within their 35 characters, the
// date is mm/dd/yy, the time left is never below 0 nor above its cap, and a
// speed that is not 0 is never a local session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/drop_fields.h"

namespace {
void Check() {
  if (DoorState.RealName.size() > 35 || DoorState.Handle.size() > 35) std::abort();
  if (DoorState.LastCallDate.size() != 8) std::abort();
  if (DoorState.SecondsLeft < 0 || DoorState.SecondsLeft > kDropMaxSeconds) std::abort();
  if (DoorState.Baud < 0 || KitLocalConnection() != (DoorState.Baud == 0)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ResetDoorState();
  KitParseDoorSys(text);
  Check();
  ResetDoorState();
  KitParseDoor32Sys(text);
  Check();
  return 0;
}
