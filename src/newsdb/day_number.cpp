#include "newsdb/day_number.h"

#include <string>

#include "platform/ascii.h"
#include "platform/text.h"

namespace {

// Characters `from` to `from` + 1 (counted from 1) as a number; 0 when that is
// not a whole non-negative number or the text is too short to hold them.
int32_t Piece(std::string_view text, std::size_t from) {
  if (text.size() < from) return 0;
  return TextToNumber(text.substr(from - 1, 2));
}

}  // namespace

int32_t DayNumber(std::string_view mmddyy) {
  const int32_t mm = Piece(mmddyy, 1), dd = Piece(mmddyy, 4);
  int32_t yy = Piece(mmddyy, 7);
  const bool two_digit_year = mmddyy.size() >= 8 && IsDigit(mmddyy[6]) && IsDigit(mmddyy[7]);
  if (two_digit_year && yy < 80) yy += 100;
  return dd + 31 * mm + 365 * yy;
}
