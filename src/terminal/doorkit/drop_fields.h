// Readers for single fields of a drop file, as boards really write them: signed
// numbers of any length, dates with two- or four-digit years, the time left in
// seconds or in minutes, the speed line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The most time a drop file can give: 32767 minutes (the largest value of a
// board's 16-bit minutes field), in seconds.
inline constexpr int32_t kDropMaxSeconds = 32767 * 60;
// The speed shown for a remote caller whose speed line cannot be read: the
// lowest a modem ever had, so that an access condition on speed never opens on
// a guess.
inline constexpr int32_t kUnknownRemoteSpeed = 300;

// A whole decimal number with an optional leading '-'; values beyond 12 digits
// saturate. Nothing for an empty text or one with any other character.
std::optional<int64_t> DropNumber(std::string_view text);
// A date m/d/y or mm/dd/yyyy ('/' or '-' between the parts) as "mm/dd/yy";
// nothing when it is not a date.
std::optional<std::string> DropDate(std::string_view text);
// The seconds left from the seconds line and the minutes line (either may be
// empty or missing): a positive seconds value wins, unless it is at the 32767
// cap some boards apply and the minutes say more; then the minutes, a negative
// value means "no limit" (the maximum), a 0 means none left. Everything is
// capped at kDropMaxSeconds. Nothing when neither line holds a number.
std::optional<int32_t> DropSecondsLeft(std::string_view seconds_line,
                                       std::string_view minutes_line);

struct DropSpeed {
  int32_t Baud = 0;
  bool Readable = false;  // false: the line was missing, empty or not a number
};
// The speed line: a number read as it is (capped to 32 bits); 0 alone means a
// local session; anything unreadable is a remote caller at kUnknownRemoteSpeed.
DropSpeed DropSpeedLine(std::string_view text);
