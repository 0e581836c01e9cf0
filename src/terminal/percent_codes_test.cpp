/*
 * Pins down how ExpandPercentCodes turns a percent sign and two capital letters into text taken
 * from the program's global records. The fixture fills those records with known values before each
 * test; a test may then change the ones it is about, and most compare the returned string. Only
 * the text is passed in, so a code's result depends on what the globals hold at the moment of the
 * call.
 */
#include "terminal/percent_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/reader_progress.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"

namespace {

class PercentCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    NewsConfig.BoardName = "Night Owl BBS";
    RenegadeUser.RealName = "John Smith";
    RenegadeUser.Handle = "Nightowl";
    DoorState.Baud = 38400;
    // Not a multiple of 60: 1830 / 60 is 30 with 30 seconds over, so "%TL" giving 30 shows that
    // the part minute is dropped.
    DoorState.SecondsLeft = 1830;
    ReaderProgress.ShownCount = 3;
    ReaderProgress.SelectedCount = 7;
  }
};

struct Case {
  const char* In;
  const char* Out;
};

TEST_F(PercentCodes, ReplacesEveryCode) {
  // In "%%BN" the first percent sign is followed by "%B", which is no code, so it stays as text
  // and the scan finds "%BN" one character later.
  const Case cases[] = {
      {"%PN", "BELLCAST (v1.21) Beta-01"},
      {"%NN", "3/7"},
      {"%BN", "Night Owl BBS"},
      {"%UN", "John Smith"},
      {"%UH", "Nightowl"},
      {"%BD", "38400"},
      {"%TL", "30"},
      {"Hi %UN, back to %BN.", "Hi John Smith, back to Night Owl BBS."},
      {"%UN%UH", "John SmithNightowl"},
      // Lower case is no code; other letters, a blank and the very end stay.
      {"%bn %Bn", "%bn %Bn"},
      {"100% sure", "100% sure"},
      {"%XY%", "%XY%"},
      {"end %", "end %"},
      {"end %B", "end %B"},
      {"%%BN", "%Night Owl BBS"},
      {"", ""},
      // Pipe codes pass through.
      {"|09%BD|07", "|0938400|07"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPercentCodes(c.In), c.Out) << c.In;
}

TEST_F(PercentCodes, TheClosingStringKeepsItsColour) {
  const std::string text(ExpandPercentCodes("|09■ |11News view complete.  Returning to %BN."_cp));
  EXPECT_EQ(text, std::string("|09■ |11News view complete.  Returning to Night Owl BBS."_cp));
}

// Expansion is a single pass: code-like text inside a value comes out as it is, so a board name
// can't pull in the caller's name or time.
TEST_F(PercentCodes, AnInsertedValueIsNeverScanned) {
  NewsConfig.BoardName = "%UN and %TL";
  RenegadeUser.RealName = "ATLas";
  EXPECT_EQ(ExpandPercentCodes("%BN / %UN"), "%UN and %TL / ATLas");
  NewsConfig.BoardName = "SUNny";  // second and third letters UN
  EXPECT_EQ(ExpandPercentCodes("%%BN"), "%SUNny");
}

// A handle from USERS.DAT holding an escape sequence reaches no caller raw.
TEST_F(PercentCodes, ControlBytesInNamesAreShownAsBlanks) {
  RenegadeUser.RealName = "Joe\x1B[2J";
  // The length 7 is given because the last byte is a NUL, which would otherwise end the string
  // early. 0x7F and the NUL each become a blank, hence two at the end.
  RenegadeUser.Handle = std::string("Ev\x07il\x7F\0", 7);
  EXPECT_EQ(ExpandPercentCodes("%UN/%UH"), "Joe [2J/Ev il  ");
}

TEST_F(PercentCodes, LongNamesAreReplacedWherever) {
  RenegadeUser.RealName = std::string(35, 'N');
  const std::string out = ExpandPercentCodes("%UN" + std::string(100, '.') + "%BN");
  EXPECT_EQ(out, std::string(35, 'N') + std::string(100, '.') + "Night Owl BBS");
}

TEST_F(PercentCodes, MinutesAndBaud) {
  const struct {
    int32_t Seconds;
    const char* Minutes;
  } rows[] = {{59, "0"}, {60, "1"}, {3600, "60"}, {0, "0"}};
  for (const auto& r : rows) {
    DoorState.SecondsLeft = r.Seconds;
    EXPECT_EQ(ExpandPercentCodes("%TL"), r.Minutes) << r.Seconds;
  }
  DoorState.Baud = 0;
  EXPECT_EQ(ExpandPercentCodes("%BD"), "0");
}

TEST_F(PercentCodes, ProgressFollowsTheRunFlags) {
  ReaderProgress = ReaderProgressRecord{};
  ReaderProgress.SelectedCount = 12;
  EXPECT_EQ(ExpandPercentCodes("%NN"), "0/12");
  EditFlag = 1;
  EXPECT_EQ(ExpandPercentCodes("%NN"), "edit");
  // Both flags are set here, so this row fixes the precedence: view wins over edit.
  ViewFlag = 1;
  EXPECT_EQ(ExpandPercentCodes("%NN"), "view");
  EditFlag = 0;
  EXPECT_EQ(ExpandPercentCodes("%NN"), "view");
}

TEST_F(PercentCodes, ResultIsCutAt255) {
  NewsConfig.BoardName = std::string(80, 'B');
  // 200 dots and two names of 80 would make 360 characters; the first name is cut after 255 - 200
  // = 55 and the second adds nothing.
  std::string text(200, '.');
  text += "%BN%BN";
  const std::string out = ExpandPercentCodes(text);
  EXPECT_EQ(out.size(), 255u);
  EXPECT_EQ(out, std::string(200, '.') + std::string(55, 'B'));
  // The input is taken as its first 255 characters: a code beyond them stays out.
  std::string long_text(254, '.');
  // The text is 257 long, so its first 255 characters end with the bare "%", which stays as text.
  long_text += "%BN";
  EXPECT_EQ(ExpandPercentCodes(long_text), std::string(254, '.') + "%");
}

TEST_F(PercentCodes, ChangesNothing) {
  ExpandPercentCodes("%PN%NN%BN%UN%UH%BD%TL");
  EXPECT_EQ(DoorState.SecondsLeft, 1830);
  EXPECT_EQ(ReaderProgress.ShownCount, 3);
  EXPECT_EQ(NewsConfig.BoardName, "Night Owl BBS");
}

}  // namespace
