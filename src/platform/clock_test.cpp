#include "platform/clock.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using namespace plat;

// The monotonic clock read without a system call is the kernel's own: it
// agrees with the clock the kernel gives through the system call, read just
// before and after it.
TEST(Clock, MonotonicMsIsTheKernelsMonotonicClock) {
  const auto kernel_ms = [] {
    timespec ts{};
    syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  };
  for (int i = 0; i < 3; ++i) {
    const int64_t before = kernel_ms();
    const int64_t ours = MonotonicMs();
    const int64_t after = kernel_ms();
    EXPECT_LE(before, ours);
    EXPECT_LE(ours, after);
  }
}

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

// The local clock formatted by the C library, for comparison.
std::string LocalTime(const char* format) {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[32];
  strftime(text, sizeof text, format, &local);
  return text;
}

// "d" in the shape stands for a digit; every other character for itself.
bool HasShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

TEST(Clock, DatesAndTimesHaveTheirFixedForms) {
  // Read twice around the library's own reading, so a turn of the minute or
  // the day between the two cannot fail the test.
  const std::string date = TodayMmDdYy(), time_of_day = NowHhMm();
  const std::string want_date = LocalTime("%m/%d/%y"), want_time = LocalTime("%H:%M");
  EXPECT_TRUE(date == want_date || TodayMmDdYy() == want_date) << date << " vs " << want_date;
  EXPECT_TRUE(time_of_day == want_time || NowHhMm() == want_time) << time_of_day;
  EXPECT_TRUE(HasShape(NowHhMmSs(), "dd:dd:dd")) << NowHhMmSs();
}

}  // namespace
