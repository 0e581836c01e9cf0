/*
 * Holds the reader's progress counts and sets them to zero.
 */
#include "state/reader_progress.h"

ReaderProgressRecord ReaderProgress;

void ResetReaderProgress() { ReaderProgress = ReaderProgressRecord{}; }
