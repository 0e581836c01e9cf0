/*
 * Runs the whole program inside the test process with PUBLISH arguments, on a board set up for
 * each test, and judges it by exit code, console text and the two files in the web folder. A test
 * first writes a news database, then runs the program one or more times, then pulls titles or ids
 * out of the page and feed by plain text search. Paths are relative, so the tests depend on the
 * working directory being the board's.
 */
#include "publish/publish_mode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ending.h"
#include "session/close_and_exit.h"
#include "startup/run_program.h"
#include "state/run_state.h"
#include "support/console_text.h"
#include "support/news_database_writer.h"
#include "support/run_in_process.h"
#include "support/startup_test_board.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as written, which the byte-for-byte comparisons need. A file that
// cannot be opened reads as an empty string, not as an error, so check the exit code or the file's
// existence where that matters.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The default time counts in the tests: it places an item before one of the same day at 11:00, and
// it is the 10:30 expected in the feed's updated element.
NewsItemRecord Item(const std::string& title, const std::string& acs, const std::string& date,
                    const std::string& time = "10:30") {
  return MakeTestItem(
      title,
      {.Date = date, .Time = time, .Author = "THE SYSOP", .ReadAcs = acs, .Abortable = false});
}

// The article titles of a page, in order.
std::vector<std::string> Titles(const std::string& page) {
  // Stepping over the four characters of the opening tag moves the search on, so the same heading
  // is not found twice.
  std::vector<std::string> titles;
  for (std::size_t at = page.find("<h2>"); at != std::string::npos; at = page.find("<h2>", at)) {
    at += 4;
    titles.push_back(page.substr(at, page.find("</h2>", at) - at));
  }
  return titles;
}

// Every id="item-..." of a page and <id>urn:uuid:...</id> of a feed.
std::vector<std::string> Ids(const std::string& text, const std::string& head,
                             const std::string& tail) {
  // The head must not be empty, because its length is what moves the search forward. The tail is
  // looked for only after the head, so a quote or closing tag earlier in the text does no harm.
  std::vector<std::string> ids;
  for (std::size_t at = text.find(head); at != std::string::npos; at = text.find(head, at)) {
    at += head.size();
    ids.push_back(text.substr(at, text.find(tail, at) - at));
  }
  return ids;
}

// The board is a member, so it exists before SetUp creates the folder and is still there when
// TearDown resets the program's globals, which runs in the same process would otherwise pass on to
// the next test.
class PublishTest : public ::testing::Test {
 protected:
  StartupTestBoard board_;
  void SetUp() override { fs::create_directory("web"); }
  void TearDown() override { ResetProgramState(); }
  // A database of items, the text of each one line naming its title.
  void Write(std::vector<NewsItemRecord> items) {
    std::vector<std::vector<std::string>> texts;
    // Putting the title into the body lets one search for a title also catch an item whose text
    // leaked out without its heading. The texts are built before the items are moved away, and
    // their order must match the items'.
    for (const NewsItemRecord& item : items) texts.push_back({"|07Text of " + item.Title});
    WriteNewsDatabase(std::move(items), texts);
  }
};

