// Percent codes: the configurable end-of-mode texts and the reader's prompt bar
// name the program, the board, the caller and the reader's progress through
// two-letter codes led by "%" (upper case only): %PN %NN %BN %UN %UH %BD %TL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The reader's progress, shown by %NN as "shown/selected": the items shown so far
// and the items that qualify for showing. READ sets both; they start at 0.
struct ReaderProgressRecord {
  int32_t ShownCount = 0;
  int32_t SelectedCount = 0;
};

extern ReaderProgressRecord ReaderProgress;

// Puts ReaderProgress back to its start values.
void ResetReaderProgress();

// Sets `value` to the current value of one code ("PN", "NN", ...) and returns
// true; false when the two characters are no code.
bool PercentCodeValue(std::string_view code, std::string& value);

// The text (cut at 255) with every code replaced by its current value, scanning
// on after each inserted value (a value is never scanned for codes); the result
// is kept to 255 characters. Pipe codes and any other "%" pass unchanged.
std::string ExpandPercentCodes(std::string_view text);
