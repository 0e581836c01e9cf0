// The reader's progress, shown by %NN as "shown/selected": the items shown so far
// and the items that qualify for showing. READ sets both; they start at 0.
#pragma once

#include <cstdint>

struct ReaderProgressRecord {
  int32_t ShownCount = 0;
  int32_t SelectedCount = 0;
};

extern ReaderProgressRecord ReaderProgress;

// Puts ReaderProgress back to its start values.
void ResetReaderProgress();
