/*
 * Settles an edited item's date from one key, fills NewsItem from the options and hands the
 * message lines to RewriteLoadedItem, whose result decides between ending the editor and going
 * back to typing.
 */
#include "editor/save_existing_item.h"

#include "editor/edit_buffer.h"
#include "editor/option_prompts.h"
#include "newsdb/item_rewrite.h"
#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "session/news_notices.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

void SaveExistingItem() {
  // Taken before the fields are filled in, so that both refusals can put the earlier ones back.
  const NewsItemRecord before = NewsItem;
  ShowCaller("", 2);
  ShowCaller("|07Update news posted time and date? |08[Yes]: |15", 0);
  // Enter comes back as 13, not 'N', and so counts as the default Yes.
  if (ReadAnswerKey() == 'N') {
    ShowCaller("No", 2);
  } else {
    ShowCaller("Yes", 2);
    ShowCaller("|09■ |11Time and Date updated."_cp, 1);
    plat::Delay(150);
    StampNewsDate();
  }
  FillNewsItem();
  switch (RewriteLoadedItem(MessageLines())) {
    case ItemRewrite::Stored:
      ShowCaller("|09■ |11Cleaning and Ordering database."_cp, 1);
      plat::Delay(250);
      ScratchFileName = "BCAST." + NumberToText(DoorState.Node);
      EditBuffer.Finished = true;
      return;
    case ItemRewrite::Changed:
      ShowItemChangedElsewhere();
      // What the other node stored stays: the editor's closing write-back
      // writes the record as it is now, not this run's refused fields.
      NewsItem = before;
      // Position counts from 1 and ReadNewsItem from 0: Position 3 rereads record 2.
      ReadNewsItem(NewsDatabase.Position - 1);
      return;
    case ItemRewrite::Full:
      ShowDatabaseFull();
      NewsItem = before;
      return;
  }
}
