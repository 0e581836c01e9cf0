/*
 * Asks for the fields of a news item and puts the answers in PendingItem, the record the line
 * editor fills before and during a run. A new item goes through the questions in turn, except
 * those a command switch has answered, while the options menu runs them one at a time and redraws
 * from PendingItem after each. The news date goes straight to NewsItem instead, and a changed
 * author goes to both records. Yes/no answers all come through one key reader, and aborting from
 * the title question can end the whole program.
 */
#include "editor/option_prompts.h"

#include "access/acs.h"
#include "editor/edit_buffer.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "reading/text_file.h"
#include "session/close_and_exit.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

constexpr char kEnter = 13, kBackspace = 8;

// Y, N or Enter; Enter means No. Writes "Yes" or "No" and waits 125 ms.
uint8_t AskFlag(std::string_view question) {
  ShowCaller("", 2);
  ShowCaller(question, 0);
  const bool yes = ReadAnswerKey() == 'Y';
  KitWrite(yes ? "Yes" : "No");
  plat::Delay(125);
  return yes ? 1 : 0;
}

// Without the needed access the name stays as it is and a notice is shown. An empty answer also
// keeps the old name. A new one goes to both records, as the options menu shows the author from
// PendingItem.
void AskAuthor() {
  if (DoorState.Baud == 0 || EvaluateAcs(NewsConfig.SpecialAcs)) {
    ShowCaller("", 2);
    ShowCaller("|07Enter the user name of the author: |15", 0);
    const std::string name = KitReadLine(50, false);
    if (!name.empty()) {
      NewsItem.Author = CutTo(name, 36);
      PendingItem.Author = NewsItem.Author;
    }
  } else {
    ShowCaller("", 2);
    ShowCaller("This option cannot be changed by you.", 1);
    DoorState.LineCount = 250;
    PagePause(kPauseOneLineEnd);
  }
}

}  // namespace

// Other keys are dropped without an echo. Enter comes back as itself, so the caller decides what
// it means; the callers here test for 'Y' alone, which makes Enter a No.
char ReadAnswerKey() {
  for (;;) {
    const char key = KitReadKey();
    if (key == 'y' || key == 'Y') return 'Y';
    if (key == 'n' || key == 'N') return 'N';
    if (key == kEnter) return kEnter;
  }
}

bool AskAbortQuestion() {
  ShowCaller("", 1);
  ShowCaller("|08|07Abort this news message? |08[No]: |15", 0);
  if (ReadAnswerKey() != 'Y') {
    ShowCaller("|15No", 0);
    return false;
  }
  KitWrite("Yes");
  ShowCaller("", 2);
  ShowCaller("|09■ |11News Input Aborted."_cp, 1);
  plat::Delay(200);
  // A new item ends the program here. In an edit run control goes on, and Finished is what stops
  // the keystroke loop.
  if (EditFlag == 0) CloseAndExit();
  EditBuffer.Finished = true;
  return true;
}

void AskTitle() {
  for (;;) {
    if (DoorState.Active == 1) KitFlushInput();
    ShowCaller("", 2);
    ShowCaller("|07Enter the title of this news article|08: ", 1);
    ShowCaller("|08> |15", 0);
    PendingItem.Title = CutTo(KitReadLine(80, false), 60);
    bool untitled = false;
    if (!PendingItem.Title.empty()) PendingItem.TitleConfirmed = 1;
    // An empty title offers the abort only for a new item asked outside the menu; otherwise the
    // question simply comes again. Answering No to the abort also leads back to the title.
    if (PendingItem.Title.empty() && PendingItem.AskedFromMenu == 0 && EditFlag == 0) {
      ShowCaller("", 1);
      AskAbortQuestion();
    } else if (PendingItem.Title == " ") {
      // A single space is the way to ask for no title. Yes empties the title and sets untitled,
      // which lets the empty text pass the test at the end of the loop; No clears TitleConfirmed
      // so that the space is not accepted.
      ShowCaller("", 2);
      ShowCaller("|07Would you like to leave this news article |15(Untitled)|07?|08 [No]|08: |15",
                 0);
      if (ReadAnswerKey() == 'Y') {
        KitWrite("Yes");
        PendingItem.TitleConfirmed = 1;
        PendingItem.Title.clear();
        untitled = true;
      } else {
        KitWrite("No");
        PendingItem.TitleConfirmed = 0;
      }
    }
    if (PendingItem.TitleConfirmed == 1 && (!PendingItem.Title.empty() || untitled)) return;
  }
}

void AskNewsDate() {
  KitWriteLine("", 2);
  ShowCaller("|07Enter the news date (mm/dd/yy)", 1);
  ShowCaller("|09: |15", 0);
  std::string text;
  // The place of the next character, from 1, so text always holds counter - 1 characters. It is 9
  // when the date is full.
  int counter = 1;
  for (;;) {
    const char key = KitReadKey();
    if (key == kEnter) break;
    if (key == kBackspace) {
      // The slash was added by the program, so it goes together with the digit before it: "12/"
      // with counter 4 becomes "1" with counter 2.
      if (counter == 4 || counter == 7) {
        KitWrite("\b\b  \b\b");
        counter -= 2;
        text.resize(static_cast<std::size_t>(counter - 1));
      } else if (counter > 1) {
        KitWrite("\b \b");
        --counter;
        text.resize(static_cast<std::size_t>(counter - 1));
      }
      continue;
    }
    if (kNumberKeys.find(key) == std::string_view::npos || counter > 8) continue;
    text += key;
    KitWrite(std::string(1, key));
    ++counter;
    // After the second and fourth digits the slash is added at once: "12" becomes "12/" and
    // counter goes from 3 to 4.
    if (counter == 3 || counter == 6) {
      text += '/';
      KitWrite("/");
      ++counter;
    }
  }
  // Anything shorter than mm/dd/yy, an empty answer included, leaves PostDate unchanged.
  if (text.size() == 8) {
    NewsItem.PostDate = text;
    return;
  }
  // Steps back to the start of the typed text so that the notice overwrites it.
  KitWrite(std::string(text.size(), '\b'));
  ShowCaller("|12Aborted.   ", 0);
  KitClearToEndOfLine();
  ShowCaller("", 1);
  PagePause(kPauseOneLineEnd);
}

