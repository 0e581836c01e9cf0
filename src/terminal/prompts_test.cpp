#include "terminal/prompts.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "support/socket_pair.h"
#include "terminal/doorkit/doorkit.h"

namespace {

constexpr int kStartRow = 5;

// The kit opened as a local connection on an in-memory console; keys are stuffed.
// A wait for a key that never comes ends within the short inactivity limit.
class LocalKit : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    KitOpen(0, 0, 0, "Sysop", "Sysop", 3600, 1, 0);
    DoorState.InactivitySeconds = 3;
    StringRecord.PausePrompt = "|15[Press any key]";
    plat::ConsoleGotoXY(1, kStartRow);
  }
  void TearDown() override {
    KitFlushInput();
    DoorState.Active = 0;
  }
  static std::string Row(int row) {
    std::string text = plat::ConsoleRowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

struct PauseCase {
  uint8_t PageLength;
  uint16_t LineCount;
  const char* Which;
  bool Prompts;
  uint16_t CountAfter;
  int LineEnds;  // rows the cursor moved down
};

class PagePauseTable : public LocalKit, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PagePauseTable, CountsPausesAndWipes) {
  const PauseCase& c = GetParam();
  DoorState.PageLength = c.PageLength;
  DoorState.LineCount = c.LineCount;
  KitStuffKeys("k");
  PagePause(c.Which);
  EXPECT_EQ(KitKeyWaiting(), !c.Prompts) << "the key is taken only by a prompt";
  EXPECT_EQ(DoorState.LineCount, c.CountAfter);
  EXPECT_EQ(plat::ConsoleCursorRow(), kStartRow + c.LineEnds);
  EXPECT_EQ(plat::ConsoleWhereX(), 1);
  for (int row = 1; row <= plat::kScreenRows; ++row) EXPECT_EQ(Row(row), "") << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(
    Variants, PagePauseTable,
    ::testing::Values(
        // Page length 24, 23 counted: "1" emits a line end without pausing ...
        PauseCase{24, 23, "1", false, 24, 1},
        // ... and the next "1" prompts first (after one line end), leaving 2.
        PauseCase{24, 24, "1", true, 2, 1}, PauseCase{24, 10, "3", false, 13, 3},
        PauseCase{24, 255, "2", true, 3, 1},
        // "0" emits nothing on a page that is not full, pauses on a full one.
        PauseCase{24, 10, "0", false, 10, 0}, PauseCase{24, 24, "0", true, 1, 0},
        PauseCase{24, 250, "0", true, 1, 0},
        // A page length of 0 makes every pause prompt.
        PauseCase{0, 1, "0", true, 1, 0}, PauseCase{0, 1, "1", true, 2, 1},
        // "99": no line end of its own, the count falls back to 1.
        PauseCase{24, 10, "99", false, 10, 0}, PauseCase{24, 30, "99", true, 1, 0}));

TEST_F(LocalKit, PromptIsShownInFileModeAndWipedFromItsLine) {
  SchemeRecord.Raw[31 + 3] = 0x1C;  // ^3: light red on blue
  StringRecord.PausePrompt = "^3Hit a key";
  DoorState.LineCount = 200;
  DoorState.PageLength = 24;
  // The wipe leaves the row blank; the prompt's scheme colour shows it went out in
  // file mode (what the caller is sent is checked over a socket below).
  KitStuffKeys(" ");
  PagePause("0");
  EXPECT_EQ(Row(kStartRow), "");
  EXPECT_EQ(plat::ConsoleAttr(), 0x1C) << "the prompt's scheme colour stays in force after \"0\"";
}

TEST_F(LocalKit, NinetyNineBringsBackTheColourBeforeThePrompt) {
  SchemeRecord.Raw[31 + 3] = 0x1C;
  StringRecord.PausePrompt = "^3Hit a key|12!";
  KitSetBackground(18);
  KitSetForeground(14);
  const uint8_t before = plat::ConsoleAttr();
  ASSERT_EQ(before, 0x2E);
  DoorState.LineCount = 30;
  DoorState.PageLength = 24;
  KitStuffKeys(" ");
  PagePause("99");
  EXPECT_EQ(plat::ConsoleAttr(), before);
  EXPECT_EQ(DoorState.LineCount, 1);
}

TEST_F(LocalKit, AForcedPauseCodeInsideThePromptDoesNotPauseAgain) {
  StringRecord.PausePrompt = "Wait%PA here%P%PAA";
  DoorState.LineCount = 255;
  KitStuffKeys("ab");
  PagePause("0");
  EXPECT_TRUE(KitKeyWaiting()) << "only one key is taken";
  EXPECT_EQ(DoorState.LineCount, 1);
}

TEST_F(LocalKit, WithTheKitClosedThePromptIsWipedLocally) {
  DoorState.Active = 0;
  DoorState.LineCount = 30;
  DoorState.PageLength = 24;
  KitStuffKeys("k");  // taken first, so the wait ends at once
  PagePause("0");
  EXPECT_FALSE(KitKeyWaiting());
  EXPECT_EQ(Row(kStartRow), "");
  EXPECT_EQ(plat::ConsoleWhereX(), 1);
  EXPECT_EQ(DoorState.LineCount, 1);
}

TEST_F(LocalKit, FullAllowedKeysRunsFromBlankTo254) {
  const std::string keys = FullAllowedKeys();
  ASSERT_EQ(keys.size(), 223u);
  EXPECT_EQ(keys.front(), ' ');
  EXPECT_EQ(static_cast<unsigned char>(keys.back()), 254);
  DoorState.AllowedKeys = "1";
  RestoreAllowedKeys();
  EXPECT_EQ(DoorState.AllowedKeys, keys);
}

struct YesNoCase {
  bool Default;
  const char* Keys;
  bool Answer;
  const char* Shown;
  const char* Left;  // keys still waiting afterwards
};

class YesNoTable : public LocalKit, public ::testing::WithParamInterface<YesNoCase> {};

TEST_P(YesNoTable, TakesOnlyYNAndEnter) {
  const YesNoCase& c = GetParam();
  KitStuffKeys(c.Keys);
  const char* question = c.Default ? "|07Save? |08[Yes]: |15" : "|07Abort? |08[No]: |15";
  EXPECT_EQ(AskYesNo(question, c.Default, 0, 0), c.Answer);
  EXPECT_EQ(Row(kStartRow), c.Shown);
  // The echo is in the answer's colour and ends no line.
  EXPECT_EQ(plat::ConsoleCellAt(static_cast<int>(Row(kStartRow).size()), kStartRow).Attr, 15);
  EXPECT_EQ(plat::ConsoleCursorRow(), kStartRow);
  EXPECT_EQ(DoorState.Kit.StuffedKeys, c.Left);
}

INSTANTIATE_TEST_SUITE_P(Keys, YesNoTable,
                         ::testing::Values(YesNoCase{false, "\r", false, "Abort? [No]: No", ""},
                                           YesNoCase{true, "\r", true, "Save? [Yes]: Yes", ""},
                                           YesNoCase{false, "xq1 y", true, "Abort? [No]: Yes", ""},
                                           YesNoCase{false, "Yn", true, "Abort? [No]: Yes", "n"},
                                           YesNoCase{true, "n", false, "Save? [Yes]: No", ""},
                                           YesNoCase{true, "N\r", false, "Save? [Yes]: No", "\r"}));

TEST_F(LocalKit, YesNoQuestionAfterItsOwnLineEnds) {
  KitStuffKeys("y");
  EXPECT_TRUE(AskYesNo("Go? ", false, 2, 0));
  EXPECT_EQ(Row(kStartRow + 2), "Go? Yes");
}

NumberQuestion Days() {
  NumberQuestion q;
  q.Question = "|07How many days before deletion (1-255,0=Manual) |08[07]: |15";
  q.Default = 7;
  q.Minimum = 0;
  q.Maximum = 255;
  q.Unit = " |07days.";
  q.ZeroText = "|15No deletion date set.";
  return q;
}

struct NumberCase {
  const char* Keys;
  int32_t Value;
  const char* LastRow;
  int Asked;  // how many times the question was shown
};

class DaysTable : public LocalKit, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(DaysTable, TakesTheValueInRange) {
  const NumberCase& c = GetParam();
  KitStuffKeys(c.Keys);
  EXPECT_EQ(AskNumber(Days()), c.Value);
  const int last = kStartRow + 2 * c.Asked;
  EXPECT_EQ(plat::ConsoleCursorRow(), last);
  EXPECT_EQ(Row(last),
            std::string("How many days before deletion (1-255,0=Manual) [07]: ") + c.LastRow);
  EXPECT_EQ(DoorState.AllowedKeys, FullAllowedKeys());
  EXPECT_TRUE(DoorState.Kit.StuffedKeys.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DaysTable,
    ::testing::Values(NumberCase{"\r", 7, "7 days.", 1}, NumberCase{"12\r", 12, "12 days.", 1},
                      NumberCase{"255\r", 255, "255 days.", 1},
                      NumberCase{"0\r", 0, "No deletion date set.", 1},
                      // Leading zeros: the typed characters are overwritten by the value.
                      NumberCase{"007\r", 7, "7 days.", 1},
                      // Out of range: asked again, two lines further down.
                      NumberCase{"300\r\r", 7, "7 days.", 2},
                      NumberCase{"256\r999\r3\r", 3, "3 days.", 3},
                      // Letters are not among the keys taken; the line stays empty.
                      NumberCase{"abc\r", 7, "7 days.", 1},
                      // The field takes three characters only.
                      NumberCase{"12345\r", 123, "123 days.", 1}));

TEST_F(LocalKit, NumberQuestionNarrowsTheKeysWhileItAsks) {
  NumberQuestion q = Days();
  q.AllowedKeys = kDigitKeys;
  q.Minimum = 1;
  q.Maximum = 10;
  q.ZeroText = {};
  q.Unit = " |07seconds.";
  KitStuffKeys("-+0\r5\r");  // "-" and "+" are not digits; 0 is below the range
  EXPECT_EQ(AskNumber(q), 5);
  EXPECT_EQ(DoorState.AllowedKeys, FullAllowedKeys());
  EXPECT_NE(Row(kStartRow + 4).find("[07]: 5 seconds."), std::string::npos);
}

TEST_F(LocalKit, TextQuestion) {
  const struct {
    const char* Keys;
    bool Upper;
    const char* Default;
    const char* Answer;
  } rows[] = {{"abc\r", true, "DEF", "ABC"},
              {"\r", true, "DEF", "DEF"},
              {"\r", false, "", ""},
              {"Good news\r", false, "", "Good news"},
              {"abcdefghijklm\r", false, "", "abcdefghij"}};
  for (const auto& r : rows) {
    KitStuffKeys(r.Keys);
    EXPECT_EQ(AskText("|07Title: |15", 10, r.Upper, r.Default), r.Answer) << r.Keys;
    EXPECT_TRUE(DoorState.Kit.StuffedKeys.empty());
  }
}

TEST_F(LocalKit, AWaitForAKeyHasADeadline) {
  DoorState.InactivitySeconds = 1;
  DoorState.LineCount = 255;
  EXPECT_THROW(PagePause("0"), ProgramEnding);
}

// The kit with a remote caller on one end of a socket pair, in ANSI.
class SocketKit : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    plat::ConsoleReset();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    plat::LineAttach(pair_.Near(), pair_.Near());
    KitOpen(1, 38400, 38400, "Jane Doe", "Jane", 3600, 1, 0);
    DoorState.InactivitySeconds = 3;
    ReadFar();  // whatever the kit sent on opening
  }
  void TearDown() override {
    DoorState.Active = 0;
    plat::LineDetach();
  }
  void Type(const std::string& keys) { pair_.WriteFar(keys); }
  // Everything the caller has been sent: once the line is flushed it is all at
  // the far end, so nothing is waited for.
  std::string ReadFar() {
    plat::LineFlush();
    return pair_.ReadFar(0);
  }
  static std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
      ++n;
    return n;
  }
  SocketPair pair_;
};

