#include "terminal/doorkit/door_state.h"

#include "platform/system_info.h"
#include "platform/text.h"

DoorStateRecord DoorState;

std::string FullAllowedKeys() {
  std::string keys;
  for (int c = 32; c <= 254; ++c) keys += static_cast<char>(c);
  return keys;
}

std::string KernelEnvironment() { return CutTo("Linux v" + plat::KernelRelease(), 15); }

void ResetDoorState() { DoorState = DoorStateRecord{}; }
