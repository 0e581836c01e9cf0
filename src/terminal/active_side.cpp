/*
 * Chooses at each call between the door kit and the local console by DoorState.Active; only key
 * reading makes no choice here, since KitReadKey serves both.
 */
#include "terminal/active_side.h"

#include "platform/console.h"
#include "terminal/doorkit/doorkit.h"

namespace {

bool KitOpenNow() { return DoorState.Active == 1; }

}  // namespace

char ActiveReadKey() { return KitReadKey(); }

std::string ActiveReadLine(uint8_t max_length, bool upper_case, bool echo) {
  const LineEcho where = !echo ? LineEcho::None : KitOpenNow() ? LineEcho::Kit : LineEcho::Local;
  return ReadTypedLine(max_length, upper_case, where);
}

void ActiveClearScreen() {
  if (KitOpenNow()) {
    KitClearScreen();
    return;
  }
  plat::ConsoleClearScreen();
}
