/*
 * Holds the one DoorState record, builds two of its start values and resets it by assigning a
 * fresh record.
 */
#include "terminal/doorkit/door_state.h"

#include "platform/system_info.h"
#include "terminal/text.h"

DoorStateRecord DoorState;

std::string PrintableKeys() {
  std::string keys;
  for (char c = ' '; c <= '~'; ++c) keys += c;
  return keys;
}

std::string KernelEnvironment() { return CutTo("Linux v" + plat::KernelRelease(), 15); }

void ResetDoorState() { DoorState = DoorStateRecord{}; }
