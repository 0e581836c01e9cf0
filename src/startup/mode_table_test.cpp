#include "startup/mode_table.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

// What the start-up does for a word that has no row of its own: the rows' own
// columns are the table itself, so only the look-up rules are checked here (the
// columns' effects are checked where they act, in connection_setup_test and
// run_program_test).
struct WordCase {
  std::string_view Word;
  bool OpensNewsFiles;
};

TEST(ModeTable, AWordWithoutARowGetsTheDefaultsAndThePackPrefixRule) {
  const WordCase cases[] = {
      // POSTNEWS posts, but as a word of its own it opens no door.
      {"POSTNEWS", true},
      // Every word beginning with PACK leaves the news files closed.
      {"PACKED", false},
      // PUBLISH leaves them closed for its own word only: PUBLIC opens them as before.
      {"PUBLIC", true},
      {"HELP", true},
      {"read", true},  // upper-cased before
      {"", true},
  };
  for (const WordCase& c : cases) {
    const ModeRow& row = ModeRowFor(c.Word);
    for (const ModeRow& table_row : ModeTable()) EXPECT_NE(&row, &table_row) << c.Word;
    EXPECT_FALSE(OpensDoorConnection(c.Word)) << c.Word;
    EXPECT_EQ(OpensNewsFiles(c.Word), c.OpensNewsFiles) << c.Word;
    EXPECT_TRUE(row.ReadsDropFile) << c.Word;
    EXPECT_TRUE(row.QuickPackAllowed) << c.Word;
    EXPECT_TRUE(row.DrawsStatusLine) << c.Word;
    EXPECT_FALSE(row.LocalOnly) << c.Word;
    EXPECT_FALSE(row.LocalWithoutN) << c.Word;
    EXPECT_EQ(row.HelpScreen, nullptr) << c.Word;
    EXPECT_EQ(row.Run, nullptr) << c.Word;
  }
  // The other side of both rules: the exact word opens the door, PACK itself closes the files.
  EXPECT_TRUE(OpensDoorConnection("POST"));
  EXPECT_FALSE(OpensNewsFiles("PACK"));
  EXPECT_FALSE(OpensNewsFiles("PUBLISH"));
}

TEST(ModeTable, EachWordHasOneRow) {
  for (const ModeRow& row : ModeTable()) {
    EXPECT_EQ(&ModeRowFor(row.Word), &row) << row.Word;
    EXPECT_FALSE(row.Word.empty());
  }
}

// /I applies to READ and every word that begins with its four characters, and
// to OUTPUT exactly; to nothing else.
TEST(ModeTable, TheIgnoreDatesSwitchAppliesByTheReadAndOutputRows) {
  const std::pair<std::string_view, bool> cases[] = {
      {"READ", true},   {"READX", true},    {"READING", true}, {"REA", false},
      {"OUTPUT", true}, {"OUTPUTS", false}, {"OUTP", false},   {"VIEW", false},
      {"POST", false},  {"PACK", false},    {"", false},
  };
  for (const auto& [word, takes] : cases) EXPECT_EQ(TakesIgnoreDates(word), takes) << word;
}

}  // namespace
