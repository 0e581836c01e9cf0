/*
 * Shows the current news item as a screen of numbered fields and carries out one key at a time
 * until the sysop quits. The item is held in NewsItem, and a change made there is written to the
 * database only after the next key has been read and before that key is acted on. The title,
 * access, pause and deletion prompts leave their answers in PendingItem, and the menu copies them
 * over. Positions count from 0 and are shown from 1. If the write-back finds the database
 * replaced, the key is dropped and the screen drawn again with an item read afresh. An item must
 * have been read before the menu is entered.
 */
#include "editor/item_editor.h"

#include <string_view>

#include "childexec/dos_shell.h"
#include "config/edit_macros.h"
#include "editor/edit_buffer.h"
#include "editor/line_editor.h"
#include "editor/option_prompts.h"
#include "newsdb/news_database.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "reading/item_renderer.h"
#include "reading/text_file.h"
#include "session/close_and_exit.h"
#include "session/news_notices.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

// Letters stand here in upper case because the key is upper-cased before the search. Each
// character needs its case in ItemEditorMenu, and a case without its character here can never be
// reached.
constexpr std::string_view kMenuKeys = "12345678?CDEGJQR[]";

std::string Rule() { return RuleLine(79); }

std::string YesNo(bool yes) { return yes ? "Yes" : "No"; }

// The record position of the current item (the record last read or written).
int32_t CurrentPosition() { return NewsDatabase.Position - 1; }

// Blanks until the local cursor stands at `column`.
void PadTo(int column) {
  // The column comes from the local console, so the length of the text already written need not be
  // known. At column 60 a target of 71 gives 11 blanks; at or past the target nothing is written.
  const int blanks = column - plat::ConsoleWhereX();
  if (blanks > 0) KitWrite(std::string(static_cast<std::size_t>(blanks), ' '));
}

// The numbers shown are the menu keys that change the fields. A pause or a deletion period of 0
// means none and has its own wording.
void ShowFieldLines() {
  const NewsItemRecord& item = NewsItem;
  ShowCaller("|11  1. |03 News Title        : \"|11" + item.Title + "|03\"", 1);
  ShowCaller("|11  2. |03 News Author       : \"|11" + item.Author + "|03\"", 1);
  ShowCaller("|11  3. |03 News Security     : |11" + item.ReadAcs, 1);
  ShowCaller("|11  4. |03 Delay/Pauses      : |11" +
                 (item.PauseSeconds > 0 ? NumberToText(item.PauseSeconds) + " |03second(s)."
                                        : std::string("|11No delays.")),
             1);
  ShowCaller("|11  5. |03 Abortable?        : |11" + YesNo(item.Abortable), 1);
  ShowCaller("|11  6. |03 Display everytime : |11" + YesNo(item.EveryTime), 1);
  ShowCaller("|11  7. |03 Marked Deleted?   : |11" + YesNo(item.Deleted) +
                 (item.Deleted ? "|12 [removed when database is packed]" : ""),
             1);
  ShowCaller("|11  8. |03 Deletion Days     : |11" +
                 (item.DeletionDays > 0 ? NumberToText(item.DeletionDays) + "|03 day(s)."
                                        : std::string("Manual Deletion")),
             1);
}

// The prompt with the minutes left; returns the first key of the menu's set, upper-cased.
char ReadMenuKey() {
  // In this state, keys typed ahead are thrown away, so they cannot be taken as a choice on a
  // screen not yet seen.
  if (DoorState.Active == 1) KitFlushInput();
  // Whole minutes, rounded down: 119 seconds are shown as 1.
  ShowCaller(" |07<|15" + NumberToText(DoorState.SecondsLeft / 60) +
                 "|07 mins|07>  |08[ |07[,],Q=Quit|08 ] |07Enter Selection: |15",
             0);
  for (;;) {
    const char raw = KitReadKey();
    if (raw == 0) {
      KitReadKey();  // an extended key's scan code (PgDn is 81, "Q") is no choice
      continue;
    }
    const char key = Upper(raw);
    if (kMenuKeys.find(key) != std::string_view::npos) return key;
  }
}

