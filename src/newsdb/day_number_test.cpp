#include "newsdb/day_number.h"

#include <gtest/gtest.h>

namespace {

TEST(DayNumber, Table) {
  struct Case {
    const char* date;
    int32_t expected;
  };
  const Case cases[] = {
      {"01/01/96", 1 + 31 + 35040},    // 35072
      {"12/31/95", 31 + 372 + 34675},  // 35078: later in the calendar, larger here
      {"01/08/96", 35079},
      {"01/09/96", 35080},
      {"01/01/80", 1 + 31 + 29200},
      {"01/01/00", 32},  // the year 00 is below every year 01..99
      {"12/31/99", 31 + 372 + 36135},
      {"ab/01/96", 1 + 35040},  // a damaged piece counts 0
      {"01/xx/96", 31 + 35040},
      {"01/01/9", 32 + 365 * 9},  // a short year is read as it stands
      {"", 0},
      {"07", 7 * 31},
  };
  for (const Case& c : cases) EXPECT_EQ(DayNumber(c.date), c.expected) << c.date;
}

TEST(DayNumber, TheTurnOfTheYearIsNotTheCalendarOrder) {
  EXPECT_LT(DayNumber("01/01/96"), DayNumber("12/31/95"));
  EXPECT_LT(DayNumber("01/01/00"), DayNumber("01/01/01"));
}

}  // namespace
