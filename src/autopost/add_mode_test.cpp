/*
 * Runs ADD end to end in a temporary folder and checks what it leaves behind: the index and text
 * files, the exit code and the local console. A test first builds a TempFolder from the command
 * line, then writes the import file (and an existing database where one is wanted), and then calls
 * RunAdd. AddModeAt ends the run instead of returning, so RunAdd catches that ending and hands
 * back its exit code. The folder object must stay alive until the database files have been read
 * back.
 */
#include "autopost/add_mode.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ending.h"
#include "session/close_and_exit.h"
#include "state/news_config.h"
#include "support/news_test_folder.h"

namespace {

using namespace newsdb_test;

// The numeric defaults are text because FillItem sends them through the same LowByte conversion as
// the switch values. The values differ from an empty record where they can, so a field that was
// left unfilled shows up in the comparisons.
void SetAutopostDefaults() {
  NewsConfig.DefaultTitle = "Auto-posted through Bellcast v1.21 Beta-01";
  NewsConfig.DefaultReadAcs = "s50";
  NewsConfig.DefaultDeletionDays = "7";
  NewsConfig.DefaultPause = "5";
  NewsConfig.DefaultAbortable = true;
  NewsConfig.DefaultEveryTime = false;
  NewsConfig.DefaultAuthor = "Sysop Sam";
}

// Runs ADD as the program does: the database open, then the mode, which ends
// the run through CloseAndExit. Returns the exit code.
int RunAdd(const char* date = "01/08/96", const char* time = "10:30") {
  SetAutopostDefaults();
  OpenNewsDatabase();
  try {
    AddModeAt(date, time);
  } catch (const ProgramEnding& e) {
    return e.ExitCode;
  }
  // Reached only when AddModeAt returns normally, which means the run was not ended; -1 then fails
  // the tests that expect 0.
  return -1;
}

TEST(AddMode, DefaultsGiveThisRecordAndTheseLinesByteForByte) {
  TempFolder folder({"ADD", "news.txt"});
  // The second line ends in a bare LF and the others in CR LF. The stored text expected below has
  // CR LF after each line, so the line ends are written anew and not copied.
  WriteBytes("news.txt", "First line\r\n|09Second|07 line\nThird\r\n");
  ASSERT_EQ(RunAdd(), 0);

  // Starts as all zeros, so the unused bytes behind each string are also expected to be zero.
  NewsItemBytes golden{};
  // Writes a string field as a length byte followed by its characters, without a terminator. For
  // "10:30" at 107 that is a 5 at 107 and the text at 108 to 112, right up to the next field at
  // 113.
  auto put = [&golden](std::size_t at, const std::string& text) {
    golden[at] = static_cast<uint8_t>(text.size());
    std::memcpy(golden.data() + at + 1, text.data(), text.size());
  };
  put(0, "Auto-posted through Bellcast v1.21 Beta-01");
  put(61, "Sysop Sam");
  put(98, "01/08/96");
  put(107, "10:30");
  put(113, "s50");
  golden[144] = 1;  // special access: always for ADD
  golden[145] = 5;  // pause
  golden[146] = 3;  // line count
  golden[147] = 1;  // abortable
  golden[148] = 0;  // every time
  golden[149] = 0;  // deleted
  golden[150] = 7;  // deletion days
  golden[151] = 0;  // first line 0
  golden[152] = 0;
  golden[153] = 3;  // stored lines
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"),
            std::string(reinterpret_cast<const char*>(golden.data()), golden.size()));
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), "First line\r\n|09Second|07 line\r\nThird\r\n");

  // The rows are searched for without their pipe codes, since those become colours on the console.
  // The last row comes from the closing step, after the status screen.
  const std::string screen = ConsoleText();
  for (const char* row :
       {"   [News Message Status]",
        "              Title: Auto-posted through Bellcast v1.21 Beta-01",
        "           Security: s50", "          Abortable: Yes", "          Everytime: No",
        "Days Until Deletion: 7", "    Pauses & Delays: 5", "            Left by: Sysop Sam",
        "          Posted on: 01/08/96 at 10:30", "News item saved.",
        "Closing files.  Thanks for choosing Bellcast."})
    EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
}