// The write-back before every key. When another node swapped a rebuilt
// database in meanwhile, the position may hold another item now: nothing is
// written, the sysop is told, and the files are opened again with the item at
// the same position (or the last one) read afresh. False in that case.
bool WriteBackCurrentItem() {
  if (RewriteNewsItem()) return true;
  // Taken before the files are opened again, since opening them may change the position it is
  // derived from.
  const int32_t position = CurrentPosition();
  ShowCaller("", 2);
  ShowCaller("|09■ |11The news database was changed by another node; the item is read again."_cp,
             1);
  OpenNewsDatabaseForMode();
  const int32_t count = CountNewsItems();
  // Positions run from 0 to count - 1. With position 9 and only 6 items left, item 5 is read. An
  // empty database or a failed read ends the run, as there is nothing left to edit.
  if (count == 0 || !ReadNewsItem(position < count ? position : count - 1)) {
    KitClearScreen();
    ShowCaller("|09■ |11Sorry no news items found to edit. "_cp, 1);
    plat::Delay(125);
    CloseAndExit();
  }
  ForcedPause(kPauseOneLineEnd);
  return false;
}

void ChangeAuthor() {
  ShowCaller("", 2);
  ShowCaller("|07Enter the name of the news author: |15", 0);
  const std::string answer = KitReadLine(50, false);
  // An empty answer keeps the old author; a longer one is cut to what the record's field can hold.
  if (!answer.empty()) NewsItem.Author = CutTo(answer, news_item_layout::kAuthorMax);
}

// The digits the item number field takes: 3, or as many as the number of
// items has, so that every item of a database past 999 can be reached (as R
// shows any of them).
uint8_t ItemNumberDigits() {
  uint8_t digits = 1;
  // One digit more for each division by ten: 1204 goes to 120, 12 and 1, which makes 4 digits. A
  // database of 45 items gives 2, and the field is still 3 wide.
  for (int32_t count = CountNewsItems(); count >= 10; count /= 10) ++digits;
  return digits > 3 ? digits : uint8_t{3};
}

void GoToItem() {
  // Kept so that a number without an item can be undone: the item shown before is read again, and
  // the menu goes on with it.
  const int32_t remembered = CurrentPosition();
  ShowCaller("", 2);
  ShowCaller("|07Enter the news item number : |15", 0);
  const int32_t number = TextToNumber(KitReadLine(ItemNumberDigits(), false));
  // The number typed counts from 1, the position from 0.
  if (ReadNewsItem(number - 1)) return;
  ShowCaller("", 2);
  ShowCaller("|15Invalid item.", 1);
  ForcedPause(kPauseOneLineEnd);
  ReadNewsItem(remembered);
}

// Moves one item forward or back and wraps at both ends. Of 5 items, going on from position 4
// gives 5 and so 0, and going back from 0 gives -1 and so 4.
void StepItem(int direction) {
  RewriteNewsItem();
  const int32_t count = CountNewsItems();
  int32_t next = CurrentPosition() + direction;
  if (next >= count) next = 0;
  if (next < 0) next = count - 1;
  ReadNewsItem(next);
}

void ShowEditHelp() {
  ShowCaller("", 2);
  ShowCaller("|11Display edit mode help |03[Yes]: |11", 0);
  // Yes is the default, so any key but N shows the help.
  const char key = ReadAnswerKey();
  KitWriteLine(key == 'N' ? "No" : "Yes", 1);
  plat::Delay(200);
  KitWriteLine("", 1);
  if (key == 'N') return;
  KitClearScreen();
  DoorState.LineCount = 3;
  ShowTextFile("BC-EDIT.HLP");
}

// The item needs no saving here, because the menu has written it back before acting on the key.
[[noreturn]] void Quit() {
  RestoreScreen();
  KitWriteLine("", 2);
  CloseWithModeString(kLeavingEditString);
}

// Shows the item at its current position as a reader would get it, with EditFlag set to mark that
// this happens from the editor.
void ReadItem() {
  KitWriteLine("", 2);
  EditFlag = 1;
  const int32_t position = CurrentPosition();
  ShowItemAt(position);
}

