#include "access/acs.h"

#include <gtest/gtest.h>

#include <string>

#include "startup/run_program.h"
#include "state/board_records.h"
#include "terminal/doorkit/door_state.h"

namespace {

// The caller a case is evaluated for; every field starts at a neutral value.
struct Caller {
  int32_t Security = 0;
  uint8_t Download = 0;
  uint8_t FieldM = 0;
  uint8_t FieldL = 0;
  int32_t SecondsLeft = 0;
  int32_t Baud = 0;
  uint8_t Node = 1;
  int32_t UserNumber = 0;
  char Sex = 'M';
  uint8_t Flags = 0;
  uint8_t Flags2 = 0;
  std::array<uint8_t, 4> ArFlags{};
};

void Become(const Caller& c) {
  ResetProgramState();
  DoorState.SecurityLevel = c.Security;
  DoorState.SecondsLeft = c.SecondsLeft;
  DoorState.Baud = c.Baud;
  DoorState.Node = c.Node;
  DoorState.UserNumber = c.UserNumber;
  RenegadeUser.DownloadSecurityLevel = c.Download;
  RenegadeUser.FieldM = c.FieldM;
  RenegadeUser.FieldL = c.FieldL;
  RenegadeUser.Sex = c.Sex;
  RenegadeUser.Flags = c.Flags;
  RenegadeUser.Flags2 = c.Flags2;
  RenegadeUser.ArFlags = c.ArFlags;
}

Caller Level(int32_t security) {
  Caller c;
  c.Security = security;
  return c;
}

// AR flag bit of a letter: bit (c mod 8) of byte (c div 8) - 8.
Caller WithFlag(char letter) {
  Caller c;
  c.ArFlags[static_cast<std::size_t>(letter / 8 - 8)] |= static_cast<uint8_t>(1 << (letter % 8));
  return c;
}

struct AcsCase {
  const char* Expression;
  Caller Who;
  bool Granted;
};

class AcsTable : public ::testing::TestWithParam<AcsCase> {};

TEST_P(AcsTable, Decides) {
  const AcsCase& c = GetParam();
  Become(c.Who);
  EXPECT_EQ(EvaluateAcs(std::string_view(c.Expression)), c.Granted)
      << "expression \"" << c.Expression << "\" security " << c.Who.Security;
}

Caller WithFlagAndL(char letter, uint8_t l) {
  Caller c = WithFlag(letter);
  c.FieldL = l;
  return c;
}
Caller Attr(uint8_t flags, uint8_t flags2 = 0) {
  Caller c;
  c.Flags = flags;
  c.Flags2 = flags2;
  return c;
}
Caller Minutes(int32_t seconds) {
  Caller c;
  c.SecondsLeft = seconds;
  return c;
}
Caller Baud(int32_t baud) {
  Caller c;
  c.Baud = baud;
  return c;
}
Caller User(int32_t number) {
  Caller c;
  c.UserNumber = number;
  return c;
}
Caller NodeNo(uint8_t node) {
  Caller c;
  c.Node = node;
  return c;
}
Caller Download(uint8_t level) {
  Caller c;
  c.Download = level;
  return c;
}
Caller Bytes(uint8_t m, uint8_t l) {
  Caller c;
  c.FieldM = m;
  c.FieldL = l;
  return c;
}
Caller Sex(char s) {
  Caller c;
  c.Sex = s;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Security, AcsTable,
    ::testing::Values(AcsCase{"s50", Level(50), true}, AcsCase{"s50", Level(49), false},
                      AcsCase{"S50", Level(255), true},
                      // s10!s50: levels 10 to 49.
                      AcsCase{"s10!s50", Level(9), false}, AcsCase{"s10!s50", Level(10), true},
                      AcsCase{"s10!s50", Level(49), true}, AcsCase{"s10!s50", Level(50), false},
                      // S without digits: minimum 0, but never 256 or above.
                      AcsCase{"s", Level(0), true}, AcsCase{"s", Level(255), true},
                      AcsCase{"s", Level(256), false}, AcsCase{"s", Level(-1), false},
                      // Only three digits are read: s1000 is a minimum of 100.
                      AcsCase{"s1000", Level(100), true}, AcsCase{"s1000", Level(99), false},
                      // Digits among the next three characters, others skipped.
                      AcsCase{"s1x5", Level(15), true}, AcsCase{"s1x5", Level(14), false},
                      // !s50s10: the bound takes every following digit, 5010; the minimum is 10.
                      AcsCase{"!s50s10", Level(9), false}, AcsCase{"!s50s10", Level(10), true},
                      AcsCase{"!s50s10", Level(300), true}, AcsCase{"!s50s10", Level(5010), false},
                      // A bound of 0 (or none) is 256; a bound beyond 16 bits counts as 0.
                      AcsCase{"!s0", Level(255), true}, AcsCase{"!s0", Level(256), false},
                      AcsCase{"!s", Level(255), true}, AcsCase{"!s40000", Level(255), true},
                      AcsCase{"!s40000", Level(300), false}, AcsCase{"!s32767", Level(32766), true},
                      // A later S replaces an earlier one.
                      AcsCase{"s90s10", Level(10), true}, AcsCase{"s10s90", Level(10), false}));

INSTANTIATE_TEST_SUITE_P(
    DownloadLevel, AcsTable,
    ::testing::Values(AcsCase{"d20", Download(20), true}, AcsCase{"d20", Download(19), false},
                      AcsCase{"!d20", Download(19), true}, AcsCase{"!d20", Download(20), false},
                      AcsCase{"d10!d2x0", Download(15), true},
                      AcsCase{"d10!d20", Download(25), false}, AcsCase{"!d", Download(255), true},
                      AcsCase{"d2000", Download(200), true}));

INSTANTIATE_TEST_SUITE_P(
    Alternatives, AcsTable,
    ::testing::Values(
        // "s255|U1|B0": level 255, user 1, or anyone (every baud rate is at least 0).
        AcsCase{"s255|U1|B0", Level(10), true}, AcsCase{"s255|U1", Level(255), true},
        // The configured default: level 255, user 1, or a local session only.
        AcsCase{"s255|U1|!B1", Baud(0), true}, AcsCase{"s255|U1|!B1", Baud(2400), false},
        AcsCase{"s255|U1", User(1), true}, AcsCase{"s255|U1", User(2), false},
        // s20| : the empty second alternative fails, the first decides.
        AcsCase{"s20|", Level(20), true}, AcsCase{"s20|", Level(19), false},
        AcsCase{"|s20", Level(20), true}, AcsCase{"s90||s20", Level(20), true},
        // Empty expression, empty alternatives.
        AcsCase{"", Level(100), false}, AcsCase{"|", Level(100), false},
        AcsCase{"||", Level(100), false},
        // Characters that are no code are ignored: an alternative of them passes.
        AcsCase{"x", Level(0), true}, AcsCase{"#?", Level(10), true},
        // Ten alternatives are held; an eleventh is ignored.
        AcsCase{"s99|s99|s99|s99|s99|s99|s99|s99|s99|s1", Level(1), true},
        AcsCase{"s99|s99|s99|s99|s99|s99|s99|s99|s99|s99|s1", Level(1), false}));

INSTANTIATE_TEST_SUITE_P(
    Numbers, AcsTable,
    ::testing::Values(
        // T: whole minutes left, at least the number; t30 at the end reads 30.
        AcsCase{"t30", Minutes(1800), true}, AcsCase{"t30", Minutes(1799), false},
        AcsCase{"t", Minutes(0), true}, AcsCase{"!t5", Minutes(299), true},
        AcsCase{"!t5", Minutes(300), false}, AcsCase{"t1/2", Minutes(0), true},
        AcsCase{"t3:", Minutes(0), true}, AcsCase{"t3x", Minutes(179), false},
        // B: baud at least; !B2400 for slower lines and local use.
        AcsCase{"!B2400", Baud(0), true}, AcsCase{"!B2400", Baud(1200), true},
        AcsCase{"!B2400", Baud(2400), false}, AcsCase{"b9600", Baud(9600), true},
        AcsCase{"b9600", Baud(2400), false}, AcsCase{"b99999999999", Baud(0), true},
        // U: user number equals; U alone is user 0.
        AcsCase{"u12", User(12), true}, AcsCase{"u12", User(1), false}, AcsCase{"u", User(0), true},
        AcsCase{"u", User(3), false}, AcsCase{"!u1", User(1), false}, AcsCase{"!u1", User(2), true},
        // N: node equals.
        AcsCase{"n2", NodeNo(2), true}, AcsCase{"n2", NodeNo(1), false},
        // M and L: digits among the next four characters; M1a2 is 12.
        AcsCase{"M1a2", Bytes(12, 0), true}, AcsCase{"M1a2", Bytes(1, 0), false},
        AcsCase{"m", Bytes(0, 0), true}, AcsCase{"l7", Bytes(0, 7), true},
        AcsCase{"l7", Bytes(7, 0), false}, AcsCase{"m12345", Bytes(210, 0), false},
        AcsCase{"!m3", Bytes(3, 0), false},
        // A later code of the same letter replaces the earlier outcome.
        AcsCase{"u1u2", User(2), true}, AcsCase{"u1u2", User(1), false}));

INSTANTIATE_TEST_SUITE_P(
    Letters, AcsTable,
    ::testing::Values(
        // F: AR flags A..Z; FAFB tests B only.
        AcsCase{"FA", WithFlag('A'), true}, AcsCase{"FA", Caller{}, false},
        AcsCase{"fZ", WithFlag('Z'), true}, AcsCase{"Fa", WithFlag('A'), false},
        AcsCase{"FAFB", WithFlag('B'), true}, AcsCase{"FAFB", WithFlag('A'), false},
        AcsCase{"F@", WithFlag('@'), false}, AcsCase{"F", Caller{}, false},
        AcsCase{"!FA", WithFlag('A'), false}, AcsCase{"!FA", Caller{}, true},
        // FL and FN are flag tests only: not the L byte, not the node.
        AcsCase{"FL", Bytes(0, 0), false}, AcsCase{"FL", WithFlagAndL('L', 3), true},
        AcsCase{"FN", NodeNo(0), false}, AcsCase{"FN", WithFlag('N'), true},
        AcsCase{"FS", Caller{}, false},
        // An F right after L is no flag code: LF takes only the L test.
        AcsCase{"LFA", Bytes(0, 0), true}, AcsCase{"L0FA", Bytes(0, 0), false},
        // G: sex equals the upper-cased character; GM does not test the M byte.
        AcsCase{"GM", Sex('M'), true}, AcsCase{"gf", Sex('F'), true},
        AcsCase{"GF", Sex('M'), false}, AcsCase{"GM", Bytes(5, 0), true},
        AcsCase{"G", Sex('M'), false}, AcsCase{"s10G", Level(10), false},
        AcsCase{"!GF", Sex('M'), true},
        // E: attribute letters A, N, R, V; EN is attribute N, not the node.
        AcsCase{"EA", Attr(128), true}, AcsCase{"EA", Attr(127), false},
        AcsCase{"ev", Attr(16), true}, AcsCase{"EN", Attr(4), true},
        AcsCase{"EN", NodeNo(0), false}, AcsCase{"ER", Attr(0, 1), true},
        AcsCase{"ER", Attr(1, 0), false}, AcsCase{"!EA", Attr(0), true},
        // eaev: the last E wins.
        AcsCase{"eaev", Attr(16), true}, AcsCase{"eaev", Attr(128), false},
        // E with any other letter is no code, and that letter counts as a code.
        AcsCase{"EX", Caller{}, true}, AcsCase{"Es50", Level(50), true},
        AcsCase{"Es50", Level(49), false}, AcsCase{"E", Caller{}, true},
        // J: bit 6 of the flags.
        AcsCase{"j", Attr(64), true}, AcsCase{"j", Attr(191), false},
        AcsCase{"!J", Attr(64), false}, AcsCase{"!J", Attr(0), true}));

// The parsed form keeps the values the evaluator compares.
TEST(ParseAcs, KeepsBoundsAndTests) {
  const AcsExpression e = ParseAcs("!s50s10|FAu7|");
  ASSERT_EQ(e.Alternatives.size(), 3u);
  EXPECT_EQ(e.Alternatives[0].MinSecurity, 10);
  EXPECT_EQ(e.Alternatives[0].SecurityBound, 5010);
  const AcsTest& flag = e.Alternatives[1].Tests[static_cast<std::size_t>(AcsTestLetter::F)];
  EXPECT_TRUE(flag.Present);
  EXPECT_EQ(flag.Character, 'A');
  EXPECT_EQ(e.Alternatives[1].Tests[static_cast<std::size_t>(AcsTestLetter::U)].Number, 7);
  EXPECT_TRUE(e.Alternatives[2].Empty);
}

TEST(ParseAcs, CutsAt255Characters) {
  std::string text(255, 'x');
  text += "|s1";
  EXPECT_EQ(ParseAcs(text).Alternatives.size(), 1u);
  EXPECT_TRUE(ParseAcs("").Alternatives.empty());
  EXPECT_EQ(ParseAcs(std::string(40, '|')).Alternatives.size(), kAcsMaxAlternatives);
}

// Evaluation reads the caller at the moment of the call and changes nothing.
TEST(EvaluateAcs, ReadsTheCallerAtEachCall) {
  Become(Level(20));
  const AcsExpression e = ParseAcs("s30");
  EXPECT_FALSE(EvaluateAcs(e));
  DoorState.SecurityLevel = 30;
  EXPECT_TRUE(EvaluateAcs(e));
  EXPECT_EQ(DoorState.SecurityLevel, 30);
}

}  // namespace
