// POST: a caller writes a news item with the line editor, remotely over a
// socket and at the local console, and the item lands in the news files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// One 154-byte index record, as its fields.
struct IndexRecord {
  // Text fields are held without their length byte. ReadAcs is the access string as stored, for
  // example s50.
  std::string Title, Author, PostDate, PostTime, ReadAcs;
  // Each of these is one byte in the file, widened to int, so the values run from 0 to 255. The
  // flags are 0 or 1.
  int SpecialAccess, PauseSeconds, LineCount, Abortable, EveryTime, Deleted, DeletionDays;
  // FirstLine is the item's zero-based line in the text file. It has two bytes, so 65535 is the
  // highest start an item can have, while StoredLines is a single byte.
  int FirstLine, StoredLines;
};

// Reads a string stored as a length byte and its characters; \x0b followed by Weekly news gives
// those 11 characters. The length is capped at max, the field's capacity, so a wrong length byte
// cannot pull in the field behind it.
std::string Field(const std::string& bytes, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(static_cast<uint8_t>(bytes[at]), max);
  return bytes.substr(at + 1, length);
}

// Cuts the index into 154-byte records in file order, so position 0 in the result is the oldest
// item. A partial record at the end is ignored, and an empty index gives an empty list.
std::vector<IndexRecord> Records(const std::string& index) {
  std::vector<IndexRecord> out;
  for (std::size_t at = 0; at + 154 <= index.size(); at += 154) {
    const std::string r = index.substr(at, 154);
    // Goes through uint8_t so that a count of 200 is read as 200 and not as -56.
    auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<uint8_t>(r[i])); };
    // The values must stay in the order in which the struct declares its fields. Each string takes
    // its capacity plus one length byte, which gives the offsets: 0 + 61 = 61, 61 + 37 = 98, 98 +
    // 9 = 107, 107 + 6 = 113 and 113 + 31 = 144, where the single bytes begin.
    out.push_back({Field(r, 0, 60), Field(r, 61, 36), Field(r, 98, 8), Field(r, 107, 5),
                   Field(r, 113, 30), byte(144), byte(145), byte(146), byte(147), byte(148),
                   byte(149), byte(150), byte(151) | byte(152) << 8, byte(153)});
  }
  return out;
}

