/*
 * Turns an access condition into a list of parsed alternatives and tests them against the caller
 * held in the globals DoorState and RenegadeUser. Parsing looks at the text alone and evaluation
 * at the parsed form plus those globals, so one parsed expression can be evaluated again after the
 * caller's state changes. Security and download levels become ranges with an exclusive upper
 * bound, while the other codes fill one slot per letter, where a later code overwrites an earlier
 * one. The text overload of the evaluator keeps its last parse between calls.
 */
#include "access/acs.h"

#include <string>

#include "platform/ascii.h"
#include "state/board_records.h"
#include "terminal/doorkit/door_state.h"

namespace {

AcsTest& TestFor(AcsAlternative& alternative, AcsTestLetter letter) {
  return alternative.Tests[static_cast<std::size_t>(letter)];
}

// The digits among the `count` characters after position `at`, appended in order.
int32_t DigitsAmong(std::string_view alt, std::size_t at, std::size_t count) {
  int32_t value = 0;
  // Other characters use up the window too: "s1x5" reads 1, x, 5 and gives 15, while "s1000" stops
  // after three and gives 100.
  for (std::size_t k = at + 1; k <= at + count && k < alt.size(); ++k)
    if (IsDigit(alt[k])) value = value * 10 + (alt[k] - '0');
  return value;
}

// Every digit after position `at` to the end of the alternative, as a 16-bit
// signed bound; a value beyond that range does not parse and counts as 0.
int32_t DigitsToEnd(std::string_view alt, std::size_t at) {
  int32_t value = 0;
  bool too_large = false;
  for (std::size_t k = at + 1; k < alt.size(); ++k) {
    // Once the value is too large no more digits are added, so a long run of them cannot overflow
    // the 32-bit value.
    if (!IsDigit(alt[k]) || too_large) continue;
    value = value * 10 + (alt[k] - '0');
    if (value > INT16_MAX) too_large = true;
  }
  return too_large ? 0 : value;
}

// The run of "0".."9", "/" and ":" right after position `at`: its decimal value
// when it is a non-empty run of digits that fits 32 bits, else 0.
int32_t FollowingNumber(std::string_view alt, std::size_t at) {
  int64_t value = 0;
  bool valid = false;
  // These characters are adjacent in ASCII, so a "/" or ":" stays in the run and voids it: "t1/2"
  // gives 0, but "t3x" ends at the x and gives 3.
  for (std::size_t k = at + 1; k < alt.size() && alt[k] >= '/' && alt[k] <= ':'; ++k) {
    if (!IsDigit(alt[k])) return 0;
    valid = true;
    value = value * 10 + (alt[k] - '0');
    if (value > INT32_MAX) return 0;
  }
  return valid ? static_cast<int32_t>(value) : 0;
}

bool IsAttributeLetter(char c) { return c == 'A' || c == 'N' || c == 'R' || c == 'V'; }

// Visits every position once. The digit helpers read ahead without moving i, so a letter inside a
// digit window is still a code of its own: "s1d5" sets a minimum security of 15 and a minimum
// download level of 5.
AcsAlternative ParseAlternative(std::string_view alt) {
  AcsAlternative result;
  result.Empty = alt.empty();
  int32_t security_bound = 0;
  int32_t download_bound = 0;
  std::size_t argument_at = std::string_view::npos;  // the character after an F, G or E code
  for (std::size_t i = 0; i < alt.size(); ++i) {
    if (i == argument_at) continue;
    const char code = Upper(alt[i]);
    const bool negated = i > 0 && alt[i - 1] == '!';
    const bool has_next = i + 1 < alt.size();
    const char next = has_next ? alt[i + 1] : '\0';
    AcsTest test;
    test.Present = true;
    test.Negated = negated;
    switch (code) {
      case 'S':
        // The two forms fill separate values, so "s10!s50" combines into levels 10 to 49.
        if (negated) {
          security_bound = DigitsToEnd(alt, i);
        } else {
          result.MinSecurity = DigitsAmong(alt, i, 3);
        }
        continue;
      case 'D':
        if (negated) {
          download_bound = DigitsToEnd(alt, i);
        } else {
          result.MinDownload = DigitsAmong(alt, i, 3);
        }
        continue;
      case 'M':
      case 'L':
        test.Number = DigitsAmong(alt, i, 4);
        TestFor(result, code == 'M' ? AcsTestLetter::M : AcsTestLetter::L) = test;
        continue;
      case 'T':
      case 'B':
      case 'N':
      case 'U': {
        test.Number = FollowingNumber(alt, i);
        const AcsTestLetter letter = code == 'T'   ? AcsTestLetter::T
                                     : code == 'B' ? AcsTestLetter::B
                                     : code == 'N' ? AcsTestLetter::N
                                                   : AcsTestLetter::U;
        TestFor(result, letter) = test;
        continue;
      }
      case 'G':
        // Going through unsigned char keeps a real character at 0 or above, so -1 can only mean
        // that the text ended here.
        test.Character = has_next ? static_cast<unsigned char>(Upper(next)) : -1;
        TestFor(result, AcsTestLetter::G) = test;
        argument_at = i + 1;
        continue;
      case 'F':
        if (i > 0 && Upper(alt[i - 1]) == 'L') continue;
        test.Character = has_next ? static_cast<unsigned char>(next) : -1;
        TestFor(result, AcsTestLetter::F) = test;
        argument_at = i + 1;
        continue;
      case 'E':
        // Leaves argument_at alone, so the next letter is still read as a code: "Es50" acts as
        // "s50".
        if (!has_next || !IsAttributeLetter(Upper(next))) continue;
        test.Character = static_cast<unsigned char>(Upper(next));
        TestFor(result, AcsTestLetter::E) = test;
        argument_at = i + 1;
        continue;
      case 'J':
        TestFor(result, AcsTestLetter::J) = test;
        continue;
      default:
        continue;
    }
  }
  // Replaced only after the loop, so that a later "!s" without digits also ends up as 256,
  // whatever bound came before it.
  result.SecurityBound = security_bound == 0 ? 256 : security_bound;
  result.DownloadBound = download_bound == 0 ? 256 : download_bound;
  return result;
}

// F takes its letter as written: only an upper-case letter names an AR flag.
bool CallerHasArFlag(int c) {
  return c >= 'A' && c <= 'Z' && ArFlagSet(RenegadeUser.ArFlags, static_cast<char>(c));
}

bool HasAttribute(int c) {
  switch (c) {
    case 'A':
      return (RenegadeUser.Flags & kUserFlagA) != 0;
    case 'V':
      return (RenegadeUser.Flags & kUserFlagV) != 0;
    case 'N':
      return (RenegadeUser.Flags & kUserFlagN) != 0;
    case 'R':
      return (RenegadeUser.Flags2 & kUserFlag2R) != 0;
    default:
      return false;
  }
}

int32_t MinutesLeft() {
  const int32_t s = DoorState.SecondsLeft;
  // Plain division truncates toward zero and would turn -1 second into 0 minutes, passing "t0";
  // here -1 and -60 give -1, and -61 gives -2. Adding 1 before the sign change keeps the smallest
  // int32_t from overflowing.
  return s >= 0 ? s / 60 : -((-(s + 1)) / 60) - 1;  // rounded down
}

// Gives the plain result of the test; AcsAlternativePasses applies the negation.
bool Outcome(AcsTestLetter letter, const AcsTest& test) {
  switch (letter) {
    case AcsTestLetter::M:
      return RenegadeUser.FieldM == test.Number;
    case AcsTestLetter::L:
      return RenegadeUser.FieldL == test.Number;
    case AcsTestLetter::E:
      return HasAttribute(test.Character);
    case AcsTestLetter::J:
      return (RenegadeUser.Flags & kUserFlagJ) != 0;
    case AcsTestLetter::T:
      return MinutesLeft() >= test.Number;
    case AcsTestLetter::G:
      return test.Character >= 0 && static_cast<unsigned char>(RenegadeUser.Sex) == test.Character;
    case AcsTestLetter::B:
      return DoorState.Baud >= test.Number;
    case AcsTestLetter::F:
      return CallerHasArFlag(test.Character);
    case AcsTestLetter::N:
      return DoorState.Node == test.Number;
    case AcsTestLetter::U:
      return DoorState.UserNumber == test.Number;
  }
  return false;
}

}  // namespace