void AskReadAcs() {
  ShowCaller("", 2);
  std::string answer;
  for (;;) {
    ShowCaller("|07Enter the ACS settings for this item (?=Help)|08 [s00]: |15", 0);
    answer = KitReadLine(30, false);
    if (answer != "?") break;
    KitWriteLine("", 2);
    ShowTextFile(StartFolderFile("BC-ACS.HLP"));
  }
  if (answer.empty()) {
    answer = "s00";
    // The default is written out because the caller typed nothing that would show it.
    KitWrite(answer);
  } else if (TextToNumber(answer) > 0) {  // a security level, as any typed number reads
    // A bare number is replaced on the screen and in the answer by its ACS form: "50" becomes
    // "s50".
    EraseTyped(answer.size());
    answer = "s" + answer;
    KitWrite(answer);
  }
  PendingItem.ReadAcs = answer;
  RestoreAllowedKeys();
}

void AskDeletionDays() {
  NumberQuestion q;
  q.Question = "|07How many days before deletion (1-255,0=Manual) |08[07]: |15";
  q.Default = 7;
  q.Unit = " |07days.";
  q.ZeroText = "|15No deletion date set.";
  // The field is one byte: 256 would be cut to 0, which means no deletion date, so answers must
  // stay within 0-255.
  PendingItem.DeletionDays = static_cast<uint8_t>(AskNumber(q));
}

void AskPause() {
  NumberQuestion q;
  q.Question = "|07Enter the pause time in seconds (1-255,0=No Pause) |08[05]: |15";
  q.Default = 5;
  q.Unit = " |07seconds.";
  q.ZeroText = "No delays/pauses set.";
  PendingItem.PauseSeconds = static_cast<uint8_t>(AskNumber(q));
}

// Enter stores No even where the field was Yes before, since the question does not look at the
// present value.
void AskEveryTime() {
  PendingItem.EveryTime = AskFlag("|07Display news item during every logon? |08[No]: |15");
}

void AskAbortable() {
  PendingItem.Abortable = AskFlag("|07Allow this news item to be aborted? |08[No]: |15");
}

void ItemOptionsMenu() {
  for (;;) {
    KitClearScreen();
    ShowCaller("", 2);
    KitSetBackground(17);
    KitClearToEndOfLine();
    ShowCaller("|CL|14|17Bellcast Item Options", 2);
    ShowCaller("|16|07    1. Title             : |15", 0);
    ShowCaller(PendingItem.Title, 1);
    ShowCaller("|07    2. Read ACS          : |15", 0);
    ShowCaller(PendingItem.ReadAcs, 1);
    ShowCaller("|07    3. Deletion Days     : |15", 0);
    ShowCaller(NumberToText(PendingItem.DeletionDays), 1);
    ShowCaller("|07    4. Display Everytime : |15", 0);
    KitWriteLine(PendingItem.EveryTime == 1 ? "Yes" : "No", 1);
    ShowCaller("|07    5. Reading Pause     : |15", 0);
    ShowCaller(NumberToText(PendingItem.PauseSeconds), 1);
    ShowCaller("|07    6. News Abortable    : |15", 0);
    KitWriteLine(PendingItem.Abortable == 1 ? "Yes" : "No", 1);
    ShowCaller("|07    7. News left by      : |15", 0);
    KitWriteLine(PendingItem.Author, 2);
    KitSetBackground(17);
    KitSetBackground(16);
    ShowCaller("", 0);
    ShowCaller("|09News Settings (Q=Quit): ", 0);
    char key;
    for (;;) {
      key = KitReadKey();
      // Folds small letters to capitals, so q quits as Q does. Key 8, the news date, is accepted
      // although the screen has no line for it.
      if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
      if ((key >= '1' && key <= '8') || key == 'Q') break;
    }
    ShowCaller("|11", 0);
    KitWrite(std::string(1, key));
    plat::Delay(80);
    switch (key) {
      case '1':
        do {
          ShowCaller("", 0);
          // Makes AskTitle ask again on an empty title instead of offering to abort the item.
          PendingItem.AskedFromMenu = 1;
          AskTitle();
        } while (PendingItem.Title.empty());
        break;
      case '2':
        AskReadAcs();
        break;
      case '3':
        AskDeletionDays();
        break;
      case '4':
        AskEveryTime();
        break;
      case '5':
        AskPause();
        break;
      case '6':
        AskAbortable();
        break;
      case '7':
        AskAuthor();
        break;
      case '8':
        AskNewsDate();
        break;
      // Only Q gets here, as the key loop lets nothing else through but 1 to 8.
      default:
        return;
    }
  }
}