// Gives each test a fresh board and the helpers for a posting session. A test builds its options
// with Remote or Local, waits for the editor, types lines, and ends with SaveAndEnd or an abort.
// The news files are then read back from the board folder.
class PostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  // A run of the binary whose clock starts at the given time.
  RunOptions AtTime(const char* when) {
    RunOptions o;
    o.cwd = board_.Path();
    e2e::PreloadFaketime(o, when);
    return o;
  }
  // A remote caller on a socket, under a faked clock.
  RunOptions Remote(std::vector<std::string> args, int security = 255) {
    // The drop file must be written before the session starts, as the caller's name and security
    // come from it. The name ends up as the item's author. The default security of 255 is enough
    // for the special commands, while 50 is not.
    e2e::DoorSysCaller caller;
    caller.Name = "Joe Caller";
    caller.Security = security;
    board_.WriteDoorSys(caller);
    RunOptions o = AtTime("1996-03-07 09:05:00");
    o.args = {"POST"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    o.channel = Channel::Socket;
    o.remote_caller = true;
    return o;
  }
  // Answers the six option prompts: title, access, days, pause, abortable, every time.
  static void AnswerOptions(Session& run, const std::string& title) {
    // Each answer is sent after its own prompt has appeared, so a changed order of prompts fails
    // here and not later in the record. Text answers end with Enter; the two yes/no questions take
    // a single key.
    ASSERT_TRUE(run.WaitForText("Enter the title of this news article"));
    run.Send(title + "\r");
    ASSERT_TRUE(run.WaitForText("Enter the ACS settings"));
    run.Send("50\r");
    ASSERT_TRUE(run.WaitForText("How many days before deletion"));
    run.Send("10\r");
    ASSERT_TRUE(run.WaitForText("Enter the pause time in seconds"));
    // Enter alone accepts the default pause, which is stored as 5 seconds.
    run.Send("\r");
    ASSERT_TRUE(run.WaitForText("Allow this news item to be aborted?"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Display news item during every logon?"));
    run.Send("n");
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  }
  // The sysop at the local console, under a faked clock.
  RunOptions Local(std::vector<std::string> args) {
    // User number 1 is the sysop of the sample board, whose name is expected as the author. No
    // drop file is needed for this form of login.
    RunOptions o = AtTime("1996-03-07 21:30:00");
    o.args = {"POST", "/N", "/#:1"};
    o.args.insert(o.args.end(), args.begin(), args.end());
    return o;
  }
  // Opens the command prompt at the start of a line and gives it a key.
  static void Command(Session& run, const std::string& key) {
    // The slash opens the prompt at the start of a line, so text sent before this call must end
    // with Enter. In the middle of a line it would be part of the text.
    run.Send("/");
    ASSERT_TRUE(run.WaitForText("News Command"));
    run.Send(key);
  }
  // Posts one item by ADD (another node), waiting until it is done.
  void AddItem(const std::string& file, const std::string& title) {
    // Returning after the exit makes several calls append their items in call order, even while
    // another session is still open in the editor.
    RunOptions o;
    o.args = {"ADD", file, "/T:\"" + title + "\""};
    o.cwd = board_.Path();
    o.channel = Channel::Pipe;
    Session add(o);
    ASSERT_TRUE(add.WaitForExit());
    ASSERT_EQ(add.ExitCode(), 0) << add.Transcript();
  }
  // Saves the message and answers No to "post another".
  static void SaveAndEnd(Session& run) {
    // The cursor must be at the start of a line. The answer n ends the program, so the files are
    // complete when this returns.
    Command(run, "s");
    ASSERT_TRUE(run.WaitForText("Save this news message?"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Would you like to post another news item?"));
    run.Send("n");
    ASSERT_TRUE(run.WaitForExit());
  }
  e2e::TempBoard board_;
};

// Answers all six option prompts, so a run goes straight to the editor. The quoted title is split
// over two arguments, as a command line cut at its spaces would give it, and the program has to
// join them to Board news. Tests that want the title prompt skip these first two entries.
const char* const kAllSwitches[] = {"/T:\"Board", "news\"", "/S:s20", "/K:3",
                                    "/D:0",       "/A:N",   "/E:Y"};

TEST_F(PostTest, ARemoteCallerPostsAnItemThatLandsInBothFiles) {
  Session run(Remote({}));
  AnswerOptions(run, "Weekly news");
  run.Send("Hello |14world\r");
  run.Send("Second line\r");
  run.Send("/");
  ASSERT_TRUE(run.WaitForText("News Command"));
  run.Send("s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  // Enter alone takes the default, which for saving is Yes.
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Would you like to post another news item?"));
  EXPECT_TRUE(run.Term().Contains("News item added.  Closing database.")) << run.Transcript();
  run.Send("n");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  // The colour code is stored as typed and is not turned into an escape sequence.
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "Hello |14world\r\nSecond line\r\n");
  const std::vector<IndexRecord> records = Records(board_.ReadFile("BELLCAST.IDX"));
  ASSERT_EQ(records.size(), 1u);
  const IndexRecord& r = records[0];
  EXPECT_EQ(r.Title, "Weekly news");
  EXPECT_EQ(r.Author, "Joe Caller");
  EXPECT_EQ(r.PostDate, "03/07/96");
  EXPECT_EQ(r.PostTime, "09:05");
  // The bare number 50 typed at the prompt is stored as a security condition with the letter s in
  // front.
  EXPECT_EQ(r.ReadAcs, "s50");
  EXPECT_EQ(r.SpecialAccess, 1);
  EXPECT_EQ(r.PauseSeconds, 5);
  EXPECT_EQ(r.LineCount, 2);
  EXPECT_EQ(r.Abortable, 1);
  EXPECT_EQ(r.EveryTime, 0);
  EXPECT_EQ(r.Deleted, 0);
  EXPECT_EQ(r.DeletionDays, 10);
  EXPECT_EQ(r.FirstLine, 0);
  EXPECT_EQ(r.StoredLines, 2);
}

TEST_F(PostTest, TheSysopPostsTwoItemsInARowAtTheLocalConsole) {
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  EXPECT_TRUE(run.Term().Contains("Board news"));
  run.Send("First item\r");
  Command(run, "s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Would you like to post another news item?"));
  run.Send("y");
  // The next item takes its options from the switches again, without the banner.
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  // Two lines sent in one go; the return between them ends the first, and the last one leaves the
  // cursor where SaveAndEnd can open the command prompt.
  run.Send("Second item\rwith two lines\r");
  SaveAndEnd(run);
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(run.Term().Contains("Closing files.  Thanks for choosing Bellcast."))
      << run.Transcript();
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "First item\r\nSecond item\r\nwith two lines\r\n");
  const std::vector<IndexRecord> records = Records(board_.ReadFile("BELLCAST.IDX"));
  ASSERT_EQ(records.size(), 2u);
  for (const IndexRecord& r : records) {
    EXPECT_EQ(r.Title, "Board news");
    EXPECT_EQ(r.Author, "Samuel Sample");
    EXPECT_EQ(r.PostDate, "03/07/96");
    EXPECT_EQ(r.PostTime, "21:30");
    EXPECT_EQ(r.ReadAcs, "S20");  // switch values are read in upper case
    EXPECT_EQ(r.DeletionDays, 3);
    EXPECT_EQ(r.PauseSeconds, 0);
    EXPECT_EQ(r.Abortable, 0);
    EXPECT_EQ(r.EveryTime, 1);
    EXPECT_EQ(r.SpecialAccess, 1);
  }
  EXPECT_EQ(records[0].FirstLine, 0);
  EXPECT_EQ(records[0].StoredLines, 1);
  EXPECT_EQ(records[1].FirstLine, 1);
  EXPECT_EQ(records[1].StoredLines, 2);
}

TEST_F(PostTest, AnEmptyMessageOrANoIsNotSaved) {
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  // No line has been typed yet, so even a Yes to the question must not produce an item.
  Command(run, "s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("Save aborted.  Continue..."));
  run.Send("kept\r");
  Command(run, "s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  // No returns to the editor with the message still open, which is why it has to be aborted
  // separately afterwards.
  run.Send("n");
  ASSERT_TRUE(run.WaitForText("Continue..."));
  Command(run, "a");
  ASSERT_TRUE(run.WaitForText("Abort this news message?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_TRUE(run.Term().Contains("News Input Aborted.")) << run.Transcript();
  // Neither the refused saves nor the abort may leave a record or a line behind.
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), "");
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "");
}

// Node 1 types while node 2 adds three items; node 1's item goes after them,
// every item's lines whole and in order.
TEST_F(PostTest, ANodeThatSavesLateNeitherOverlapsNorLosesOtherNodesItems) {
  board_.WriteFile("a.txt", "A1\r\nA2\r\n");
  board_.WriteFile("b.txt", "B1\r\n");
  board_.WriteFile("c.txt", "C1\r\nC2\r\nC3\r\n");
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  run.Send("Mine 1\rMine 2\r");
  // The echo shows that this session is already in the editor with its text before the other node
  // adds anything.
  ASSERT_TRUE(run.WaitForText("Mine 2"));
  AddItem("a.txt", "A");
  AddItem("b.txt", "B");
  AddItem("c.txt", "C");
  SaveAndEnd(run);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"),
            "A1\r\nA2\r\nB1\r\nC1\r\nC2\r\nC3\r\nMine 1\r\nMine 2\r\n");
  const std::vector<IndexRecord> records = Records(board_.ReadFile("BELLCAST.IDX"));
  ASSERT_EQ(records.size(), 4u);
  // The start of each item is the sum of the lines before it: 0, then 2, then 2 + 1 = 3, then 3 +
  // 3 = 6.
  const int first[] = {0, 2, 3, 6}, stored[] = {2, 1, 3, 2};
  const char* const titles[] = {"A", "B", "C", "Board news"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i].Title, titles[i]);
    EXPECT_EQ(records[i].FirstLine, first[i]);
    EXPECT_EQ(records[i].StoredLines, stored[i]);
  }
}

