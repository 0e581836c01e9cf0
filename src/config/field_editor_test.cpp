/*
 * Drives the field editor in two ways. The table of cases pushes raw terminal bytes and lets
 * EditSetupField read them to the end, which also covers the decoding of escape sequences. The
 * other field tests mostly call BeginField and FieldEditorKey directly, so they can look at the
 * record, the cells and the cursor between two keys. The console model is global and is reset
 * around each test. The last test checks the cursor shapes without a field.
 */
#include "config/field_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "config/cursor_shape.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"

namespace {

// Keys as a terminal sends them: arrows, Home, End, Ins, Del as escape sequences.
constexpr const char* kLeft = "\x1b[D";
constexpr const char* kRight = "\x1b[C";
constexpr const char* kHome = "\x1b[H";
constexpr const char* kEnd = "\x1b[F";
constexpr const char* kIns = "\x1b[2~";
constexpr const char* kDel = "\x1b[3~";

class FieldEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // Column 3 is the field's first place, so on this row the cursor column is Position + 2, a sum
    // the tests below rely on.
    plat::ConsoleGotoXY(3, 5);  // where SETUP's fields start: after "> "
  }
  void TearDown() override { ResetProgramState(); }

  // The field's cells on row 5 from column 3, trailing blanks removed.
  static std::string Shown(int max_length) {
    // Columns count from 1 and the string from 0, so column 3 is index 2.
    std::string text = plat::ConsoleRowText(5).substr(2, static_cast<std::size_t>(max_length));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

// Result is what the editor returns and Shown what is left on the screen. They are checked apart,
// because a wrong redraw can hide behind a right text.
struct EditCase {
  const char* Name;
  std::string Keys;
  const char* Initial;
  int MaxLength;
  const char* Result;
  const char* Shown;  // the field on the screen at the end; nullptr: not checked
};

// The sequences are joined through std::string, since two character pointers cannot be added. The
// literal with the control characters is split before its b, which would otherwise be read as a
// hex digit of \x02. A single blank is returned as text but shown as "", because Shown trims
// trailing blanks. The unknown sequences must leave the field untouched too: the X after them
// replaces abc and is not added to it.
const EditCase kEditCases[] = {
    {"EnterKeepsTheInitialText", "\r", "abc", 10, "abc", "abc"},
    {"TypingReplacesAnUntouchedText", "xyz\r", "abc", 10, "xyz", "xyz"},
    {"TypingIntoAnEmptyField", "new\r", "", 10, "new", "new"},
    {"BackspaceDeletesBeforeTheCursor", "\b\r", "abc", 10, "ab", "ab"},
    {"BackspaceThenTypingAppends", "\bX\r", "abc", 10, "abX", "abX"},
    {"BackspaceAtTheFirstPlaceDoesNothing", kHome + std::string("\b\r"), "abc", 10, "abc", "abc"},
    {"EscRestoresTheInitialText", "xy\x1b", "abc", 10, "abc", nullptr},
    {"EscAfterDeletingRestores", "\b\b\b\x1b", "abc", 10, "abc", nullptr},
    {"CtrlYEmptiesTheField", kLeft + std::string("\x19\r"), "abc", 10, "", ""},
    {"CtrlXThenTyping", "\x18new\r", "abc", 10, "new", "new"},
    {"HomeThenTypingInserts", kHome + std::string("X\r"), "abc", 10, "Xabc", "Xabc"},
    {"HomeInsThenTypingOverwrites", kHome + std::string(kIns) + "X\r", "abc", 10, "Xbc", "Xbc"},
    {"InsTwiceInsertsAgain", kHome + std::string(kIns) + kIns + "X\r", "abc", 10, "Xabc", "Xabc"},
    {"OverwriteAtTheEndAppends", kIns + std::string("XY\r"), "ab", 10, "abXY", "abXY"},
    {"LeftThenTypingInserts", kLeft + std::string("X\r"), "abc", 10, "abXc", "abXc"},
    {"LeftStopsAtTheFirstPlace", kHome + std::string(kLeft) + "X\r", "abc", 10, "Xabc", "Xabc"},
    {"DelDeletesUnderTheCursor", kLeft + std::string(kLeft) + kDel + "\r", "abc", 10, "ac", "ac"},
    {"DelAtTheEndDoesNothing", kDel + std::string("\r"), "abc", 10, "abc", "abc"},
    {"RightWalksOverTheText", kHome + std::string(kRight) + kRight + "X\r", "abc", 10, "abXc",
     "abXc"},
    {"RightStopsAtTheEnd", kRight + std::string(kRight) + "X\r", "abc", 10, "abcX", "abcX"},
    {"EndGoesPastTheText", kHome + std::string(kEnd) + "X\r", "abc", 10, "abcX", "abcX"},
    {"MaximumLengthStopsTyping", "abcdef\r", "", 3, "abc", "abc"},
    {"UntouchedTextAtTheMaximumIsStillReplaced", "x\r", "abc", 3, "x", "x"},
    {"InsertingIntoAFullFieldIsRefused", kLeft + std::string("X\r"), "abc", 3, "abc", "abc"},
    {"ControlCharactersAreNotTyped",
     "a\x01\x02"
     "b\r",
     "", 10, "ab", "ab"},
    {"Code255IsNotTyped", "a\xff\r", "", 10, "a", "a"},
    {"AnUnknownEscapeSequenceIsNoKey", "\x1b[25~\x1b[1;5P\x1b[200~X\r", "abc", 10, "X", "X"},
    {"ASpaceIsText", " \r", "abc", 10, " ", ""},
};

class FieldEditorCases : public FieldEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEditorCases, KeysGiveTheResult) {
  const EditCase& c = GetParam();
  // The keys are queued before the editor starts. Each case ends in Enter or Esc, without which
  // the queue would run dry and end the program.
  plat::ConsolePushKeyBytes(c.Keys);
  const std::string result = EditSetupField(c.Initial, c.MaxLength);
  EXPECT_EQ(result, c.Result);
  if (c.Shown) {
    EXPECT_EQ(Shown(c.MaxLength), c.Shown);
  }
  // The upper four bits of the attribute hold the background colour.
  EXPECT_EQ(plat::ConsoleAttr() >> 4, 0) << "the background is black again";
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, FieldEditorCases, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FieldEditor, TheFieldIsABarOfFillCharactersInItsColours) {
  FieldEditorRecord f = BeginField("abc", SetupFieldCharacters(), 6, false, 1, 15, '.');
  EXPECT_EQ(plat::ConsoleRowText(5).substr(0, 10), "  abc...  ");
  // The attribute 0x1F is background 1 in the upper half and foreground 15 in the lower. It covers
  // the six places of the bar, columns 3 to 8, and column 9 keeps the normal 7.
  for (int column = 3; column <= 8; ++column) EXPECT_EQ(plat::ConsoleCellAt(column, 5).Attr, 0x1F);
  EXPECT_EQ(plat::ConsoleCellAt(9, 5).Attr, 7);
  // Three characters from column 3 put the cursor in column 6, on the first fill character.
  EXPECT_EQ(plat::ConsoleCursorColumn(), 6);
  EXPECT_EQ(f.Position, 4);
  EXPECT_TRUE(f.Untouched);
  EXPECT_TRUE(f.Insert);
  EXPECT_TRUE(plat::ConsoleInsertState());
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::Underline);
  EXPECT_TRUE(plat::ConsoleCursorVisible());
}

