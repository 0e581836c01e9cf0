#include "startup/mode_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// What the start-up does for a mode word, including words that have no row.
struct WordCase {
  std::string_view Word;
  bool OpensDoor;
  bool ReadsDropFile;
  bool OpensNewsFiles;
  bool QuickPackAllowed;
  bool DrawsStatusLine;
  bool LocalOnly;
  bool LocalWithoutN;
  bool HasHelp;
};

TEST(ModeTable, WhatTheStartUpDoesForEachModeWord) {
  const WordCase cases[] = {
      // Word    door   drop   news   /Z     status local  noN    help
      {"VIEW", true, true, true, true, true, false, false, true},
      {"ADD", false, true, true, true, true, true, false, true},
      {"SETUP", false, true, true, false, true, true, false, true},
      {"POST", true, true, true, true, true, false, false, true},
      {"EDIT", true, true, true, true, true, false, false, true},
      {"PACK", true, false, false, false, false, false, false, true},
      {"READ", true, true, true, true, true, false, false, true},
      {"OUTPUT", true, true, true, true, false, false, true, true},
      // POSTNEWS posts, but as a word of its own it opens no door.
      {"POSTNEWS", false, true, true, true, true, false, false, false},
      // Every word beginning with PACK leaves the news files closed.
      {"PACKED", false, true, false, true, true, false, false, false},
      {"HELP", false, true, true, true, true, false, false, false},
      {"read", false, true, true, true, true, false, false, false},  // upper-cased before
      {"", false, true, true, true, true, false, false, false},
  };
  for (const WordCase& c : cases) {
    const ModeRow& row = ModeRowFor(c.Word);
    EXPECT_EQ(OpensDoorConnection(c.Word), c.OpensDoor) << c.Word;
    EXPECT_EQ(row.ReadsDropFile, c.ReadsDropFile) << c.Word;
    EXPECT_EQ(OpensNewsFiles(c.Word), c.OpensNewsFiles) << c.Word;
    EXPECT_EQ(row.QuickPackAllowed, c.QuickPackAllowed) << c.Word;
    EXPECT_EQ(row.DrawsStatusLine, c.DrawsStatusLine) << c.Word;
    EXPECT_EQ(row.LocalOnly, c.LocalOnly) << c.Word;
    EXPECT_EQ(row.LocalWithoutN, c.LocalWithoutN) << c.Word;
    EXPECT_EQ(row.HelpScreen != nullptr, c.HasHelp) << c.Word;
  }
}

TEST(ModeTable, EachWordHasOneRow) {
  for (const ModeRow& row : ModeTable()) {
    EXPECT_EQ(&ModeRowFor(row.Word), &row) << row.Word;
    EXPECT_FALSE(row.Word.empty());
  }
}

}  // namespace
