// Time: the one delay routine every wait goes through, and the clocks.
// BELLCAST_DELAY_SCALE (a test aid) scales all waits; 0 means no waiting.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

void Delay(int milliseconds);      // flushes the caller's line and the console first
double DelayScale();
int64_t MonotonicMs();
// Today's date as "mm/dd/yy" and the time as "hh:mm" (local time).
std::string TodayMmDdYy();
std::string NowHhMm();
std::string NowHhMmSs();

}  // namespace plat