TEST(AddMode, SwitchesTable) {
  struct Case {
    std::vector<std::string> switches;
    std::string title, author, acs;
    int days, pause;
    bool abortable, every_time;
  };
  const std::string dflt = "Auto-posted through Bellcast v1.21 Beta-01";
  // A switch that is present replaces its default even when its number is unusable: /D:x9 gives 0,
  // not 5. /K:300 keeps the low 8 bits, 300 - 256 = 44. /S:s20 arrives in capitals while the
  // default s50 keeps its case. A quoted value spread over several arguments is joined with
  // blanks. /A and /E look only at the first letter, so "maybe" and an empty value leave the
  // default. A title of 70 characters is cut to 60.
  const Case cases[] = {
      {{"/T:\"Hello\"", "/K:3"}, "Hello", "Sysop Sam", "s50", 3, 5, true, false},
      {{"/T:\"A", "B\""}, "A B", "Sysop Sam", "s50", 7, 5, true, false},
      {{"/T:\"Network", "outage", "tonight\""},
       "Network outage tonight",
       "Sysop Sam",
       "s50",
       7,
       5,
       true,
       false},
      {{"/S:s20"}, dflt, "Sysop Sam", "S20", 7, 5, true, false},
      {{"/K:300", "/D:0"}, dflt, "Sysop Sam", "s50", 44, 0, true, false},
      {{"/D:x9"}, dflt, "Sysop Sam", "s50", 7, 0, true, false},
      {{"/A:No", "-e:yes"}, dflt, "Sysop Sam", "s50", 7, 5, false, true},
      {{"/A:maybe", "/E:"}, dflt, "Sysop Sam", "s50", 7, 5, true, false},
      {{"/F:\"Jane", "Doe\""}, dflt, "Jane Doe", "s50", 7, 5, true, false},
      {{"/T:\"" + std::string(70, 't') + "\""},
       std::string(60, 't'),
       "Sysop Sam",
       "s50",
       7,
       5,
       true,
       false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"ADD", "NEWS.TXT"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    // A fresh folder for each case, so that the index holds exactly the one item this case posted.
    TempFolder folder(args);
    WriteBytes("NEWS.TXT", "x\r\n");
    ASSERT_EQ(RunAdd(), 0);
    const auto items = ReadIndex();
    ASSERT_EQ(items.size(), 1u) << c.switches[0];
    EXPECT_EQ(items[0].Title, c.title) << c.switches[0];
    EXPECT_EQ(items[0].Author, c.author) << c.switches[0];
    EXPECT_EQ(items[0].ReadAcs, c.acs) << c.switches[0];
    EXPECT_EQ(items[0].DeletionDays, c.days) << c.switches[0];
    EXPECT_EQ(items[0].PauseSeconds, c.pause) << c.switches[0];
    EXPECT_EQ(items[0].Abortable, c.abortable) << c.switches[0];
    EXPECT_EQ(items[0].EveryTime, c.every_time) << c.switches[0];
    EXPECT_TRUE(items[0].SpecialAccess);
    EXPECT_FALSE(items[0].Deleted);
  }
}

TEST(AddMode, PostsAfterTheLastRunAndShowsTheMorningTime) {
  TempFolder folder({"ADD", "NEWS.TXT"});
  NewsItemRecord before = Item("before");
  WriteDatabase({Item("zero"), before}, {NumberedLines("Z", 10), NumberedLines("B", 5)});
  WriteBytes("NEWS.TXT", "new\r\n");
  ASSERT_EQ(RunAdd("03/07/96", "09:05"), 0);
  const auto items = ReadIndex();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].FirstLine, 15);
  EXPECT_EQ(items[2].PostDate, "03/07/96");
  EXPECT_EQ(items[2].PostTime, "09:05");
  EXPECT_NE(ConsoleText().find("Posted on: 03/07/96 at 09:05"), std::string::npos);
  EXPECT_TRUE(RunsAreContiguous());
}