TEST_F(FieldEditor, TheCursorFollowsThePositionAndTheInsertState) {
  FieldEditorRecord f = BeginField("abcd", SetupFieldCharacters(), 10, false, 1, 15, ' ');
  FieldEditorKey(f, 0, 71);  // Home
  EXPECT_EQ(f.Position, 1);
  EXPECT_FALSE(f.Untouched);
  EXPECT_EQ(plat::ConsoleCursorColumn(), 3);
  FieldEditorKey(f, 0, 77);  // Right
  FieldEditorKey(f, 0, 77);
  EXPECT_EQ(plat::ConsoleCursorColumn(), 5);
  FieldEditorKey(f, 0, 82);  // Ins: overwrite, a full block
  EXPECT_FALSE(f.Insert);
  EXPECT_FALSE(plat::ConsoleInsertState());
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::Block);
  // Two steps right from Home give position 3, so the X overwrites the c and the cursor goes on to
  // column 6.
  FieldEditorKey(f, 'X');
  EXPECT_EQ(f.Text, "abXd");
  EXPECT_EQ(plat::ConsoleCursorColumn(), 6);
  FieldEditorKey(f, 0, 83);  // Del: the rest moves left, the cursor stays
  EXPECT_EQ(f.Text, "abX");
  EXPECT_EQ(plat::ConsoleRowText(5).substr(2, 5), "abX  ");
  EXPECT_EQ(plat::ConsoleCursorColumn(), 6);
  EXPECT_TRUE(plat::ConsoleCursorVisible());
  FieldEditorKey(f, 0, 82);  // Ins again: insert, an underline
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::Underline);
  EXPECT_EQ(FieldEditorKey(f, 13), FieldOutcome::Finished);
}

