#include "terminal/doorkit/door_state.h"

#include <sys/utsname.h>

#include "terminal/text.h"

DoorStateRecord DoorState;

std::string PrintableKeys() {
  std::string keys;
  for (char c = ' '; c <= '~'; ++c) keys += c;
  return keys;
}

std::string KernelEnvironment() {
  utsname names{};
  const std::string release = uname(&names) == 0 ? names.release : "";
  return CutTo("Linux v" + release, 15);
}

void ResetDoorState() { DoorState = DoorStateRecord{}; }
