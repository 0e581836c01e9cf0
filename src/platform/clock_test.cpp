#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

namespace {

using namespace plat;

TEST(Clock, DelayScaleComesFromTheEnvironment) {
  struct Case {
    const char* value;
    double scale;
  } cases[] = {{nullptr, 1.0}, {"0", 0.0}, {"0.5", 0.5}, {"2", 2.0}, {"junk", 1.0}, {"-1", 1.0}};
  for (const auto& c : cases) {
    if (c.value) {
      setenv("BELLCAST_DELAY_SCALE", c.value, 1);
    } else {
      unsetenv("BELLCAST_DELAY_SCALE");
    }
    EXPECT_DOUBLE_EQ(DelayScale(), c.scale) << (c.value ? c.value : "unset");
  }
  unsetenv("BELLCAST_DELAY_SCALE");
}

TEST(Clock, AZeroScaleMeansNoWaiting) {
  setenv("BELLCAST_DELAY_SCALE", "0", 1);
  const int64_t start = MonotonicMs();
  Delay(60000);
  EXPECT_LT(MonotonicMs() - start, 30000);  // would be a minute if the scale were ignored
  unsetenv("BELLCAST_DELAY_SCALE");
}

TEST(Clock, DatesAndTimesHaveTheirFixedForms) {
  EXPECT_TRUE(
      std::regex_match(TodayMmDdYy(), std::regex(R"((0[1-9]|1[0-2])/[0-3][0-9]/[0-9]{2})")));
  EXPECT_TRUE(std::regex_match(NowHhMm(), std::regex(R"([0-2][0-9]:[0-5][0-9])")));
  EXPECT_TRUE(std::regex_match(NowHhMmSs(), std::regex(R"([0-2][0-9]:[0-5][0-9]:[0-6][0-9])")));
}

}  // namespace
