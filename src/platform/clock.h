// Time: the one delay routine every wait goes through, and the clocks.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Flushes the caller's line and the console, then waits milliseconds times
// DelayScale(). A hang-up or termination signal ends the wait early.
void Delay(int milliseconds);
// Test aid: the environment variable BELLCAST_DELAY_SCALE (a decimal number,
// default 1) scales every wait; 0 means no waiting at all. Tests set it so that
// reading pauses and ;DELAY lines take no real time.
double DelayScale();
int64_t MonotonicMs();  // a clock that never goes back, for time-left and inactivity
// Today's date as "mm/dd/yy" and the time as "hh:mm" / "hh:mm:ss", from the
// local wall clock (time() and localtime, so a faked clock is honoured).
std::string TodayMmDdYy();
std::string NowHhMm();
std::string NowHhMmSs();

}  // namespace plat
