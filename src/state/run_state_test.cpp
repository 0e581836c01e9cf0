/*
 * Gives run-state globals other values and checks that ResetRunState restores the start values.
 */
#include "state/run_state.h"

#include <gtest/gtest.h>

namespace {

TEST(ResetRunState, PutsTheStartValuesBack) {
  CommandLine = {"READ"};
  ModeWord = "READ";
  ModeArgument = "X";
  IgnoreDates = 1;
  DropFilePath = "C:\\";
  ViewFlag = 1;
  EditFlag = 1;
  HeaderFileName = "OTHER.ASC";
  ResetRunState();
  EXPECT_TRUE(CommandLine.empty());
  EXPECT_EQ(ModeWord, "");
  EXPECT_EQ(ModeArgument, "");
  EXPECT_EQ(IgnoreDates, 0);
  EXPECT_EQ(DropFilePath, "");
  EXPECT_EQ(ViewFlag, 0);
  EXPECT_EQ(EditFlag, 0);
  EXPECT_EQ(HeaderFileName, "HEADER.ASC");
  // This name and the next were not changed above, so the reset has to yield the defaults here
  // too.
  EXPECT_EQ(IndexFileName, "BELLCAST.IDX");
  EXPECT_EQ(TextFileName, "BELLCAST.DAT");
}

}  // namespace
