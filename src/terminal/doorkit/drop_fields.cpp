/*
 * Turns the text of single drop-file lines into numbers, dates, seconds left and a speed.
 * DropNumber is the base: the time and speed readers run it first and then apply their own ranges,
 * while dates go through TwoDigits and are rebuilt by TwoDigitText. Text that does not fit gives
 * nullopt instead of a partial value, except that DropSpeedLine answers with a fallback speed
 * marked as not readable.
 */
#include "terminal/doorkit/drop_fields.h"

#include <algorithm>

namespace {

constexpr int64_t kSaturate = 999'999'999'999;
constexpr int64_t kMinutesCap = 32767;
constexpr int64_t kSecondsFieldCap = 32767;  // boards that write seconds in 16 bits stop here

std::optional<int> TwoDigits(std::string_view part) {
  if (part.empty() || part.size() > 2) return std::nullopt;
  int value = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Correct only for 0 to 99, which is the range TwoDigits can return.
std::string TwoDigitText(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

std::optional<int64_t> DropNumber(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Clamping after each digit keeps value * 10 + 9 below 10^13, so a line of any length cannot
    // overflow int64_t.
    value = std::min(kSaturate, value * 10 + (c - '0'));
  }
  return negative ? -value : value;
}

std::optional<std::string> DropDate(std::string_view text) {
  const std::size_t first = text.find_first_of("/-");
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find_first_of("/-", first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto month = TwoDigits(text.substr(0, first));
  const auto day = TwoDigits(text.substr(first + 1, second - first - 1));
  std::string_view year = text.substr(second + 1);
  // "1/5/2024" loses its century here and comes out as "01/05/24". The size check that follows is
  // needed because TwoDigits alone would accept a one-digit year.
  if (year.size() == 4) year.remove_prefix(2);
  const auto yy = year.size() == 2 ? TwoDigits(year) : std::nullopt;
  if (!month || !day || !yy || *month < 1 || *month > 12 || *day < 1 || *day > 31)
    return std::nullopt;
  return TwoDigitText(*month) + "/" + TwoDigitText(*day) + "/" + TwoDigitText(*yy);
}

std::optional<int32_t> DropSecondsLeft(std::string_view seconds_line,
                                       std::string_view minutes_line) {
  const std::optional<int64_t> seconds = DropNumber(seconds_line);
  const std::optional<int64_t> minutes = DropNumber(minutes_line);
  // Reads *minutes unchecked, so call it only when have_minutes holds.
  auto from_minutes = [&] { return static_cast<int32_t>(std::min(*minutes, kMinutesCap) * 60); };
  auto capped = [](int64_t s) {
    return static_cast<int32_t>(std::min<int64_t>(s, kDropMaxSeconds));
  };
  const bool have_seconds = seconds && *seconds > 0;
  const bool have_minutes = minutes && *minutes > 0;
  if (have_seconds) {
    // With 32767 seconds and 600 minutes the result is 36000; with 500 minutes (30000 seconds) the
    // seconds line stands.
    if (*seconds >= kSecondsFieldCap && have_minutes && *minutes * 60 > *seconds)
      return from_minutes();
    return capped(*seconds);
  }
  if (have_minutes) return from_minutes();
  // Neither value is positive here, so a negative on one line beats a 0 on the other: "0" with
  // "-1" gives the maximum.
  if ((seconds && *seconds < 0) || (minutes && *minutes < 0)) return kDropMaxSeconds;
  if (seconds || minutes) return 0;
  return std::nullopt;
}

DropSpeed DropSpeedLine(std::string_view text) {
  const std::optional<int64_t> value = DropNumber(text);
  // Must not fall back to 0, which would make a caller with a missing line look like a local
  // session.
  if (!value || *value < 0) return {kUnknownRemoteSpeed, false};
  return {static_cast<int32_t>(std::min<int64_t>(*value, INT32_MAX)), true};
}