TEST(AddMode, AMissingFileShowsTheCentredErrorAndLeavesTheDatabase) {
  TempFolder folder({"ADD", "NOPE.TXT"});
  WriteDatabase({Item("a")}, {{"a1"}});
  // Copies of both files from before the run; a refused post must leave them byte for byte the
  // same.
  const std::string index = ReadBytes("BELLCAST.IDX"), text = ReadBytes("BELLCAST.DAT");
  ASSERT_EQ(RunAdd(), kExitNothingPosted);
  EXPECT_EQ(ReadBytes("BELLCAST.IDX"), index);
  EXPECT_EQ(ReadBytes("BELLCAST.DAT"), text);
  const std::string screen = ConsoleText();
  const std::string message = "Autopost error - File not found.";
  const std::size_t at = screen.find(message);
  ASSERT_NE(at, std::string::npos) << screen;
  // Zero-based column of the message in its row. On the first row rfind gives npos, and the
  // unsigned arithmetic wraps so that the result is still `at`. The message has 32 characters, so
  // it should start at column 40 - 16 = 24, counted from 1.
  const std::size_t column = at - screen.rfind('\n', at) - 1;
  EXPECT_EQ(column + 1, 40 - message.size() / 2) << screen;  // centred: column 40 - width / 2
}

// A database whose text would pass line 65535 takes nothing; a script learns it
// from the exit code.
TEST(AddMode, AFullDatabaseEndsWithTheNothingPostedCode) {
  TempFolder folder({"ADD", "NEWS.TXT"});
  NewsItemRecord last = Item("last");
  last.FirstLine = 65535;
  last.StoredLines = last.LineCount = 1;
  const NewsItemBytes b = EncodeNewsItem(last);
  WriteBytes("BELLCAST.IDX", std::string(reinterpret_cast<const char*>(b.data()), b.size()));
  std::string text;
  for (int i = 0; i < 65536; ++i) text += "l\r\n";
  WriteBytes("BELLCAST.DAT", text);
  WriteBytes("NEWS.TXT", "new\r\n");
  EXPECT_EQ(RunAdd(), kExitNothingPosted);
  EXPECT_EQ(ReadIndex().size(), 1u);
  EXPECT_EQ(ConsoleText().find("News item saved."), std::string::npos) << ConsoleText();
}

TEST(AddMode, LongAndEmptyFiles) {
  struct Case {
    int lines;
    int posted;
    bool notice;
  };
  // An empty file is still posted, as an item with no lines, because only a file that cannot be
  // opened counts as missing. 200 lines is the limit itself and brings no notice; 250 lines are
  // stored as 200.
  for (const Case& c : {Case{0, 0, false}, Case{200, 200, false}, Case{250, 200, true}}) {
    TempFolder folder({"ADD", "NEWS.TXT"});
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += "line " + std::to_string(i + 1) + "\r\n";
    WriteBytes("NEWS.TXT", text);
    ASSERT_EQ(RunAdd(), 0);
    const auto items = ReadIndex();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].StoredLines, c.posted);
    EXPECT_EQ(ReadLines().size(), static_cast<std::size_t>(c.posted));
    const bool notice =
        ConsoleText().find("The file has 250 lines; only the first 200 were posted.") !=
        std::string::npos;
    EXPECT_EQ(notice, c.notice) << ConsoleText();
  }
}

TEST(AddMode, LongLinesAreCutAndADosEndOfFileMarkEndsTheText) {
  TempFolder folder({"ADD", "NEWS.TXT"});
  // The Ctrl-Z stands on a line of its own after the last line end, so it must not add an empty
  // third line.
  WriteBytes("NEWS.TXT", std::string(300, 'w') + "\r\nlast\r\n\x1A");
  ASSERT_EQ(RunAdd(), 0);
  EXPECT_EQ(ReadLines(), (std::vector<std::string>{std::string(255, 'w'), "last"}));
}

