/*
 * Fills the line editor's buffer from a stored item, cutting the number of lines and the length of
 * each to the editor's limits.
 */
#include "editor/item_load.h"

#include "editor/edit_buffer.h"
#include "newsdb/item_rewrite.h"
#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "state/news_item.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

void LoadItemIntoBuffer() {
  const int32_t position = NewsDatabase.Position > 0 ? NewsDatabase.Position - 1 : 0;
  ShowCaller("", 2);
  ShowCaller("|16|09■ |11Retrieving Message."_cp, 1);
  plat::Delay(100);
  KitClearScreen();
  std::vector<std::string> lines;
  if (!LoadItemForEdit(position, lines)) return;
  const std::size_t count = std::min<std::size_t>(lines.size(), kEditorMaxLines);
  // Slots count from 1, so lines[0] goes to slot 1 and the last of 12 lines to slot 12.
  for (std::size_t i = 0; i < count; ++i) {
    EditBuffer.Lines[i + 1] = lines[i];
    if (EditBuffer.Lines[i + 1].size() > kEditorLineMax)
      EditBuffer.Lines[i + 1].resize(kEditorLineMax);
  }
}
