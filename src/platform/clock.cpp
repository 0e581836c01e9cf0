#include "platform/clock.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/wait.h"

namespace plat {

namespace {
constexpr int64_t kWatchSliceMs = 100;
void (*wait_watch)() = nullptr;
}  // namespace

void SetWaitWatch(void (*watch)()) { wait_watch = watch; }

void Delay(int milliseconds) {
  LineFlush();
  ConsoleFlush();
  LineLookAgain();  // after a wait, a key that came meanwhile is seen at the next ask
  if (wait_watch != nullptr) wait_watch();
  const double scaled = milliseconds * DelayScale();
  if (scaled < 1) return;
  const int64_t total = static_cast<int64_t>(scaled > 9e15 ? 9e15 : scaled);
  const int64_t start = MonotonicMs();
  for (;;) {
    const int64_t left = total - (MonotonicMs() - start);
    if (left <= 0) return;
    // Slices, with the watch between them: a hang-up or the end of the caller's
    // time ends the run at once. A signal cuts the wait short; the watch (or,
    // without one, the next read) reports it.
    const int slice = static_cast<int>(left < kWatchSliceMs ? left : kWatchSliceMs);
    const bool signalled = WaitReadable(-1, slice) == WaitResult::Signal;
    if (wait_watch != nullptr) wait_watch();
    if (signalled) return;
  }
}

double DelayScale() {
  const char* text = std::getenv("BELLCAST_DELAY_SCALE");
  if (text == nullptr || *text == '\0') return 1.0;
  char* end = nullptr;
  const double scale = std::strtod(text, &end);
  if (end == text || scale < 0) return 1.0;
  return scale;
}

namespace {
using KernelClockFn = int (*)(clockid_t, timespec*);

// The kernel's own clock routine in the vDSO it maps into every process: no
// system call, and no preloaded library (faketime) stands in front of it, as
// it does before the C library's clock_gettime. nullptr when there is none
// (a kernel or a tool, valgrind for one, that maps no vDSO).
KernelClockFn FindKernelClock() {
  void* vdso = dlopen("linux-vdso.so.1", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  if (vdso == nullptr) return nullptr;
  void* routine = dlsym(vdso, "__vdso_clock_gettime");
  dlclose(vdso);
  return reinterpret_cast<KernelClockFn>(routine);
}
}  // namespace

int64_t MonotonicMs() {
  // Straight from the kernel: a faked wall clock (faketime, which can also stop
  // the C library's monotonic clock) must not stop time-keeping and waits.
  static const KernelClockFn kernel_clock = FindKernelClock();
  timespec ts{};
  if ((kernel_clock == nullptr || kernel_clock(CLOCK_MONOTONIC, &ts) != 0) &&
      syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts) != 0)
    clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {
// The local time now; from time(), so that a faked clock is honoured.
std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

std::string Two(int n) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}
}  // namespace

std::string TodayMmDdYy() {
  const std::tm t = LocalNow();
  return Two(t.tm_mon + 1) + "/" + Two(t.tm_mday) + "/" + Two(t.tm_year % 100);
}

std::string NowHhMm() {
  const std::tm t = LocalNow();
  return Two(t.tm_hour) + ":" + Two(t.tm_min);
}

std::string NowHhMmSs() {
  const std::tm t = LocalNow();
  return Two(t.tm_hour) + ":" + Two(t.tm_min) + ":" + Two(t.tm_sec);
}

int64_t WallClockSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

LocalDateTime LocalDateTimeOf(int64_t seconds_since_1970) {
  const auto when = static_cast<std::time_t>(seconds_since_1970);
  std::tm t{};
  localtime_r(&when, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

void Nap(int milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace plat
