#include "startup/mode_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The order in which the modes are tested, and what each needs.
struct ModeRule {
  std::string_view Word;
  uint8_t Compared;
  bool OpensDoor;
  bool NeedsKit;
  bool NeedsArgument;
};

constexpr std::array<ModeRule, 8> kRules = {{
    {"VIEW", 0, true, true, false},
    {"ADD", 0, false, false, true},
    {"SETUP", 0, false, false, false},
    {"POST", 4, true, true, false},
    {"EDIT", 0, true, true, false},
    {"PACK", 0, true, true, false},
    {"READ", 0, true, true, false},
    {"OUTPUT", 0, true, false, false},
}};

TEST(ModeTable, RowsFollowTheModeRulesInOrder) {
  std::size_t next_rule = 0;
  for (const ModeRow& row : ModeTable()) {
    auto rule = std::find_if(kRules.begin() + static_cast<std::ptrdiff_t>(next_rule), kRules.end(),
                             [&](const ModeRule& r) { return r.Word == row.Word; });
    ASSERT_NE(rule, kRules.end()) << row.Word << " is unknown or out of order";
    next_rule = static_cast<std::size_t>(rule - kRules.begin()) + 1;
    EXPECT_EQ(row.Compared, rule->Compared) << row.Word;
    EXPECT_EQ(row.OpensDoor, rule->OpensDoor) << row.Word;
    EXPECT_EQ(row.NeedsKit, rule->NeedsKit) << row.Word;
    EXPECT_EQ(row.NeedsArgument, rule->NeedsArgument) << row.Word;
    EXPECT_NE(row.Run, nullptr) << row.Word;
  }
}

TEST(ModeTable, DoorOpensOnlyForTheExactWord) {
  for (const ModeRow& row : ModeTable()) {
    EXPECT_EQ(OpensDoorConnection(row.Word), row.OpensDoor) << row.Word;
    EXPECT_FALSE(OpensDoorConnection(std::string(row.Word) + "NEWS")) << row.Word;
  }
  EXPECT_FALSE(OpensDoorConnection("HELP"));
  EXPECT_FALSE(OpensDoorConnection("read"));  // ModeWord is upper-cased before
  EXPECT_FALSE(OpensDoorConnection(""));
}

}  // namespace