TEST_F(PostTest, ACallerWithoutSpecialAccessIsRefusedTheFileCommands) {
  struct Case {
    const char* Key;
    const char* Shown;  // the text after the command
  } cases[] = {
      {"e", "You do not have the access required to edit macros."},
      {"f", "Sorry you do not have access to this option."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
    // A new session for each command, with a security of 50, so that one refusal cannot influence
    // the next.
    Session run(Remote(args, 50));
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
    Command(run, c.Key);
    ASSERT_TRUE(run.WaitForText(c.Shown));
  }
  // T shows nothing and X only "Continue...": neither asks for a file.
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Remote(args, 50));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  Command(run, "t");
  Command(run, "x");
  ASSERT_TRUE(run.WaitForText("Continue..."));
  // A Z typed as ordinary text and echoed proves that the editor is reading lines again. A
  // question about importing or exporting would be on the screen by now.
  run.Send("Z\r");
  ASSERT_TRUE(run.WaitForText("Z"));
  EXPECT_FALSE(run.Term().Contains("import")) << run.Transcript();
  EXPECT_FALSE(run.Term().Contains("export")) << run.Transcript();
}

TEST_F(PostTest, ImportTakesOnlyRegularFilesAndReturnsAtOnceForTheRest) {
  board_.WriteFile("text.txt", "Imported |14one\r\nImported two\r\n");
  board_.MakeDir("afolder");
  // Opening a pipe that has no writer would block, and reading /dev/zero would not end. Either
  // would keep the message below from appearing, so the wait also proves that the file type is
  // checked before reading.
  ASSERT_EQ(mkfifo(board_.File("apipe").c_str(), 0644), 0);
  struct Case {
    std::string Name;
    const char* Shown;
  } cases[] = {
      {"AFOLDER", "File not found..."},
      {"APIPE", "File not found..."},
      {"/dev/zero", "File not found..."},
      {"MISSING.TXT", "File not found..."},
      {"BELLCAST.IDX", "is the news index.  Nothing was imported;"},
  };
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  // All names are tried in one session, which also shows that each refusal returns to the start of
  // a line where the next command can be opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Command(run, "t");
    ASSERT_TRUE(run.WaitForText("Would you like to import a text file?"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Filename:"));
    run.Send(c.Name + "\r");
    ASSERT_TRUE(run.WaitForText(c.Shown));
  }
  Command(run, "t");
  ASSERT_TRUE(run.WaitForText("Would you like to import a text file?"));
  // The y answers the question at once and the rest is the file name, typed ahead without waiting
  // for its prompt.
  run.Send("ytext.txt\r");
  ASSERT_TRUE(run.WaitForText("Text Import Complete."));
  SaveAndEnd(run);
  // The text holds the two imported lines and nothing from the refused names.
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "Imported |14one\r\nImported two\r\n");
}

