/*
 * Runs READ to its end against small databases and checks what the caller receives. Each test
 * stores items with their texts, queues the far end's replies to the prompts it expects, runs the
 * mode and then searches the captured output. The replies have to be queued before Run, because
 * ReadMode comes back only as an exit code once the whole run is over. The selection cases share
 * one set of six items and vary just the last call date and /I.
 */
#include "reading/read_mode.h"

#include <gtest/gtest.h>

#include "support/reading_test_fixture.h"

namespace {

using reading_test::Count;
using reading_test::InOrder;
using reading_test::Item;
using reading_test::kPausePrompt;
using reading_test::ReadingTest;

constexpr const char* kBannerTitle = "       BELLCAST (v1.21) Beta-01 ";

class ReadTest : public ReadingTest {
 protected:
  // Six items: new, old, old but every time, new but deleted (and every time),
  // new but beyond the caller's access, posted on the day of the last call.
  void SixItems() {
    std::vector<NewsItemRecord> items = {
        Item("Fresh news", "06/20/95"),          Item("Old news", "01/10/95"),
        Item("Every time", "01/10/95"),          Item("Deleted news", "06/20/95"),
        Item("Secret news", "06/20/95", "S200"), Item("Same day", "06/15/95")};
    items[2].EveryTime = true;
    items[3].Deleted = true;
    items[3].EveryTime = true;
    std::vector<std::vector<std::string>> texts;
    // Each text repeats the title of its item, so the output tells which text was shown, and
    // counting "Text of " gives the number of items displayed.
    for (const NewsItemRecord& item : items) texts.push_back({"Text of " + item.Title});
    Database(items, texts);
  }
};

// The two lists run in parallel: the test reads both with the same index, so they must have the
// same length.
struct SelectionCase {
  const char* last_call;
  bool ignore_dates;
  std::vector<std::string> shown;     // titles, in order
  std::vector<std::string> statuses;  // the header's news status of each
};

// GoogleTest calls this to name the case in its messages.
void PrintTo(const SelectionCase& c, std::ostream* os) {
  *os << "last call " << c.last_call << (c.ignore_dates ? " with /I" : "");
}

class ReadSelection : public ReadTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ReadSelection, ShowsTheSelectedItemsInOrderAndCloses) {
  const SelectionCase& c = GetParam();
  DoorState.LastCallDate = c.last_call;
  IgnoreDates = c.ignore_dates ? 1 : 0;
  SixItems();
  const std::string total = std::to_string(c.shown.size());
  Far().Answer(kPausePrompt, " ");
  // The prompt carries the number of selected items as its total. With three titles expected the
  // replies wait for "[1/3]", "[2/3]" and "[3/3]", so a wrong selection changes the prompt and no
  // reply matches it.
  for (std::size_t k = 1; k <= c.shown.size(); ++k)
    Far().Answer("[" + std::to_string(k) + "/" + total + "]", "\r");
  EXPECT_EQ(Run([] { ReadMode(); }), 0);

