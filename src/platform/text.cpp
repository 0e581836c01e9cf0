#include "platform/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/ascii.h"
#include "platform/cp437.h"

namespace {

constexpr std::size_t kMaxText = 255;

// Length of the colour code at text[i] that StripColorCodes and the width both
// remove: a bar, 0 or 1 and any character; or a bar, 2 and a character whose
// value is at most `max_after_two`. Returns 0 when there is none.
std::size_t StrippedCodeAt(std::string_view text, std::size_t i, int max_after_two) {
  if (text[i] != '|' || i + 2 >= text.size()) return 0;
  const char c1 = text[i + 1];
  if (c1 == '0' || c1 == '1') return 3;
  if (c1 == '2' && TextToNumber(text.substr(i + 2, 1)) <= max_after_two) return 3;
  return 0;
}

std::string RemoveCodes(std::string_view text, int max_after_two) {
  if (text.substr(0, 3) == "|CL") text.remove_prefix(3);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t skip = StrippedCodeAt(text, i, max_after_two);
    if (skip) {
      i += skip;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

int32_t TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '+') ++i;
  if (i >= text.size()) return 0;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return 0;
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(value);
}

std::string NumberToText(int32_t number) { return std::to_string(number); }

std::string GroupThousands(std::string_view digits) {
  // Walk from the right; a comma goes before a complete group of three when a
  // digit precedes it.
  std::string reversed;
  int in_group = 0;
  for (std::size_t i = digits.size(); i > 0; --i) {
    const char c = digits[i - 1];
    if (in_group == 3 && IsDigit(c)) {
      reversed += ',';
      in_group = 0;
    }
    reversed += c;
    in_group = IsDigit(c) ? in_group + 1 : 4;  // past a non-digit no comma goes in
  }
  return CutTo(std::string(reversed.rbegin(), reversed.rend()), kMaxText);
}

std::string ProperCase(std::string_view text) {
  std::string out(CutTo(text, kMaxText));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool starts_word = i == 0 || out[i - 1] == ' ' || out[i - 1] == '-';
    out[i] = starts_word ? Upper(out[i]) : Lower(out[i]);
  }
  return out;
}

std::string StripColorCodes(std::string_view text) { return RemoveCodes(text, 4); }

std::string StripSchemeCodes(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && IsDigit(text[i + 1])) {
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// Where the last bar stands whose two characters' value satisfies `wanted`,
// with that value (looked for from the end, so only the bars after it are
// looked at); npos when there is none.
template <typename Pred>
std::size_t LastCodeAt(std::string_view text, Pred wanted, int32_t& value) {
  if (text.size() < 3) return std::string_view::npos;
  for (std::size_t from = text.size() - 3;;) {
    const void* found = memrchr(text.data(), '|', from + 1);
    if (found == nullptr) break;
    const auto bar = static_cast<std::size_t>(static_cast<const char*>(found) - text.data());
    const std::string_view pair = text.substr(bar + 1, 2);
    const bool digits = IsDigit(pair[0]) && IsDigit(pair[1]);
    value = digits ? (pair[0] - '0') * 10 + (pair[1] - '0') : TextToNumber(pair);
    if (wanted(value)) return bar;
    if (bar == 0) break;
    from = bar - 1;
  }
  return std::string_view::npos;
}

bool IsForeground(int32_t v) { return v >= 1 && v <= 15; }
bool IsBackground(int32_t v) { return v > 15; }

template <typename Pred>
std::string LastCode(std::string_view text, Pred wanted) {
  int32_t value = 0;
  const std::size_t bar = LastCodeAt(text, wanted, value);
  return bar == std::string_view::npos ? std::string() : std::string(text.substr(bar + 1, 2));
}

template <typename Pred>
int32_t LastCodeValue(std::string_view text, Pred wanted) {
  int32_t value = 0;
  return LastCodeAt(text, wanted, value) == std::string_view::npos ? -1 : value;
}

}  // namespace

std::string LastForegroundCode(std::string_view text) { return LastCode(text, IsForeground); }

std::string LastBackgroundCode(std::string_view text) { return LastCode(text, IsBackground); }

int32_t LastForegroundValue(std::string_view text) { return LastCodeValue(text, IsForeground); }

int32_t LastBackgroundValue(std::string_view text) { return LastCodeValue(text, IsBackground); }

void LastColourValues(std::string_view text, int32_t& foreground, int32_t& background) {
  // Every bar up to the third character from the end, left to right, the
  // last one of each kind kept.
  foreground = background = -1;
  if (text.size() < 3) return;
  const char* const data = text.data();
  const std::size_t last = text.size() - 3;  // the last place a bar and two characters fit
  for (std::size_t at = 0; at <= last;) {
    const void* found = std::memchr(data + at, '|', last - at + 1);
    if (found == nullptr) break;
    const auto bar = static_cast<std::size_t>(static_cast<const char*>(found) - data);
    const char a = data[bar + 1], b = data[bar + 2];
    const int32_t value = IsDigit(a) && IsDigit(b) ? (a - '0') * 10 + (b - '0')
                                                   : TextToNumber(text.substr(bar + 1, 2));
    if (IsForeground(value)) foreground = value;
    if (IsBackground(value)) background = value;
    at = bar + 1;
  }
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

std::string CutTo(std::string_view text, std::size_t max_length) {
  return std::string(text.substr(0, max_length));
}

int VisibleWidth(std::string_view text) {
  // As long as RemoveCodes(text, 3) is, counted without building it.
  if (text.substr(0, 3) == "|CL") text.remove_prefix(3);
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t skip = StrippedCodeAt(text, i, 3);
    i += skip ? skip : 1;
    width += skip ? 0 : 1;
  }
  return width;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  if (needed > 0) {
    out.resize(static_cast<std::size_t>(needed));
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  }
  va_end(args);
  return out;
}

std::string Repeat(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::string RuleLine(std::size_t count) { return "|08" + Repeat("─"_cp, count); }
