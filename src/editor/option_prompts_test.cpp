/*
 * Puts a caller's answers into the key queue, runs one prompt or the whole menu, and checks the
 * stored fields and the text on the console. The keys must carry each prompt to its end, since a
 * prompt goes on reading until it has its answer. Tests with a table of cases call SetUp for each
 * row, so that no value or screen text carries over.
 */
#include "editor/option_prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "state/news_item.h"
#include "support/editor_test_fixture.h"

namespace {

using OptionPromptsTest = EditorFixture;

// "123" becomes "12/3", four characters, and is refused. In "12\b\b3" the first Backspace takes
// "2/" and the second the "1", which leaves just "3".
TEST_F(OptionPromptsTest, TheNewsDateTakesEightCharactersWithItsSlashes) {
  struct Case {
    const char* Keys;
    const char* Date;  // NewsItem.PostDate afterwards ("01/01/90" when unchanged)
    bool Aborted;
  } cases[] = {
      {"123195\r", "12/31/95", false},
      {"12x3a195\r", "12/31/95", false},    // keys outside the number set are ignored
      {"1231951234\r", "12/31/95", false},  // at most eight characters
      {"12\b23195\r", "12/31/95", false},   // Backspace after a slash leaves "1"
      {"12\b\b3\r", "01/01/90", true},
      {"123\r", "01/01/90", true},
      {"\r", "01/01/90", true},
  };
  for (const Case& c : cases) {
    SetUp();
    // A known date beforehand makes an unchanged PostDate recognisable.
    NewsItem.PostDate = "01/01/90";
    KitStuffKeys(std::string(c.Keys) + "k");  // "k" answers the forced pause
    AskNewsDate();
    EXPECT_EQ(NewsItem.PostDate, c.Date) << c.Keys;
    EXPECT_EQ(ConsoleShows("Aborted."), c.Aborted) << c.Keys;
  }
}

// "0" stays bare because only numbers above zero get the "s"; " 50" keeps its space and "007" its
// zeros because the typed text is prefixed, not the number read from it.
TEST_F(OptionPromptsTest, TheAccessAnswerBecomesALevelOrStaysAsTyped) {
  struct Case {
    const char* Keys;
    const char* Acs;
  } cases[] = {{"\r", "s00"},     {"50\r", "s50"},  {"0\r", "0"},     {"s10!s50\r", "s10!s50"},
               {" 50\r", "s 50"}, {"50x\r", "50x"}, {"007\r", "s007"}};
  for (const Case& c : cases) {
    SetUp();
    KitStuffKeys(c.Keys);
    AskReadAcs();
    EXPECT_EQ(PendingItem.ReadAcs, c.Acs) << c.Keys;
    // The full key set must be in force again on return, whichever way the answer was handled.
    EXPECT_EQ(DoorState.AllowedKeys, FullAllowedKeys());
  }
}

// 256 and 300 lie above the range, so the prompt has to refuse them and take the second number in
// the queue.
TEST_F(OptionPromptsTest, DaysAndPauseTakeZeroTo255WithTheirDefaults) {
  struct Case {
    bool Days;
    const char* Keys;
    int Value;
    const char* Shown;
  } cases[] = {
      {true, "\r", 7, "7 days."},
      {true, "0\r", 0, "No deletion date set."},
      {true, "256\r255\r", 255, "255 days."},
      {false, "\r", 5, "5 seconds."},
      {false, "300\r0\r", 0, "No delays/pauses set."},
      {false, "255\r", 255, "255 seconds."},
  };
  for (const Case& c : cases) {
    SetUp();
    KitStuffKeys(c.Keys);
    if (c.Days) {
      AskDeletionDays();
      EXPECT_EQ(PendingItem.DeletionDays, c.Value) << c.Keys;
    } else {
      AskPause();
      EXPECT_EQ(PendingItem.PauseSeconds, c.Value) << c.Keys;
    }
    EXPECT_TRUE(ConsoleShows(c.Shown)) << c.Keys;
  }
}

// "x", "q" and "1" are skipped before the "y" counts. The last step answers N while EveryTime is
// still 1, which shows that a No is really stored.
TEST_F(OptionPromptsTest, YesNoPromptsIgnoreOtherKeysAndEnterMeansNo) {
  KitStuffKeys("xq1y");
  AskEveryTime();
  EXPECT_EQ(PendingItem.EveryTime, 1);
  KitStuffKeys("\r");
  AskAbortable();
  EXPECT_EQ(PendingItem.Abortable, 0);
  KitStuffKeys("N");
  AskEveryTime();
  EXPECT_EQ(PendingItem.EveryTime, 0);
}

TEST_F(OptionPromptsTest, TheMenuListsTheValuesAndChangesTheAuthorLocally) {
  PendingItem.Title = "Old";
  PendingItem.ReadAcs = "s20";
  PendingItem.DeletionDays = 9;
  PendingItem.EveryTime = 1;
  // 7 opens the author prompt, the name ends with Enter, and the small q leaves the menu after it
  // has been redrawn with the new author.
  KitStuffKeys("7Jane Doe\rq");
  ItemOptionsMenu();
  EXPECT_EQ(PendingItem.Author, "Jane Doe");
  EXPECT_EQ(NewsItem.Author, "Jane Doe");
  EXPECT_TRUE(ConsoleShows("    1. Title             : Old"));
  EXPECT_TRUE(ConsoleShows("    2. Read ACS          : s20"));
  EXPECT_TRUE(ConsoleShows("    3. Deletion Days     : 9"));
  EXPECT_TRUE(ConsoleShows("    4. Display Everytime : Yes"));
  EXPECT_TRUE(ConsoleShows("    7. News left by      : Jane Doe"));
}

TEST_F(OptionPromptsTest, TheMenuRefusesTheAuthorToARemoteCallerWithoutAccess) {
  // A Baud other than 0 rules out the local way in, so the decision rests on SpecialAcs, which
  // level 10 is expected to fail.
  DoorState.Baud = 2400;
  DoorState.SecurityLevel = 10;
  PendingItem.Author = "Joe";
  // "k" answers the forced pause; were the author asked for, "kq" would be read
  // as a name without its Enter and the run would end waiting for it.
  KitStuffKeys("7kq");
  ItemOptionsMenu();
  EXPECT_EQ(PendingItem.Author, "Joe");
}

}  // namespace