  const std::string out = Output();
  std::vector<std::string> order = {kBannerTitle, kPausePrompt};
  for (std::size_t k = 0; k < c.shown.size(); ++k) {
    order.push_back(c.shown[k]);
    order.push_back("News Status: (" + c.statuses[k] + ")");
    order.push_back("Text of " + c.shown[k] + "\r\n");
    order.push_back("[" + std::to_string(k + 1) + "/" + total + "]");
  }
  order.push_back("News reading complete.  Returning you to Test Board.\r\n");
  EXPECT_TRUE(InOrder(out, order));
  for (const char* never : {"Deleted news", "Secret news"})
    EXPECT_EQ(out.find(never), std::string::npos) << never;
  // The order check alone would let an extra item slip in between; the count rules that out.
  EXPECT_EQ(Count(out, "Text of "), c.shown.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSelection,
    ::testing::Values(
        SelectionCase{
            "06/15/95", false, {"Fresh news", "Every time", "Same day"}, {"New", "Old", "New"}},
        // A first call (last call reset to 01/01/80) makes everything new.
        SelectionCase{"01/01/80",
                      false,
                      {"Fresh news", "Old news", "Every time", "Same day"},
                      {"New", "New", "New", "New"}},
        SelectionCase{"12/31/95", false, {"Every time"}, {"Old"}},
        // /I shows every readable, undeleted item; the status still follows the dates.
        SelectionCase{"12/31/95",
                      true,
                      {"Fresh news", "Old news", "Every time", "Same day"},
                      {"Old", "Old", "Old", "Old"}}));

struct NothingCase {
  const char* name;
  bool items;
};

void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class ReadNothing : public ReadTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(ReadNothing, SaysSoWithTheBoardsNameWithoutBanner) {
  // Against this date the item of 01/10/95 is old. The one of 12/31/95 still counts as new, since
  // the day of the last call is included, so only its Deleted mark keeps it out.
  DoorState.LastCallDate = "12/31/95";
  if (GetParam().items) {
    // One item is old; the other is new but deleted.
    NewsItemRecord gone = Item("Gone", "12/31/95");
    gone.Deleted = true;
    Database({Item("Old news", "01/10/95"), gone}, {{"a"}, {"b"}});
  } else {
    Database({}, {});
  }
  EXPECT_EQ(Run([] { ReadMode(); }), 0);
  const std::string out = Output();
  EXPECT_TRUE(
      InOrder(out, {"\f", "There are no unread news bulletins.  Returning to Test Board.\r\n"}))
      << GetParam().name;
  // With nothing to show, neither the title banner nor the first pause may appear.
  EXPECT_EQ(out.find(kBannerTitle), std::string::npos);
  EXPECT_EQ(out.find(kPausePrompt), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadNothing,
                         ::testing::Values(NothingCase{"old and deleted items", true},
                                           NothingCase{"empty database", false}));

TEST_F(ReadTest, AnEmptyClosingStringGivesOnlyALineEnd) {
  NewsConfig.ModeStrings[1] = "";
  Database({}, {});
  EXPECT_EQ(Run([] { ReadMode(); }), 0);
  EXPECT_EQ(Output(), "\f\r\n");
}

TEST_F(ReadTest, WithoutTheUserFileTheRunEndsSilently) {
  SixItems();
  // USERS.DAT cannot be opened in a folder that does not exist. Four of the six items could be
  // shown to this caller otherwise, so the empty output proves that the run ended before it
  // displayed anything.
  RenegadeConfig.DataPath = path_ + "/nowhere/";
  EXPECT_EQ(Run([] { ReadMode(); }), 0);
  EXPECT_EQ(Output(), "");
}

TEST_F(ReadTest, PlaceholdersShowTheCallersRecordAsItIsNow) {
  Database({Item("Greeting", "06/20/95")}, {{"Welcome, [FIRST] ([HANDLE])!"}});
  WriteUsers("JANE DOE", "JD");  // changed on the board since the run began
  Far().Answer(kPausePrompt, " ");
  Far().Answer("[1/1]", "\r");
  EXPECT_EQ(Run([] { ReadMode(); }), 0);
  // The record holds capitals, but the placeholders give proper case: "JANE DOE" yields "Jane" for
  // [FIRST] and "JD" yields "Jd".
  EXPECT_NE(Output().find("Welcome, Jane (Jd)!\r\n"), std::string::npos) << Output();
}

TEST_F(ReadTest, ReRead_RShowsTheSameItemAgainWithoutItsReadingPause) {
  // The ;DELAY line splits the first text, so its first showing has a countdown and a pause
  // between "One" and "Two".
  Database({Item("First", "06/20/95"), Item("Second", "06/20/95")},
           {{"One", ";DELAY 2", "Two"}, {"Three"}});
  Far().Answer(kPausePrompt, " ");  // before the first item
  Far().Answer("Complete.", "");
  Far().Answer(kPausePrompt, " ");  // after the ;DELAY countdown
  Far().Answer("[1/2]", "r");
  // "[1/2]" needs two replies, because R brings back the same item and its number instead of
  // moving on to "[2/2]".
  Far().Answer("[1/2]", "\r");
  Far().Answer("[2/2]", "\r");
  EXPECT_EQ(Run([] { ReadMode(); }), 0);
  const std::string out = Output();
  EXPECT_TRUE(InOrder(out, {"First", "One\r\n", "Reading Pause", "Two\r\n", "[1/2]", "R\r\n\r\n",
                            "First", "One\r\n", "Two\r\n", "[1/2]", "Second", "Three\r\n", "[2/2]",
                            "News reading complete."}));
  EXPECT_EQ(Count(out, "Reading Pause"), 1u);
  // One prompt comes before the first item and one after the countdown; a third would mean that
  // the second showing had paused too.
  EXPECT_EQ(Count(out, kPausePrompt), 2u);
}

}  // namespace
