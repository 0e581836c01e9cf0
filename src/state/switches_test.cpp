#include "state/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/run_state.h"

namespace {

struct SwitchCase {
  std::vector<std::string> arguments;
  std::string letter;
  uint16_t position;
  std::string value;
};

class SwitchTable : public ::testing::TestWithParam<SwitchCase> {
 protected:
  void SetUp() override { ResetRunState(); }
  void TearDown() override { ResetRunState(); }
};

TEST_P(SwitchTable, FindsPositionPresenceAndValue) {
  const SwitchCase& c = GetParam();
  CommandLine = c.arguments;
  EXPECT_EQ(FindSwitch(c.letter), c.position);
  EXPECT_EQ(SwitchPresent(c.letter), c.position != 0);
  EXPECT_EQ(SwitchValue(c.letter), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTable,
    ::testing::Values(
        // The later of two equal switches wins.
        SwitchCase{{"READ", "/L:ONE", "/L:TWO"}, "L", 3, "TWO"},
        // -n, /n, -N and /N are the same switch, asked with either case.
        SwitchCase{{"READ", "-n"}, "N", 2, ""}, SwitchCase{{"READ", "/n"}, "N", 2, ""},
        SwitchCase{{"READ", "-N"}, "N", 2, ""}, SwitchCase{{"READ", "/N"}, "n", 2, ""},
        // Three characters are removed whatever the third one is.
        SwitchCase{{"READ", "/#:12"}, "#", 2, "12"}, SwitchCase{{"READ", "/#12"}, "#", 2, "2"},
        SwitchCase{{"READ", "/Pdoors"}, "P", 2, "OORS"}, SwitchCase{{"READ", "/P"}, "P", 2, ""},
        // Values are upper-cased.
        SwitchCase{{"READ", "/P:c:\\rg"}, "P", 2, "C:\\RG"},
        // Absent switches, short arguments, words that are no switches.
        SwitchCase{{"READ", "/N"}, "L", 0, ""}, SwitchCase{{"READ", "/"}, "N", 0, ""},
        SwitchCase{{"READ", "-"}, "-", 0, ""}, SwitchCase{{"READ", "N:1"}, "N", 0, ""},
        SwitchCase{{}, "N", 0, ""},
        // The mode word takes part in the scan.
        SwitchCase{{"/N", "READ"}, "N", 1, ""},
        // A letter of more than one character, or none, never matches.
        SwitchCase{{"READ", "/NN"}, "NN", 0, ""}, SwitchCase{{"READ", "/N"}, "", 0, ""},
        // Any character may be a letter, and the later of mixed spellings wins.
        SwitchCase{{"READ", "-z", "/Z:x"}, "z", 3, "X"}));

struct QuotedCase {
  std::vector<std::string> arguments;
  std::string letter;
  std::string value;
};

class QuotedTable : public ::testing::TestWithParam<QuotedCase> {
 protected:
  void SetUp() override { ResetRunState(); }
  void TearDown() override { ResetRunState(); }
};

TEST_P(QuotedTable, JoinsTheQuotedWords) {
  const QuotedCase& c = GetParam();
  CommandLine = c.arguments;
  EXPECT_EQ(QuotedSwitchValue(c.letter), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Quoted, QuotedTable,
    ::testing::Values(
        QuotedCase{
            {"POST", "/T:\"New", "Board", "Rules", "Today\"", "/N"}, "T", "New Board Rules Today"},
        QuotedCase{{"ADD", "news.txt", "/T:\"Hello\""}, "T", "Hello"},
        // Without quotes the value runs to the last argument.
        QuotedCase{{"POST", "/T:Hello", "/N", "/#:1"}, "T", "ello /N /#:"},
        QuotedCase{{"ADD", "x", "/F:\"Mr.", "Sysop\"", "/T:\"A b\""}, "F", "Mr. Sysop"},
        QuotedCase{{"ADD", "x", "/F:\"Mr.", "Sysop\"", "/T:\"A b\""}, "T", "A b"},
        // Case is kept; the letter is found without regard to case.
        QuotedCase{{"ADD", "x", "-t:\"MiXed\""}, "T", "MiXed"},
        // Too short to hold a value, or absent.
        QuotedCase{{"POST", "/T"}, "T", ""}, QuotedCase{{"POST", "/T:a"}, "T", ""},
        QuotedCase{{"POST", "/T:\"\""}, "T", ""}, QuotedCase{{"POST"}, "T", ""}));

TEST(QuotedSwitchValue, StaysWithinTheTextLimit) {
  ResetRunState();
  CommandLine = {"POST", "/T:\"" + std::string(300, 'a') + "\""};
  EXPECT_EQ(QuotedSwitchValue("T"), std::string(249, 'a'));
  ResetRunState();
}

TEST(SwitchValue, StaysWithinTheTextLimit) {
  ResetRunState();
  CommandLine = {"READ", "/L:" + std::string(400, 'b')};
  EXPECT_EQ(SwitchValue("L"), std::string(252, 'B'));
  ResetRunState();
}

}  // namespace
