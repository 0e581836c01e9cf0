// Time: the delay routine every wait goes through (and the one poll round,
// Nap), and the clocks.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Flushes the caller's line and the console, then waits milliseconds times
// DelayScale(). A hang-up or termination signal ends the wait early.
// Between slices of at most 100 ms it calls the wait watch (SetWaitWatch), which
// may end the run: a hang-up or the end of the caller's time is seen at once.
void Delay(int milliseconds);
// The routine every Delay calls between its slices (and once for a delay of no
// time); the door kit installs its carrier and time watch here. nullptr: none.
void SetWaitWatch(void (*watch)());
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
// Seconds since 1970 from the wall clock (time(), so a faked clock is honoured).
int64_t WallClockSeconds();
// A moment in the local time zone, as the screens show it.
struct LocalDateTime {
  int Year = 0;  // four digits
  int Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
LocalDateTime LocalDateTimeOf(int64_t seconds_since_1970);
// Sleeps milliseconds without flushing, watching or scaling: one round of a
// poll loop that looks for what it waits for between its rounds (the door
// kit's key wait without a caller's line). Every other wait is a Delay.
void Nap(int milliseconds);

}  // namespace plat
