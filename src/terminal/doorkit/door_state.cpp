#include "terminal/doorkit/door_state.h"

#include <sys/utsname.h>

#include "terminal/text.h"

DoorStateRecord DoorState;

std::string PrintableKeys() {
  std::string keys;
  for (char c = ' '; c <= '~'; ++c) keys += c;
  return keys;
}

void ResetDoorState() {
  DoorState = DoorStateRecord{};
  utsname names{};
  const std::string release = uname(&names) == 0 ? names.release : "";
  DoorState.Environment = CutTo("Linux v" + release, 15);
  DoorState.AllowedKeys = PrintableKeys();
}