TEST_F(FieldEditor, InsertingInTheMiddleRedrawsTheRest) {
  FieldEditorRecord f = BeginField("held", SetupFieldCharacters(), 8, false, 1, 15, ' ');
  FieldEditorKey(f, 0, 75);  // Left
  FieldEditorKey(f, 0, 75);
  // Two steps left from position 5 give 3. The X goes in before the l, and the cursor ends after
  // it, at position 4.
  FieldEditorKey(f, 'X');
  EXPECT_EQ(plat::ConsoleRowText(5).substr(2, 8), "heXld   ");
  EXPECT_EQ(plat::ConsoleCursorColumn(), 6);
}

TEST_F(FieldEditor, ATextLongerThanTheRowKeepsItsPlaceWhenTheWindowScrolls) {
  // A stored protocol path of 100 characters edited on the window's last row.
  std::string initial;
  for (int i = 0; i < 100; ++i) initial += static_cast<char>('a' + i % 26);
  plat::ConsoleGotoXY(3, 25);
  FieldEditorRecord f = BeginField(initial, SetupFieldCharacters(), 77, false, 1, 15, ' ');
  // Row 25 takes 78 characters from column 3 on, and the other 22 need a new row, which pushes the
  // start of the field up to row 24.
  EXPECT_EQ(plat::ConsoleRowText(24).substr(2, 5), "abcde") << "the window scrolled once";
  FieldEditorKey(f, 0, 71);  // Home
  EXPECT_EQ(plat::ConsoleCursorRow(), 24);
  EXPECT_EQ(plat::ConsoleCursorColumn(), 3);
  FieldEditorKey(f, 0, 83);  // Del: the whole field is drawn again in its place
  EXPECT_EQ(plat::ConsoleRowText(24).substr(0, 8), "  bcdefg");
  // After Del the text starts at initial[1], so row 24 holds characters 1 to 78 and row 25 begins
  // with number 79.
  EXPECT_EQ(plat::ConsoleRowText(25).substr(0, 3), initial.substr(79, 3));
  EXPECT_EQ(plat::ConsoleCursorRow(), 24);
  EXPECT_EQ(plat::ConsoleCursorColumn(), 3);
  FieldEditorKey(f, 0, 79);  // End: one past the 99 characters
  EXPECT_EQ(plat::ConsoleCursorRow(), 25);
  // Position 100 is 101 cells from the left edge of row 24, which is column 22 of the row below.
  EXPECT_EQ(plat::ConsoleCursorColumn(), 22);
  FieldEditorKey(f, 0, 75);  // Left
  EXPECT_EQ(plat::ConsoleCursorColumn(), 21);
  EXPECT_EQ(f.Text, initial.substr(1));
}

TEST_F(FieldEditor, UpperCasingTakesEffectBeforeTheKeyIsTried) {
  plat::ConsolePushKeyBytes("ab\r");
  EXPECT_EQ(EditField("", SetupFieldCharacters(), 5, true, 1, 15, ' '), "AB");
  plat::ConsolePushKeyBytes("ab\r");
  // Without upper-casing, the small letters are not in the accepted set "AB" and are dropped, so
  // the field stays empty.
  EXPECT_EQ(EditField("", "AB", 5, false, 1, 15, ' '), "");
}

TEST_F(FieldEditor, NoMoreKeysEndsTheRun) {
  plat::ConsolePushKeyBytes("abc");
  // Starts at -1 so that a return without an ending fails the test. Running out of keys ends the
  // program with exit code 0.
  int code = -1;
  try {
    EditSetupField("", 10);
  } catch (const ProgramEnding& ending) {
    code = ending.ExitCode;
  }
  EXPECT_EQ(code, 0);
}

// A plain TEST has no fixture, so it resets the program state itself, before and after.
TEST(CursorShape, EachShapeReachesTheConsoleModel) {
  ResetProgramState();
  SetCursorShape(kCursorBlock);
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::Block);
  SetCursorShape(kCursorHidden);
  EXPECT_FALSE(plat::ConsoleCursorVisible());
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::Block) << "hiding keeps the form";
  SetCursorShape(kCursorShown);
  EXPECT_TRUE(plat::ConsoleCursorVisible());
  // Hidden first, so that the visible cursor below can only come from setting the form.
  SetCursorShape(kCursorHidden);
  SetCursorShape(kCursorHalfBlock);
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::HalfBlock);
  EXPECT_TRUE(plat::ConsoleCursorVisible()) << "setting a form shows the cursor";
  SetCursorShape(kCursorUnderline);
  EXPECT_EQ(plat::ConsoleCursorForm(), plat::CursorForm::Underline);
  ResetProgramState();
}

}  // namespace
