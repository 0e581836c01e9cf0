// Access conditions: who may read an item or use a special function.
//
// An expression is a list of alternatives separated by "|"; it is granted when
// at least one alternative passes. An alternative is a run of codes written one
// after another; characters that are no part of a code are ignored. A code is a
// letter (either case), optionally preceded directly by "!", and its argument:
//
//   S n   security level >= n        !S n  security level < n  (n 0 = 256)
//   D n   download level >= n        !D n  download level < n  (n 0 = 256)
//   M n   the M byte == n            L n   the L byte == n
//   T n   minutes left >= n          B n   baud rate >= n
//   N n   node == n                  U n   user number == n
//   G c   sex == upper-cased c       F c   AR flag c (A..Z) is set
//   E c   attribute c (A, N, R, V; any other c makes E no code at all)
//   J     the J bit of the user flags
//
// Arguments: S and D take the digits among the next three characters, M and L
// among the next four (other characters are skipped); !S and !D every digit to
// the end of the alternative (a 16-bit bound); T, B, N and U the run of "0".."9",
// "/" and ":" right after the letter, which counts only as a plain decimal number
// (else 0). The character after F, G or E is its argument and never a code of its
// own; an F right after an L is not a code either.
//
// Within one alternative the last code of each letter counts ("!" inverts its
// test). The alternative passes when
//   min security <= DoorState.SecurityLevel < security bound,
//   min download <= RenegadeUser.DownloadSecurityLevel < download bound,
// and the last M, L, E, J, T, G, B, F, N and U tests (true when absent) all hold.
// An empty alternative never passes; at most ten alternatives are held and any
// further ones are ignored; the expression is at most 255 characters.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// The ten letters whose last test counts, in the order of AcsAlternative::Tests.
enum class AcsTestLetter : uint8_t { M, L, E, J, T, G, B, F, N, U };
inline constexpr std::size_t kAcsTestLetters = 10;
inline constexpr std::size_t kAcsMaxAlternatives = 10;
inline constexpr std::size_t kAcsMaxLength = 255;

// The last code of one letter in an alternative.
struct AcsTest {
  bool Present = false;
  bool Negated = false;
  int32_t Number = 0;  // M, L, T, B, N, U
  int Character = -1;  // G (upper-cased), F (as written), E (upper-cased); -1 = none
};

struct AcsAlternative {
  bool Empty = true;
  int32_t MinSecurity = 0;
  int32_t SecurityBound = 256;  // 0 read from the text is already 256 here
  int32_t MinDownload = 0;
  int32_t DownloadBound = 256;
  std::array<AcsTest, kAcsTestLetters> Tests{};
};

struct AcsExpression {
  std::vector<AcsAlternative> Alternatives;  // at most kAcsMaxAlternatives
};

// Reads an expression (cut at 255 characters) into its alternatives.
AcsExpression ParseAcs(std::string_view text);
// Whether the caller online (DoorState, RenegadeUser) passes one alternative.
bool AcsAlternativePasses(const AcsAlternative& alternative);
// Whether the caller online passes the expression: any non-empty alternative passes.
bool EvaluateAcs(const AcsExpression& expression);
bool EvaluateAcs(std::string_view text);
