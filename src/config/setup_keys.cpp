#include "config/setup_keys.h"

#include "terminal/active_side.h"

int ReadSetupKey() { return static_cast<unsigned char>(ActiveReadKey()); }

int ReadSetupPlainKey() {
  for (;;) {
    const int key = ReadSetupKey();
    if (key != 0) return key;
    ReadSetupKey();  // the scan code of an extended key
  }
}
