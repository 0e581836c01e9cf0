// Day numbers: "mm/dd/yy" as dd + 31 * mm + 365 * yy, each piece read as a
// decimal number (a piece that is not a whole non-negative number counts 0).
// The order is that of the two-digit years, so near the turn of a year it is not
// the calendar's: 12/31/95 gives 35078, 01/01/96 gives 35072. Kept as it is,
// since every date rule of the program compares exactly these numbers.
#pragma once

#include <cstdint>
#include <string_view>

int32_t DayNumber(std::string_view mmddyy);