TEST_F(PostTest, DevicesListRejectsWholeNamesOnly) {
  // CON in the list rejects the answer con, so case does not matter. The answer con.txt is
  // accepted, because the whole name is compared and not the part before the dot.
  board_.WriteFile("DEVICES.LST", "; devices\r\nCON\r\nPRN\r\n");
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  run.Send("Line\r");
  Command(run, "x");
  ASSERT_TRUE(run.WaitForText("export this item to a text file?"));
  run.Send("ycon\r");
  ASSERT_TRUE(run.WaitForText("Invalid filename.  Please try again..."));
  Command(run, "x");
  run.Send("ycon.txt\r");
  ASSERT_TRUE(run.WaitForText("Strip colors from output?"));
  run.Send("n");
  ASSERT_TRUE(run.WaitForText("News item exported."));
  // The export may use either spelling of the name, so both are read and joined; together they
  // must hold the line exactly once.
  EXPECT_EQ(board_.ReadFile("con.txt") + board_.ReadFile("CON.TXT"), "Line\r\n");
}

TEST_F(PostTest, ARejectedFileNameLeavesTheNextKeyToTheText) {
  board_.WriteFile("DEVICES.LST", "CON\r\n");
  for (const char* command : {"t", "f", "x"}) {
    SCOPED_TRACE(command);
    // The three passes post to the same database, so each one compares with what was there before
    // it. The second pass, for example, starts with Line and Next already stored.
    const std::string before = board_.ReadFile("BELLCAST.DAT");
    std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
    Session run(Local(args));
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
    run.Send("Line\r");
    Command(run, command);
    // This ending is shared by the questions of all three commands, so one wait serves for each of
    // them.
    ASSERT_TRUE(run.WaitForText("[No]:"));
    run.Send("ycon\r");
    ASSERT_TRUE(run.WaitForText("Invalid filename.  Please try again..."));
    // Sent straight after the message. If the refusal waited for a key, it would swallow the N and
    // the stored line would be ext.
    run.Send("Next\r");
    SaveAndEnd(run);
    EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), before + "Line\r\nNext\r\n") << run.Transcript();
  }
}