// /U reads the file as UTF-8 and stores CP437 through the caller line's table:
// what has no CP437 form is left out and counted on one line. Without /U the
// bytes are stored as they are, with a warning naming /U when the file is
// plainly UTF-8 (and none for a CP437 or ASCII file).
TEST(AddMode, Utf8FilesWithAndWithoutSlashU) {
  struct Case {
    const char* what;
    bool slash_u;
    std::string file;
    std::string stored;
    const char* note;  // the console line after "News item saved.", or none
  };
  const std::string warning = "The file reads as UTF-8: give /U to store its letters in CP437.";
  // In the second case the euro and the emoji are the two characters left out, and "end" gains the
  // line end it lacked. In the third, the stray FF counts once and the unfinished C3 at the end
  // counts once. Some literals are split so that a following 5 or b is not read as part of the hex
  // escape.
  const Case cases[] = {
      {"/U: an accented letter", true, "Caf\xC3\xA9 now open\r\n", "Caf\x82 now open\r\n", nullptr},
      {"/U: a byte order mark, the euro and an emoji", true,
       "\xEF\xBB\xBF\xE2\x82\xAC"
       "5 \xF0\x9F\x98\x80 ok\nend",
       "5  ok\r\nend\r\n", "2 characters without a CP437 form left out."},
      {"/U: a malformed byte and a sequence cut off at the end", true,
       "a\xFF"
       "b\r\nc\xC3",
       "ab\r\nc\r\n", "2 characters without a CP437 form left out."},
      {"/U: one character left out", true, "x\xE2\x82\xAC\r\n", "x\r\n",
       "1 character without a CP437 form left out."},
      {"/U: lines are cut at 255 characters, not bytes", true,
       [] {
         std::string t;
         // Each letter is two bytes, so cutting the 600 bytes at 255 before conversion would leave
         // only 127 whole letters.
         for (int i = 0; i < 300; ++i) t += "\xC3\xA9";
         return t + "\r\n";
       }(),
       std::string(255, '\x82') + "\r\n", nullptr},
      {"/U: a DOS end-of-file mark ends the text", true,
       "\xC3\xA9t\xC3\xA9\r\n\x1A"
       "junk",
       "\x82t\x82\r\n", nullptr},
      {"no /U: UTF-8 is stored as it is, with the warning", false, "Caf\xC3\xA9\r\n",
       "Caf\xC3\xA9\r\n", warning.c_str()},
      {"no /U: a CP437 file", false, "Caf\x82 \xC4\xC4\r\n", "Caf\x82 \xC4\xC4\r\n", nullptr},
      {"no /U: plain ASCII", false, "Plain\r\n", "Plain\r\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"ADD", "news.txt"};
    if (c.slash_u) args.push_back("/U");
    TempFolder folder(args);
    WriteBytes("news.txt", c.file);
    ASSERT_EQ(RunAdd(), 0);
    EXPECT_EQ(ReadBytes("BELLCAST.DAT"), c.stored);
    const std::string screen = ConsoleText();
    // The singular wording is not contained in the plural one, so each phrase is checked by itself
    // and a wrong plural is noticed.
    for (const std::string& line : {std::string("character without a CP437 form"),
                                    std::string("characters without a CP437 form"), warning}) {
      // A phrase must be on the screen exactly when the case's note contains it; a case without a
      // note expects none of the three.
      const bool expected =
          c.note != nullptr && std::string(c.note).find(line) != std::string::npos;
      EXPECT_EQ(screen.find(line) != std::string::npos, expected) << line << "\n" << screen;
    }
    if (c.note != nullptr) {
      EXPECT_NE(screen.find(c.note), std::string::npos) << screen;
    }
  }
}

}  // namespace