TEST_F(SocketKit, TheCallerSeesThePromptThenItsWipe) {
  StringRecord.PausePrompt = "|14(more)";
  DoorState.PageLength = 24;
  DoorState.LineCount = 24;
  Type("x");
  PagePause("1");
  const std::string sent = ReadFar();
  const std::size_t line_end = sent.find("\r\n");
  const std::size_t prompt = sent.find("(more)");
  const std::size_t clear = sent.find("\x1b[K");
  ASSERT_NE(line_end, std::string::npos) << sent;
  ASSERT_NE(prompt, std::string::npos) << sent;
  ASSERT_NE(clear, std::string::npos) << sent;
  EXPECT_LT(line_end, prompt);
  EXPECT_LT(prompt, clear);
  EXPECT_EQ(Count(sent.substr(clear), "\b \b"), 6u) << "one wipe step per prompt character";
  EXPECT_EQ(DoorState.LineCount, 2);
}

TEST_F(SocketKit, TheWipeStepsBackToColumnOneOrTakesOneStepAfterAWrap) {
  DoorState.PageLength = 24;
  // Prompt length, then the steps: one per character left of the cursor; a
  // prompt that filled the row wrapped, and from column 1 one step is taken.
  const std::pair<std::size_t, std::size_t> cases[] = {{79, 79}, {80, 1}, {100, 20}};
  for (const auto& [length, steps] : cases) {
    StringRecord.PausePrompt = std::string(length, 'm');
    DoorState.LineCount = 24;
    Type("x");
    PagePause("1");
    const std::string sent = ReadFar();
    const std::size_t clear = sent.find("\x1b[K");
    ASSERT_NE(clear, std::string::npos) << sent;
    EXPECT_EQ(Count(sent.substr(clear), "\b \b"), steps) << "a prompt of " << length;
    EXPECT_EQ(sent.size() - clear, 3 + 3 * steps) << "nothing but the steps after the clear";
    EXPECT_EQ(plat::ConsoleWhereX(), 1);
  }
}

TEST_F(SocketKit, AQuestionAnsweredByTheCaller) {
  Type("q\r");
  EXPECT_FALSE(AskYesNo("|07Abort? |08[No]: |15", false, 1, 0));
  const std::string sent = ReadFar();
  EXPECT_NE(sent.find("Abort? "), std::string::npos) << sent;
  EXPECT_NE(sent.find("No"), std::string::npos);
  EXPECT_EQ(sent.find('q'), std::string::npos) << "an ignored key is not echoed";
  Type("42\r");
  NumberQuestion q;
  q.Question = "Pause [05]: ";
  q.Default = 5;
  q.Unit = " seconds.";
  EXPECT_EQ(AskNumber(q), 42);
  const std::string number = ReadFar();
  EXPECT_NE(number.find("42\b\b42 seconds."), std::string::npos) << number;
}

}  // namespace
