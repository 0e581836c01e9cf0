// Day numbers: "mm/dd/yy" as dd + 31 * mm + 365 * yy, each piece read as a
// decimal number (a piece that is not a whole non-negative number counts 0).
// Near the turn of a year the order is not the calendar's: 12/31/95 gives
// 35078, 01/01/96 gives 35072. Kept as it is, since every date rule of the
// program compares exactly these numbers.
// Two-digit years 00 to 79 stand for 2000 to 2079 (yy + 100): without that, an
// item posted this century would be older than a caller's first-call date
// 01/01/80 and than every date of the 1990s.
#pragma once

#include <cstdint>
#include <string_view>

int32_t DayNumber(std::string_view mmddyy);
