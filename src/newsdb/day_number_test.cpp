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
      {"01/01/00", 32 + 36500},  // years 00..79 are 2000..2079
      {"12/23/26", 23 + 372 + 365 * 126},
      {"01/01/79", 32 + 365 * 179},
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
  EXPECT_LT(DayNumber("01/01/27"), DayNumber("12/31/26"));
}

TEST(DayNumber, ThisCenturyComesAfterTheLastOne) {
  // A first call (01/01/80) makes today's items new, and 1999 is before 2000.
  EXPECT_GT(DayNumber("12/23/26"), DayNumber("01/01/80"));
  EXPECT_GT(DayNumber("02/01/00"), DayNumber("12/31/99"));
  EXPECT_LT(DayNumber("01/01/00"), DayNumber("01/01/01"));
}

}  // namespace
