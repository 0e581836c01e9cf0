#include "editor/save_item.h"

#include "editor/edit_buffer.h"
#include "editor/option_prompts.h"
#include "editor/save_existing_item.h"
#include "newsdb/news_database.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "session/close_and_exit.h"
#include "session/news_notices.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

// Appends the message as a new item. Its first line is settled under the
// database's writer lock at this moment, so items other nodes added or packed
// while this one was typed are neither overlapped nor lost.
void SaveNewItem() {
  StampNewsDate();
  FillNewsItem();
  ShowCaller("", 2);
  const AppendOutcome appended = AppendNewsItem(MessageLines());
  if (appended != AppendOutcome::Appended) {  // damaged or full: back to typing
    ShowAppendRefused(appended);
    return;
  }
  ShowCaller("|CL|08■ |07News item added.  |07Closing database."_cp, 1);
  KitClearToEndOfLine();
  ShowCaller("", 1);
  ShowCaller("Would you like to post another news item? |08[No]: |15", 0);
  if (ReadAnswerKey() == 'Y') {
    KitWrite("Yes");
    PendingItem.Abortable = 1;
    plat::Delay(125);
    EditBuffer.PostAnother = true;
    EditBuffer.Finished = true;
    return;
  }
  KitWrite("No");
  ShowCaller("", 1);
  plat::Delay(125);
  CloseNewsDatabase();
  CloseAndExit();
}

}  // namespace

void SaveCommand() {
  ShowCaller("", 1);
  ShowCaller("|07Save this news message? |08[Yes]: |15", 0);
  if (ReadAnswerKey() == 'N') {
    KitWrite(std::string(32, '\b'));
    ShowCaller("|15Continue...                      ", 1);
    KitWrite(std::string(32, '\b'));
    return;
  }
  if (EditBuffer.CurrentLine == 1) {
    ShowCaller("", 1);
    ShowCaller("|15Save aborted.  Continue...", 1);
    return;
  }
  KitWrite("Yes");
  if (EditFlag == 0) {
    SaveNewItem();
    return;
  }
  SaveExistingItem();
}
