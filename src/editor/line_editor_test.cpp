#include "editor/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_test_fixture.h"

namespace {

using LineEditorTest = EditorFixture;

std::string Letters(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// One row of the wrap table. Name also becomes the last part of the test's name, Keys are typed in
// one go, and both slots are compared whole, colour codes included.
struct WrapCase {
  const char* Name;
  std::string Keys;   // typed from column 1 of line 1
  std::string Line1;  // expected slots 1 and 2
  std::string Line2;
};

class WrapTable : public EditorFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTable, BreaksAtColumnEighty) {
  const WrapCase& c = GetParam();
  ASSERT_TRUE(Type(c.Keys, true));
  EXPECT_EQ(Line(1), c.Line1);
  EXPECT_EQ(Line(2), c.Line2);
}

// 70 letters, a space and a word of 8 fill 79 columns, so the key typed after them is the one that
// arrives at column 80.
const std::string k70 = Letters('a', 70);

// "word8" and "word9" both fill exactly 79 columns before the X (70+1+8 and 69+1+9), so only the
// length of the last word decides between moving it and breaking after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTable,
    ::testing::Values(
        // A last word of 8 visible characters moves down and the key follows it.
        WrapCase{"word8", k70 + " " + Letters('b', 8) + "X", k70, Letters('b', 8) + "X"},
        // One of 9 stays; the line breaks and the key starts the next line.
        WrapCase{"word9", Letters('a', 69) + " " + Letters('b', 9) + "X",
                 Letters('a', 69) + " " + Letters('b', 9), "X"},
        // A space at column 80 starts an empty line and is not stored.
        WrapCase{"space", Letters('a', 79) + " Y", Letters('a', 79), "Y"},
        // A line with a code breaks one column early while no wrap has happened.
        WrapCase{"early break", "|14" + Letters('a', 79), "|14" + Letters('a', 78), "a"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "early
      // break" is registered as "early_break".
      std::string name = info.param.Name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(LineEditorTest, AfterAWordWrapLinesWithCodesNoLongerBreakEarly) {
  ASSERT_TRUE(Type(k70 + " " + Letters('b', 8) + "X\r|14" + Letters('c', 79), true));
  EXPECT_EQ(Line(3), "|14" + Letters('c', 79));
  EXPECT_EQ(Line(4), "");
  // A word's colour codes move with it and do not count as visible characters.
  SetUp();
  // The last word takes 11 stored characters but 8 visible ones, so it still counts as short
  // enough to move when Y arrives.
  ASSERT_TRUE(
      Type(k70 + " " + Letters('b', 8) + "X\r" + k70 + " |14" + Letters('d', 8) + "Y", true));
  EXPECT_EQ(Line(3), k70);
  EXPECT_EQ(Line(4), "|14" + Letters('d', 8) + "Y");
}

TEST_F(LineEditorTest, ColourCodesAreStoredUnechoedAndInvalidOnesDropped) {
  struct Case {
    std::string Keys, Stored;
  } cases[] = {{"|14A", "|14A"}, {"|24A", "A"}, {"|xA", "A"}, {"|19|23A", "|19|23A"}};
  // Each case must show "A" at the very start of the row, which proves that neither a stored nor a
  // dropped code reached the screen.
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(Type(c.Keys, true));
    EXPECT_EQ(Line(1), c.Stored) << c.Keys;
    EXPECT_EQ(plat::ConsoleRowText(1).substr(0, 2), "A ") << c.Keys;
  }
  SetUp();
  ASSERT_TRUE(Type("|14Y", true));
  // The low four bits of the attribute are the foreground colour.
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Attr & 0x0F, 14);  // the next character shows yellow
}

// An extended key (a cursor key's scan code, or a NUL typed as Ctrl-@) is no
// character of the text: neither its 0 nor its scan code is stored or echoed.
TEST_F(LineEditorTest, ExtendedKeysAreNotStored) {
  ASSERT_TRUE(Type(std::string("ab\0Hc\0\3d", 8), true));
  EXPECT_EQ(Line(1), "abcd");
  EXPECT_EQ(plat::ConsoleRowText(1).substr(0, 5), "abcd ");
}

// The first Backspace removes the three characters of "|14", the second removes the "b", and "c"
// then follows "a". The colour has to fall back to 3 along with the code.
TEST_F(LineEditorTest, BackspaceTakesACodeWholeAndACharacterAtATime) {
  ASSERT_TRUE(Type("ab|14\b\bc", true));
  EXPECT_EQ(Line(1), "ac");
  EXPECT_EQ(EditBuffer.ForeColor, 3);
}

TEST_F(LineEditorTest, BackspaceAtColumnOneBacksUpToTheLineBefore) {
  ASSERT_TRUE(Type("one\rtwo\rthree\rfour\r\b", true));
  // The message's row is looked up, not assumed; if it is missing, the assertion prints the whole
  // screen.
  int row = 1;
  while (row < 25 && plat::ConsoleRowText(row).rfind("Backed up to line 4: ", 0) != 0) ++row;
  ASSERT_LT(row, 25) << [] {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += plat::ConsoleRowText(r) + "\n";
    return all;
  }();
  EXPECT_EQ(plat::ConsoleRowText(row + 1).substr(0, 5), "four ");
  EXPECT_EQ(Line(4), "four");
  SetUp();
  ASSERT_TRUE(Type("one\rtwo\r\bX", true));
  EXPECT_EQ(Line(2), "twoX");
  EXPECT_EQ(EditBuffer.LineCount, 2);
  SetUp();
  ASSERT_TRUE(Type("\b\bX", true));  // nothing happens at column 1 of line 1
  EXPECT_EQ(Line(1), "X");
}

TEST_F(LineEditorTest, CtrlXEmptiesTheLineBeingTyped) {
  ASSERT_TRUE(Type("half typed\x18new", true));
  EXPECT_EQ(Line(1), "new");
}

// 72 letters leave the cursor at column 73, so the tab fills columns 73 to 75 and Z lands on 76.
TEST_F(LineEditorTest, TabAddsSpacesUpToColumnSeventyFive) {
  ASSERT_TRUE(Type(Letters('a', 72) + "\tZ", true));
  EXPECT_EQ(Line(1), Letters('a', 72) + "   Z");
}

TEST_F(LineEditorTest, MacroKeysTypeTheirTextsAndAreNotStored) {
  NewsConfig.Macros[0] = "One";
  NewsConfig.Macros[1] = "Two";
  NewsConfig.Macros[2] = "Six";
  NewsConfig.Macros[3] = "Four";
  // Ctrl-D, Ctrl-E, Ctrl-F and Ctrl-R, in the order of the four macro slots. The inner loop
  // empties the key queue before the next key is stuffed.
  for (const char key : {'\x04', '\x05', '\x06', '\x12'}) {
    KitStuffKeys(std::string(1, key));
    do {
      EditorKeystrokePass();
    } while (!DoorState.Kit.StuffedKeys.empty());
  }
  EXPECT_EQ(Line(1), "OneTwoSixFour");
}

TEST_F(LineEditorTest, TwoHundredLinesAreTheLimitForEnterAndMacros) {
  std::string keys;
  for (int i = 0; i < 200; ++i) keys += "x\r";
  ASSERT_TRUE(Type(keys + "overflow\r\x04"));
  EXPECT_EQ(EditBuffer.LineCount, 200);
  EXPECT_EQ(EditBuffer.CurrentLine, 201);
  EXPECT_TRUE(ConsoleShows("Message limit exceeded.  Please either delete lines or save message."));
  EXPECT_EQ(Line(200), "x");
  EXPECT_EQ(MessageLines().size(), 200u);
}

TEST_F(LineEditorTest, TypingOnTheOverflowLineStaysInsideTheBuffer) {
  std::string keys;
  for (int i = 0; i < 200; ++i) keys += "x\r";
  keys += "\r";
  // Five words of 70 letters with their spaces make 355 characters, several screen lines' worth,
  // all typed past the last countable line.
  for (int i = 0; i < 5; ++i) keys += Letters('w', 70) + " ";  // wraps and breaks on line 201
  ASSERT_TRUE(Type(keys, true));
  EXPECT_EQ(EditBuffer.LineCount, 200);
  EXPECT_LE(EditBuffer.CurrentLine, 201);
}

}  // namespace
