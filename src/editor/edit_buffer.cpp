/*
 * Holds the line editor's two global records and the steps around an editing run. StartEditBuffer
 * prepares the slots, AppendToSlot adds text within the limits, and MessageLines copies the
 * finished lines out. FillNewsItem and StampNewsDate carry the options and the time into NewsItem,
 * separately, so a caller can do one without the other.
 */
#include "editor/edit_buffer.h"

#include "access/acs.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "state/news_config.h"
#include "state/news_item.h"

EditBufferRecord EditBuffer;
PendingItemRecord PendingItem;

void ResetLineEditor() {
  // Unlike StartEditBuffer, this also clears WrapDone and SharedText.
  EditBuffer = EditBufferRecord{};
  PendingItem = PendingItemRecord{};
}

void StartEditBuffer() {
  // In place, field by field (the start values of EditBufferRecord): the slots
  // keep their room, and no second record of 203 slots is made.
  EditBufferRecord& b = EditBuffer;
  for (std::string& line : b.Lines) line.clear();
  // The remainder keeps the code at two digits: 3 gives "|03|16".
  b.Lines[0] = Format("|%02d|16", NewsConfig.EditorColor % 100);
  b.LineCount = 0;
  b.CurrentLine = 1;
  b.RawColumn = 1;
  b.NoStore = false;
  b.AfterCommand = false;
  b.Finished = false;
  b.PostAnother = false;
  b.HelpPending = false;
  b.Key = ' ';
}

std::vector<std::string> MessageLines() {
  // The overflow slots 201 and 202 are left out even if LineCount is higher.
  const int count = std::min<int>(EditBuffer.LineCount, kEditorMaxLines);
  return std::vector<std::string>(EditBuffer.Lines.begin() + 1,
                                  EditBuffer.Lines.begin() + 1 + count);
}

void AppendToSlot(int slot, std::string_view text) {
  // A slot outside 0 to 202 is ignored silently.
  if (slot < 0 || slot >= kEditorSlots) return;
  std::string& line = EditBuffer.Lines[static_cast<std::size_t>(slot)];
  line.append(text);
  // With 250 characters stored, appending 10 keeps the first 5 of them.
  if (line.size() > kEditorLineMax) line.resize(kEditorLineMax);
}

void StampNewsDate() {
  NewsItem.PostDate = plat::TodayMmDdYy();
  NewsItem.PostTime = plat::NowHhMm();
}

void FillNewsItem() {
  NewsItem.Title = CutTo(PendingItem.Title, 60);
  NewsItem.Author = CutTo(PendingItem.Author, 36);
  NewsItem.ReadAcs = CutTo(PendingItem.ReadAcs, 30);
  NewsItem.PauseSeconds = PendingItem.PauseSeconds;
  // Only exactly 1 counts as yes.
  NewsItem.Abortable = PendingItem.Abortable == 1;
  NewsItem.EveryTime = PendingItem.EveryTime == 1;
  NewsItem.Deleted = false;
  NewsItem.SpecialAccess = EvaluateAcs(NewsConfig.SpecialAcs);
  NewsItem.DeletionDays = PendingItem.DeletionDays;
}