AcsExpression ParseAcs(std::string_view text) {
  AcsExpression expression;
  text = text.substr(0, kAcsMaxLength);
  if (text.empty()) return expression;
  std::size_t start = 0;
  while (expression.Alternatives.size() < kAcsMaxAlternatives) {
    const std::size_t bar = text.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
    expression.Alternatives.push_back(ParseAlternative(text.substr(start, end - start)));
    // The piece after the last bar is stored even when empty, so "s20|" yields two alternatives.
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return expression;
}

bool AcsAlternativePasses(const AcsAlternative& alternative) {
  // Needed because the default ranges and absent tests would otherwise let an empty alternative
  // pass for ordinary levels.
  if (alternative.Empty) return false;
  if (DoorState.SecurityLevel < alternative.MinSecurity ||
      DoorState.SecurityLevel >= alternative.SecurityBound)
    return false;
  if (RenegadeUser.DownloadSecurityLevel < alternative.MinDownload ||
      RenegadeUser.DownloadSecurityLevel >= alternative.DownloadBound)
    return false;
  for (std::size_t k = 0; k < kAcsTestLetters; ++k) {
    const AcsTest& test = alternative.Tests[k];
    // A test fails when its result equals Negated: false for a plain code, true for one with "!".
    if (test.Present && Outcome(static_cast<AcsTestLetter>(k), test) == test.Negated) return false;
  }
  return true;
}

bool EvaluateAcs(const AcsExpression& expression) {
  for (const AcsAlternative& alternative : expression.Alternatives)
    if (AcsAlternativePasses(alternative)) return true;
  return false;
}

bool EvaluateAcs(std::string_view text) {
  // A pass over the index tests the same few conditions item after item: the
  // last one parsed is kept. Parsing depends on the text alone; the test
  // itself is made anew every time.
  static std::string parsed_text;
  static AcsExpression parsed;
  static bool held = false;
  if (!held || text != parsed_text) {
    parsed = ParseAcs(text);
    // Keeps its own copy, since the characters behind the view may be gone by the next call.
    parsed_text.assign(text);
    held = true;
  }
  return EvaluateAcs(parsed);
}