// Order follows the posting time as one number: 199506201100 for the later item of 06/20/95 stands
// above 199506201030 for the earlier, and year 00 counts as 2000, so "Next century" leads. Level
// 50 adds just "Members". An item with an empty read condition is expected to stay off the web.
TEST_F(PublishTest, OnlyWhatAnAnonymousReaderMayReadAppearsNewestFirst) {
  std::vector<NewsItemRecord> items = {
      Item("Oldest public", "s0", "06/20/95"),
      Item("Members", "s50", "06/21/95"),
      Item("Deleted", "s0", "06/22/95"),
      Item("Expired", "s0", "06/23/95"),
      Item("Console only", "!B1", "06/24/95"),
      Item("Fast callers", "B2400", "06/25/95"),
      Item("The sysop", "u1", "06/26/95"),
      Item("Flag A", "fA", "06/27/95"),
      Item("No condition", "", "06/28/95"),
      Item("Not the sysop", "!u1", "06/29/95"),
      Item("Same day, later", "s0", "06/20/95", "11:00"),
      Item("Next century", "s0", "01/02/00"),
  };
  // The indexes 2 and 3 point at "Deleted" and "Expired" in the list above, so inserting an item
  // before them would mark the wrong ones.
  items[2].Deleted = true;
  items[3].DeletionDays = 7;  // 06/23/95 + 7 lies long before any today
  Write(items);

  struct Case {
    std::vector<std::string> switches;
    std::vector<std::string> titles;
  } cases[] = {
      {{}, {"Next century", "Not the sysop", "Same day, later", "Oldest public"}},
      {{"/S:50"}, {"Next century", "Not the sysop", "Members", "Same day, later", "Oldest public"}},
  };
  // The second run publishes over the files of the first, so replacing an existing page is covered
  // too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.empty() ? "level 0" : c.switches[0]);
    std::vector<std::string> arguments = {"PUBLISH", "web"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    ASSERT_EQ(RunInProcess(arguments), 0) << ConsoleText();
    const std::string page = Read("web/index.html"), feed = Read("web/news.atom");
    EXPECT_EQ(Titles(page), c.titles);
    EXPECT_EQ(Ids(feed, "<title>", "</title>").size(), c.titles.size() + 1);  // the feed's own
    // "Members" is missing here because level 50 shows it; the exact title list covers it at level
    // 0. The search respects case, so "The sysop" matches neither "Not the sysop" nor the author
    // THE SYSOP.
    for (const char* absent : {"Deleted", "Expired", "Console only", "Fast callers", "The sysop",
                               "Flag A", "No condition"}) {
      EXPECT_EQ(page.find(absent), std::string::npos) << absent;
      EXPECT_EQ(feed.find(absent), std::string::npos) << absent;
    }
    EXPECT_NE(ConsoleText().find("Published " + std::to_string(c.titles.size()) + " news items"),
              std::string::npos)
        << ConsoleText();
    // The feed's updated is the newest item's posting time, not the clock's.
    EXPECT_NE(feed.find("<updated>2000-01-02T10:30:00"), std::string::npos);
  }
  EXPECT_TRUE(fs::exists("BELLCAST.IDX"));
  // The folder was empty before the runs, so any other name in it is a working file that was not
  // cleared away.
  for (const auto& entry : fs::directory_iterator("web")) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "index.html" || name == "news.atom") << name << " left behind";
  }
}

// Ids must depend on neither the run nor the item's place in the index. "Gone" is a deleted record
// ahead of three published items, so ids taken from positions would shift once PACK removes it.
// The two identical twins can be told apart only by the numbering of ties, which has to come out
// the same after packing.
TEST_F(PublishTest, ASecondRunIsByteForByteTheSameAndPackKeepsEveryId) {
  std::vector<NewsItemRecord> items = {
      Item("First", "s0", "06/20/95"),         Item("Gone", "s0", "06/21/95"),
      Item("Twin", "s0", "06/22/95"),          Item("Twin", "s0", "06/22/95"),
      Item("Last", "s0", "06/23/95", "09:00"),
  };
  items[1].Deleted = true;
  Write(items);
  ASSERT_EQ(RunInProcess({"PUBLISH", "web", "/B:https://bbs.example.org/News/"}), 0);
  const std::string page = Read("web/index.html"), feed = Read("web/news.atom");
  // The capital N in the path shows that the address keeps its case, unlike switch values that are
  // turned to upper case.
  EXPECT_NE(feed.find("href=\"https://bbs.example.org/News/news.atom\""), std::string::npos);
  EXPECT_NE(feed.find("href=\"https://bbs.example.org/News/#item-"), std::string::npos);
  ASSERT_EQ(RunInProcess({"PUBLISH", "web", "/B:https://bbs.example.org/News/"}), 0);
  EXPECT_EQ(Read("web/index.html"), page);
  EXPECT_EQ(Read("web/news.atom"), feed);

  const auto page_ids = Ids(page, "<article id=\"", "\"");
  const auto feed_ids = Ids(feed, "<id>urn:uuid:", "</id>");
  ASSERT_EQ(page_ids.size(), 4u);
  ASSERT_EQ(feed_ids.size(), 5u);  // the feed's and four entries'
  // Newest first gives Last, Twin, Twin, First, so the twins are at 1 and 2.
  EXPECT_NE(page_ids[1], page_ids[2]) << "the twins share an id";

  ASSERT_EQ(RunInProcess({"PACK"}), 0);
  ASSERT_EQ(RunInProcess({"PUBLISH", "web", "/B:https://bbs.example.org/News/"}), 0);
  EXPECT_EQ(Ids(Read("web/index.html"), "<article id=\"", "\""), page_ids);
  EXPECT_EQ(Ids(Read("web/news.atom"), "<id>urn:uuid:", "</id>"), feed_ids);
}