void EditText() {
  // The flag is shared state and marks the time in which the existing text is edited; it has to be
  // cleared once the editor returns.
  EditFlag = 1;
  EditExistingItem();
  EditFlag = 0;
}

}  // namespace

// Draws the whole screen from NewsItem and the database position, so it must be called again after
// any change to either.
void DrawItemEditorScreen() {
  KitClearScreen();
  // The row is cleared with background 1 in force, which colours the title bar over its full
  // width. The background goes back to 0 before the rest is drawn.
  KitSetBackground(1);
  KitClearToEndOfLine();
  ShowCaller("|CL|17|11BELLCAST (v1.21) Beta-01 (NEWS) Editor", 2);
  KitSetBackground(0);
  ShowCaller("|16" + Rule(), 1);
  ShowCaller("   |07   News Message: |08[|15" + NumberToText(CurrentPosition() + 1) + " |07of|15 " +
                 NumberToText(CountNewsItems()) + "|08]" +
                 (NewsItem.SpecialAccess ? "|10*|11" : "|12*|11") +
                 "      |03Current Database: |11" +
                 (SwitchPresent("L") ? TextFileName : std::string("Bellcast (Default)")),
             1);
  ShowCaller(Rule(), 2);
  ShowFieldLines();
  ShowCaller("", 1);
  ShowCaller(
      "|11         E. |03 Edit News (Content)   |11  R. |03 Read Text    |11  G. |03 Go to Item",
      1);
  ShowCaller(
      "|11         J. |03 Jump to Dos (Shell)   |11  D. |03 News Date    |11  C. |03 Change Macros",
      1);
  ShowCaller("", 1);
  ShowCaller(Rule(), 1);
  ShowCaller("    |11" + NumberToText(NewsItem.LineCount) + "|03 lines, |03Posted on: |11" +
                 NewsItem.PostDate + "|03 at |11" + NewsItem.PostTime,
             0);
  // The count, date and time before it vary in length, so the help hint is placed by column.
  PadTo(71);
  ShowCaller("|07[?=Help]", 1);
  ShowCaller(Rule(), 2);
}

// Each turn draws, waits for a key, writes the item back and only then acts. This order saves the
// previous change before a key can load another item, leave for the shell or quit.
void ItemEditorMenu() {
  for (;;) {
    // Cleared on each turn, so that an earlier editing session that was finished does not count
    // for the next one.
    EditBuffer.Finished = false;
    DrawItemEditorScreen();
    const char key = ReadMenuKey();
    // The item may now be a different one, so the key chosen for the old item is dropped.
    if (!WriteBackCurrentItem()) continue;
    KitWrite(std::string(1, key));
    switch (key) {
      case '1':
        AskTitle();
        NewsItem.Title = PendingItem.Title;
        break;
      case '2':
        ChangeAuthor();
        break;
      case '3':
        AskReadAcs();
        NewsItem.ReadAcs = CutTo(PendingItem.ReadAcs, news_item_layout::kReadAcsMax);
        break;
      case '4':
        AskPause();
        NewsItem.PauseSeconds = PendingItem.PauseSeconds;
        break;
      case '5':
        // The switch changes only the record in memory. The next turn shows it, and the key after
        // that writes it.
        NewsItem.Abortable = !NewsItem.Abortable;
        break;
      case '6':
        NewsItem.EveryTime = !NewsItem.EveryTime;
        break;
      case '7':
        NewsItem.Deleted = !NewsItem.Deleted;
        break;
      case '8':
        AskDeletionDays();
        NewsItem.DeletionDays = PendingItem.DeletionDays;
        break;
      case 'D':
        AskNewsDate();
        break;
      case 'C':
        EditMacros();
        break;
      case 'J':
        RunDosShell();
        // Only the status line is drawn here; the rest of the screen follows at the top of the
        // loop.
        DrawStatusLine();
        break;
      case 'E':
        EditText();
        break;
      case 'R':
        ReadItem();
        break;
      case 'G':
        GoToItem();
        break;
      case ']':
        StepItem(1);
        break;
      case '[':
        StepItem(-1);
        break;
      case '?':
        ShowEditHelp();
        break;
      case 'Q':
        // Quit does not return, so this case needs no break.
        Quit();
      default:
        break;
    }
  }
}
