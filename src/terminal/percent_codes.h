// Percent codes: the configurable end-of-mode texts and the reader's prompt bar
// name the program, the board, the caller and the reader's progress through
// two-letter codes led by "%" (upper case only): %PN %NN %BN %UN %UH %BD %TL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/reader_progress.h"  // %NN reads ReaderProgress

// Sets `value` to the current value of one code ("PN", "NN", ...) and returns
// true; false when the two characters are no code.
bool PercentCodeValue(std::string_view code, std::string& value);

// The text (cut at 255) with every code replaced by its current value, scanning
// on after each inserted value (a value is never scanned for codes); the result
// is kept to 255 characters. Pipe codes and any other "%" pass unchanged.
std::string ExpandPercentCodes(std::string_view text);
