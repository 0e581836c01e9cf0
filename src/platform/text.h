// Text utilities shared by every part of the program. Texts are CP437 and at
// most 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

int32_t TextToNumber(std::string_view text);
std::string NumberToText(int32_t number);
std::string GroupThousands(std::string_view digits);
std::string ProperCase(std::string_view text);
std::string StripColorCodes(std::string_view text);
std::string StripSchemeCodes(std::string_view text);
std::string LastForegroundCode(std::string_view text);
std::string LastBackgroundCode(std::string_view text);
// The values of those codes (TextToNumber of the two characters), or -1 when there is none.
int32_t LastForegroundValue(std::string_view text);
int32_t LastBackgroundValue(std::string_view text);
// Both values from one pass over the text.
void LastColourValues(std::string_view text, int32_t& foreground, int32_t& background);
std::string UpperCase(std::string_view text);
std::string CutTo(std::string_view text, std::size_t max_length);
// times copies of text.
std::string Repeat(std::string_view text, std::size_t times);
// The rule line of the screens: "|08" and count box-drawing characters (─, CP437 0xC4).
std::string RuleLine(std::size_t count);
// Visible width of a pipe-coded text, as used for centring.
int VisibleWidth(std::string_view text);
// printf-style formatting into a std::string (g++ 12 has no std::format).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