// The cases follow the order of the checks. Switch values are refused before the folder is looked
// at, and the missing database last, still before any web file is begun. The news index and
// USERS.DAT get their own exit code because the program's files are recognised before the test for
// a folder, which is where plain.txt fails. "/S:256" has valid digits but exceeds 255, and
// "/P:web" turns an otherwise good folder into one of the board's.
TEST_F(PublishTest, RefusalsWriteNothing) {
  Write({Item("Public", "s0", "06/20/95")});
  std::ofstream("web/index.html") << "the old page";
  std::ofstream("plain.txt") << "a file";
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;
  } cases[] = {
      {{"PUBLISH", "missing"}, kExitNothingPublished, "does not exist"},
      {{"PUBLISH", "plain.txt"}, kExitNothingPublished, "is no folder"},
      {{"PUBLISH", "."}, kExitNothingPublished, "one of the board's own folders"},
      {{"PUBLISH", board_.Path()}, kExitNothingPublished, "one of the board's own folders"},
      {{"PUBLISH", "bellcast.idx"}, kExitOwnFileRefused, "is the news index"},
      {{"PUBLISH", "USERS.DAT"}, kExitOwnFileRefused, "is a board file"},
      {{"PUBLISH", "web", "/S:s50"}, kExitNothingPublished, "no security level"},
      {{"PUBLISH", "web", "/S:256"}, kExitNothingPublished, "no security level"},
      {{"PUBLISH", "web", "/B:javascript:alert(1)"}, kExitNothingPublished, "no web address"},
      {{"PUBLISH", "web", "/B:https://x.org/\"><script>"}, kExitNothingPublished, "no web address"},
      {{"PUBLISH", "web", "/L:NOSUCH"}, kExitNothingPublished, "is not there"},
      {{"PUBLISH", "web", "/P:web"}, kExitNothingPublished, "one of the board's own folders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1] + (c.arguments.size() > 2 ? " " + c.arguments[2] : ""));
    EXPECT_EQ(RunInProcess(c.arguments), c.exit_code);
    EXPECT_NE(ConsoleText().find(c.message), std::string::npos) << ConsoleText();
    EXPECT_NE(ConsoleText().find("Nothing was published."), std::string::npos);
    // The cases share one folder that is not reset, so the old page must survive them all and the
    // feed must never appear.
    EXPECT_EQ(Read("web/index.html"), "the old page");
    EXPECT_FALSE(fs::exists("web/news.atom"));
    EXPECT_FALSE(fs::exists("NOSUCH.IDX"));
  }
}

// For "-lweb" the start-up scan finds an L switch in the folder's place. PUBLISH then looks for
// /L: from the third argument on, finds none and returns to BELLCAST.IDX and BELLCAST.DAT. Exit
// code 0 and the one title prove that the right database was read.
TEST_F(PublishTest, AFolderThatLooksLikeASwitchIsTheFolder) {
  Write({Item("Public", "s0", "06/20/95")});
  // Read as switches, these would name the database "EB", the level "EB" and
  // the address "EB" (as /srv/www or /bbs/web would for S and B).
  for (const char* name : {"-lweb", "-sweb", "-bweb"}) {
    SCOPED_TRACE(name);
    fs::create_directory(name);
    ASSERT_EQ(RunInProcess({"PUBLISH", name}), 0) << ConsoleText();
    EXPECT_EQ(Titles(Read(std::string(name) + "/index.html")), std::vector<std::string>{"Public"});
  }
}

}  // namespace
