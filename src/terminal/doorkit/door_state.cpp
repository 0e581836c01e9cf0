#include "terminal/doorkit/door_state.h"

#include "platform/system_info.h"
#include "platform/text.h"

DoorStateRecord DoorState;

std::string FullAllowedKeys() {
  static const std::string keys = [] {
    std::string full;
    for (int c = 32; c <= 254; ++c) full += static_cast<char>(c);
    return full;
  }();
  return keys;
}

// The kernel release is asked for once: it does not change while the program runs.
std::string KernelEnvironment() {
  static const std::string environment = CutTo("Linux v" + plat::KernelRelease(), 15);
  return environment;
}

void ResetDoorState() { DoorState = DoorStateRecord{}; }
