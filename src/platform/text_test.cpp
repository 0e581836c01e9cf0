/*
 * Runs the text helpers over tables of input and expected output, printing the input when a row
 * fails. The tables dwell on the limits of the pipe codes: which are removed, which count as
 * foreground or background, and where removal and visible width differ. The colour lookups are
 * checked against each other, so the one-pass form has to agree with the separate ones.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
  std::string text;
  int32_t value;
};

// Leading spaces and one plus sign are accepted; a minus sign, a trailing space or any other
// character makes the result 0. 2147483647 is the largest value kept, and one more gives 0 instead
// of wrapping.
TEST(TextToNumber, Table) {
  const NumberCase cases[] = {
      {"42", 42},        {" 7", 7},          {"7 ", 0},  {"-5", 0}, {"", 0},
      {"0012", 12},      {"12a", 0},         {"   ", 0}, {"1A", 0}, {"2147483647", 2147483647},
      {"2147483648", 0}, {"99999999999", 0}, {"+5", 5},  {"0", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(NumberToText, Table) {
  EXPECT_EQ(NumberToText(0), "0");
  EXPECT_EQ(NumberToText(1234), "1234");
  EXPECT_EQ(NumberToText(-17), "-17");
  EXPECT_EQ(NumberToText(INT32_MIN), "-2147483648");
}

struct TextCase {
  std::string in;
  std::string out;
};

// A comma needs a digit on its left, so -123 stays whole while -1234 becomes -1,234.
TEST(GroupThousands, Table) {
  const TextCase cases[] = {{"1234", "1,234"},   {"1234567", "1,234,567"}, {"123", "123"},
                            {"100", "100"},      {"1000000", "1,000,000"}, {"", ""},
                            {"12345", "12,345"}, {"-123", "-123"},         {"-1234", "-1,234"}};
  for (const auto& c : cases) EXPECT_EQ(GroupThousands(c.in), c.out) << c.in;
}

// Only a space, a hyphen or the start of the text begins a word; an apostrophe or a digit does
// not, hence O'neil and 1st.
TEST(ProperCase, Table) {
  const TextCase cases[] = {
      {"JOHN SMITH-JONES", "John Smith-Jones"}, {"o'neil", "O'neil"},      {"", ""}, {"a", "A"},
      {"mIXED cASE  two", "Mixed Case  Two"},   {"1ST place", "1st Place"}};
  for (const auto& c : cases) EXPECT_EQ(ProperCase(c.in), c.out) << c.in;
}

// After |2 the next character may be worth at most 4, so |24 goes and |25 stays. A letter there is
// worth 0, which is why |2A is removed too. |CL counts only at the very start and in capitals.
TEST(StripColorCodes, Table) {
  const TextCase cases[] = {{"|CL|15Hello", "Hello"},
                            {"|15|16|07X", "X"},
                            {"|24a", "a"},
                            {"|25a", "|25a"},
                            {"|2Ab", "b"},
                            {"|3x", "|3x"},
                            {"|ab", "|ab"},
                            {"end|", "end|"},
                            {"end|1", "end|1"},
                            {"|1A", ""},
                            {"x|CLy", "x|CLy"},
                            {"|cl", "|cl"},
                            {"a|09b|23c|29d", "abc|29d"}};
  for (const auto& c : cases) EXPECT_EQ(StripColorCodes(c.in), c.out) << c.in;
}

TEST(StripSchemeCodes, Table) {
  const TextCase cases[] = {
      {"^1^2Board", "Board"}, {"a^", "a^"}, {"^x", "^x"}, {"x^9y", "xy"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(StripSchemeCodes(c.in), c.out) << c.in;
}

// fg and bg hold the two characters after the bar exactly as written; empty means no such code was
// found.
struct LastCase {
  std::string in;
  std::string fg;
  std::string bg;
};

// Values 1 to 15 are foreground and above 15 background, so |00 is neither. Just two characters
// are read: |+17 gives +1, a foreground of 1, and the 7 is plain text.
TEST(LastColourCodes, Table) {
  const LastCase cases[] = {{"|15Hello |07there", "07", ""},
                            {"|17|14x|20", "14", "20"},
                            {"plain", "", ""},
                            {"|00black", "", ""},
                            {"|16|23", "", "23"},
                            {"|1", "", ""},
                            {"|09a|1Ab", "09", ""},
                            {"|CL|31", "", "31"},
                            {"a|+5b| 9c", " 9", ""},
                            {"|+17x|19", "+1", "19"}};
  // The value forms give TextToNumber of the code, -1 when there is none.
  const auto value = [](const std::string& code) { return code.empty() ? -1 : TextToNumber(code); };
  for (const auto& c : cases) {
    EXPECT_EQ(LastForegroundCode(c.in), c.fg) << c.in;
    EXPECT_EQ(LastBackgroundCode(c.in), c.bg) << c.in;
    EXPECT_EQ(LastForegroundValue(c.in), value(c.fg)) << c.in;
    EXPECT_EQ(LastBackgroundValue(c.in), value(c.bg)) << c.in;
    // Starting from 0 shows that the function itself writes the -1 for a missing colour.
    int32_t fg = 0, bg = 0;
    LastColourValues(c.in, fg, bg);
    EXPECT_EQ(fg, value(c.fg)) << c.in;
    EXPECT_EQ(bg, value(c.bg)) << c.in;
  }
}

// The limit after |2 is 3 here, not 4: |24a is 4 wide although StripColorCodes would leave only
// the a.
TEST(VisibleWidth, Table) {
  const std::pair<std::string, int> cases[] = {
      {"|CL|15Hello", 5}, {"|24a", 4}, {"|29a", 4}, {"|23a", 1},
      {"|2Xa", 1},        {"|3a", 3},  {"", 0},     {"|", 1}};
  for (const auto& [text, width] : cases) EXPECT_EQ(VisibleWidth(text), width) << text;
}

TEST(TextHelpers, UpperCutFormat) {
  EXPECT_EQ(UpperCase("abc-Z\x82"), "ABC-Z\x82");
  EXPECT_EQ(CutTo("abcdef", 3), "abc");
  EXPECT_EQ(CutTo("ab", 3), "ab");
  EXPECT_EQ(Format("%s=%03d", "n", 7), "n=007");
  // Format is not held to the 255 characters that some other helpers cut to.
  EXPECT_EQ(Format("%s", std::string(300, 'x').c_str()).size(), 300u);
}

}  // namespace

TEST(TextRepeat, RulesAndRepeatsAreMadeOfWholeCopies) {
  EXPECT_EQ(Repeat("ab", 3), "ababab");
  EXPECT_EQ(Repeat("ab", 0), "");
  EXPECT_EQ(RuleLine(3), "|08\xC4\xC4\xC4");
  EXPECT_EQ(RuleLine(0), "|08");
  // 79 one-byte CP437 characters plus the three bytes of |08.
  EXPECT_EQ(RuleLine(79).size(), 82u);
}