TEST_F(PostTest, ExportWritesTheLinesWithOrWithoutTheirCodes) {
  for (const bool strip : {true, false}) {
    SCOPED_TRACE(strip);
    // Removes the file of the previous pass, so the comparison cannot succeed on an old export.
    board_.Remove("OUT.TXT");
    std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
    Session run(Local(args));
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
    run.Send("|14Hello\r");
    Command(run, "x");
    ASSERT_TRUE(run.WaitForText("export this item to a text file?"));
    run.Send("yout.txt\r");
    ASSERT_TRUE(run.WaitForText("Strip colors from output?"));
    run.Send(strip ? "y" : "n");
    ASSERT_TRUE(run.WaitForText("News item exported."));
    // The message is aborted after the export, which shows that the lines come from the editor and
    // need not be saved first.
    Command(run, "a");
    ASSERT_TRUE(run.WaitForText("Abort this news message?"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForExit());
    // Stripping takes out the three characters of |14 and leaves the text and the line ending as
    // they are.
    EXPECT_EQ(board_.ReadFile("OUT.TXT"), strip ? "Hello\r\n" : "|14Hello\r\n");
  }
}

TEST_F(PostTest, HangUpEndsARemoteCallWithoutSaving) {
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Remote(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  run.Send("Unsaved\r");
  Command(run, "g");
  ASSERT_TRUE(run.WaitForText("Abort this message and terminate this connection [No]:"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "");
  // Keeps the log lines of this process. There must be two, and the second is the closing one,
  // which names the reason for the end and the exit code.
  const std::vector<std::string> log = e2e::RunLogLines(run.Stderr(), run.Pid());
  ASSERT_EQ(log.size(), 2u) << run.Transcript();
  EXPECT_NE(log[1].find(" POST ended: hang-up by the line editor's G command (exit code 0)"),
            std::string::npos)
      << log[1];
}

TEST_F(PostTest, TheMacroScreenChangesAMacroThatCtrlDThenTypes) {
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  Command(run, "e");
  ASSERT_TRUE(run.WaitForText("Macro Modification :"));
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 1,
      {"|08─────═══════════════════════──────────────────────────────────────"
       "────────────",
       "|15      Macro Definitions",
       "|08─────═══════════════════════──────────────────────────────────────"
       "────────────",
       " |151.  |10Ctrl-D|02: |15Default macro.", " |152.  |10Ctrl-E|02: |15Default macro.",
       " |153.  |10Ctrl-F|02: |15Default macro.", " |154.  |10Ctrl-R|02: |15Default macro."}))
      << run.Transcript();
  // The second macro is chosen and left with an empty answer first, so that its text can be
  // checked after the first macro has been changed.
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Please enter the macro below"));
  run.Send("\r");  // an empty answer keeps the macro
  // The 1 selects the Ctrl-D macro in the menu and the rest, up to Enter, is its new text.
  run.Send("1Hello macro\r");
  ASSERT_TRUE(run.WaitForText("Ctrl-D: Hello macro"));
  EXPECT_TRUE(run.Term().Contains("Ctrl-E: Default macro."));
  run.Send("q");
  ASSERT_TRUE(run.WaitForText("Continue..."));
  const std::string config = board_.ReadFile("Bellcast.CFG");
  // The first macro starts at offset 2422 and takes 256 bytes: a length byte and up to 255
  // characters. The check keeps the read below inside the file.
  ASSERT_GE(config.size(), 2422u + 256u);
  // Twelve bytes are compared: the length 0x0b, which is 11, and the 11 characters. The H is not a
  // hex digit, so it ends the escape.
  EXPECT_EQ(config.substr(2422, 12), "\x0bHello macro");
  // \x04 is Ctrl-D, which puts the macro into the line. The macro has no line end of its own, so
  // Enter is needed before the command prompt can be opened.
  run.Send("\x04\r");
  SaveAndEnd(run);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), "Hello macro\r\n");
}

