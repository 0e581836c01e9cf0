/*
 * Checks the colour scanners at two levels: on single strings, for counting codes and finding the
 * last one, and on the slots of the global EditBuffer, scanned in both directions.
 */
#include "editor/colour_tracking.h"

#include <gtest/gtest.h>

#include "editor/edit_buffer.h"
#include "startup/run_program.h"

namespace {

TEST(ColourTracking, CodesAsTheCursorColumnCountsThem) {
  // "a|1xb" counts because the character after "|1" may be anything, but text follows it; "|25" is
  // out of range and "|1" is too short.
  struct Case {
    const char* Text;
    int Codes;
    bool EndsWithCode;
  } cases[] = {
      {"plain", 0, false}, {"|14", 1, true},  {"a|1xb", 1, false},  {"|2x", 1, true},
      {"|24", 1, true},    {"|25", 0, false}, {"|3 ", 0, false},    {"|14|07", 2, true},
      {"|1", 0, false},    {"ab|", 0, false}, {"|14abc", 1, false}, {"||14", 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountColumnCodes(c.Text), c.Codes) << c.Text;
    EXPECT_EQ(EndsWithColumnCode(c.Text), c.EndsWithCode) << c.Text;
  }
}

TEST(ColourTracking, LastCodesSkipZeroAndValuesOutOfRange) {
  // "|00" is passed over, so the earlier 14 stands.
  EXPECT_EQ(LastForeground("|14a|00b"), 14);
  EXPECT_EQ(LastForeground("|16|17"), 0);
  EXPECT_EQ(LastBackground("|17x|24|19"), 19);
  EXPECT_EQ(LastBackground("|25"), 0);
}

TEST(ColourTracking, ScansForwardAndBackOverTheSlots) {
  // EditBuffer is shared by the whole program, so leftovers of another test must go first.
  ResetProgramState();
  EditBuffer.Lines[0] = "|03|16";
  EditBuffer.Lines[1] = "|12red|17";
  EditBuffer.Lines[2] = "plain";
  EditBuffer.Lines[3] = "|10green";
  ScanColoursForward(2);
  EXPECT_EQ(EditBuffer.ForeColor, 12);
  EXPECT_EQ(EditBuffer.BackColor, 17);
  // Slot 3 adds only a foreground code.
  ScanColoursForward(3);
  EXPECT_EQ(EditBuffer.ForeColor, 10);
  // A wrong value is planted so that the backward scan has to replace it.
  EditBuffer.ForeColor = 1;
  ScanColoursBack(2);
  EXPECT_EQ(EditBuffer.ForeColor, 12);
  EXPECT_EQ(EditBuffer.BackColor, 17);
  ScanColoursBack(0);
  EXPECT_EQ(EditBuffer.ForeColor, 3);
  EXPECT_EQ(EditBuffer.BackColor, 16);
  ScanColoursBack(5000);  // beyond the buffer: scanned from its last slot
  EXPECT_EQ(EditBuffer.ForeColor, 10);
}

}  // namespace