// Title answers: a title is taken at once; a single space offers "(Untitled)"
// (Y leaves the title empty, Enter asks again); an empty line asks whether to
// abort the posting.
TEST_F(PostTest, TheTitlePromptOffersUntitledAndAbort) {
  // Leaves out the two halves of the title, so the title is asked for while the other five options
  // still come from the switches.
  std::vector<std::string> rest(std::begin(kAllSwitches) + 2, std::end(kAllSwitches));
  {
    // The block ends this session before the next one starts on the same board.
    Session run(Local(rest));
    ASSERT_TRUE(run.WaitForText("Enter the title of this news article"));
    run.Send(" \r");
    ASSERT_TRUE(run.WaitForText("Would you like to leave this news article (Untitled)? [No]:"));
    run.Send("\r");
    ASSERT_TRUE(run.WaitForText("No"));
    // After No the title prompt is shown again. The next answer is held back until the output has
    // settled, so that it goes to that prompt.
    ASSERT_TRUE(run.WaitForQuiet());
    run.Send(" \r");
    ASSERT_TRUE(run.WaitForQuiet());
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
    run.Send("Text\r");
    SaveAndEnd(run);
    const std::vector<IndexRecord> records = Records(board_.ReadFile("BELLCAST.IDX"));
    ASSERT_EQ(records.size(), 1u);
    // The word Untitled is for display; the record itself has a title of length 0.
    EXPECT_EQ(records[0].Title, "");
  }
  Session run(Local(rest));
  ASSERT_TRUE(run.WaitForText("Enter the title of this news article"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("Abort this news message? [No]:"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_TRUE(run.Term().Contains("News Input Aborted.")) << run.Transcript();
  // The one record is the untitled item from the block above. The aborted session added none.
  EXPECT_EQ(Records(board_.ReadFile("BELLCAST.IDX")).size(), 1u);
}

// A database whose next item would start beyond line 65535 takes no new item:
// the poster is told so and is back in the editor with the text intact.
TEST_F(PostTest, AFullDatabaseRefusesTheSaveAndKeepsTheText) {
  // Builds 328 items of 200 lines each. The last starts at 327 * 200 = 65400, which still fits the
  // two-byte field. The next would start at 328 * 200 = 65600, which is above 65535, so the save
  // has to be refused.
  std::string index, text;
  for (int k = 0; k < 328; ++k) {
    std::string r(154, '\0');
    // Length byte of the title, which must match the four letters written after it.
    r[0] = 4;
    r.replace(1, 4, "Full");
    // Sets the line count and the stored lines to 200, which still fits in one byte.
    r[146] = r[153] = static_cast<char>(200);
    const int first = k * 200;
    // Low byte first: 65400 is 0xFF78, so the last record gets 0x78 here and 0xFF in the next
    // byte.
    r[151] = static_cast<char>(first & 0xFF);
    r[152] = static_cast<char>(first >> 8);
    index += r;
  }
  // The text needs the same 65600 lines as the index claims, so that the two files agree and the
  // limit is the one reason for a refusal.
  for (int i = 0; i < 328 * 200; ++i) text += "x\r\n";
  board_.WriteFile("BELLCAST.IDX", index);
  board_.WriteFile("BELLCAST.DAT", text);
  std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
  Session run(Local(args));
  ASSERT_TRUE(run.WaitForText("Please enter your news message."));
  run.Send("Kept line\r");
  Command(run, "s");
  ASSERT_TRUE(run.WaitForText("Save this news message?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("The news database is full"));
  // Listing the message proves that the typed line is still in the editor after the failed save.
  Command(run, "l");
  ASSERT_TRUE(run.WaitForText("List message with line numbers?"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("1: Kept line"));
  // A refused save must leave both files as they were, with no record written and no line added to
  // the text.
  EXPECT_EQ(board_.ReadFile("BELLCAST.IDX"), index);
  EXPECT_EQ(board_.ReadFile("BELLCAST.DAT").size(), text.size());
}

// What the caller sees and what is stored when a line reaches column 80.
TEST_F(PostTest, AWordOfEightMovesDownAndOneOfNineStays) {
  const std::string a70(70, 'a'), a69(69, 'a');
  // In both cases the X is the character that reaches column 80: 70 + 1 + 8 = 79 and 69 + 1 + 9 =
  // 79 columns are filled before it. The word of eight moves down and takes the X with it. The
  // word of nine stays where it is, and the X alone starts the next line.
  struct Case {
    std::string Keys, Row1, Row2;
  } cases[] = {
      {a70 + " bbbbbbbbX", a70, "bbbbbbbbX"},
      {a69 + " bbbbbbbbbX", a69 + " bbbbbbbbb", "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row2);
    // Without this the second pass would find the first item's lines in the text file as well.
    board_.Remove("BELLCAST.IDX");
    board_.Remove("BELLCAST.DAT");
    std::vector<std::string> args(std::begin(kAllSwitches), std::end(kAllSwitches));
    Session run(Remote(args));
    ASSERT_TRUE(run.WaitForText("Please enter your news message."));
    run.Send(c.Keys + "\r");
    ASSERT_TRUE(run.WaitForText(c.Row2));
    int column = 0, row = 0;
    ASSERT_TRUE(run.Term().Find(c.Row2, &column, &row));
    // Columns count from 1, so the wrapped part must begin at the left edge, directly below the
    // row that was broken.
    EXPECT_EQ(column, 1);
    EXPECT_EQ(run.Term().Row(row - 1), c.Row1);
    SaveAndEnd(run);
    // The break on the screen is also the break in the file. In the first case the space before
    // the moved word is not stored.
    EXPECT_EQ(board_.ReadFile("BELLCAST.DAT"), c.Row1 + "\r\n" + c.Row2 + "\r\n");
  }
}

}  // namespace
