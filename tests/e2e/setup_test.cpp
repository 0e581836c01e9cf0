// SETUP at the sysop's terminal: both pages of a fresh configuration as drawn,
// every kind of entry with the record it leaves in Bellcast.CFG, the field
// editor's keys, the menus, the string utility, the save that keeps what
// follows the record, a save that cannot be written, and keys from a script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// The last field is the five mode strings of 256 bytes each: 3446 + 5 * 256 = 4726. A text field
// takes one byte more than its places, for the length: Read Security runs from 1860 to 1891, which
// is 1 + 30.
constexpr std::size_t kRecordSize = 4726;

// Field offsets of the configuration record.
constexpr std::size_t kProtocolPath = 0, kZmodem = 256, kYmodem = 512, kXmodem = 768, kUser1 = 1024,
                      kUser3 = 1536, kClearScreen = 1793, kSwapMethod = 1794, kDefaultTitle = 1795,
                      kDeletionDays = 1856, kReadAcs = 1860, kAbortable = 1891, kPause = 1892,
                      kEveryTime = 1896, kAuthor = 1897, kEditorCommand = 1934, kDropFile = 2190,
                      kEditorTitle = 2191, kBoardName = 2232, kSysopName = 2313, kSysopAlias = 2350,
                      kUseRealNames = 2387, kTabSize = 2388, kSpecialAcs = 2389, kGiveUp = 2420,
                      kEditorColor = 2421, kMacros = 2422, kModeStrings = 3446;

// A length-prefixed string written into a record; the bytes behind it stay.
void PutText(std::string& record, std::size_t offset, const std::string& text) {
  // The tests compare whole records, so the old tail matters: "x" put over "s50" leaves the length
  // 1 and then "x50", and SETUP has to leave the same. The text must fit its field, as nothing
  // here checks that.
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

std::string TextAt(const std::string& record, std::size_t offset) {
  // The cast keeps a length above 127 from turning negative where char is signed; substr would
  // then take everything up to the end of the record.
  return record.substr(offset + 1, static_cast<unsigned char>(record[offset]));
}

// The first offset where two records differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  // Sizes come first, so the loop can index both strings by the length of one. Called with the
  // saved record first and the expected one second, the text reads as what was found "instead of"
  // what was wanted.
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "offset " + std::to_string(i) + ": " +
             std::to_string(static_cast<unsigned char>(a[i])) + " instead of " +
             std::to_string(static_cast<unsigned char>(b[i]));
  return "none";
}

// Most tests take a copy of fresh_, change the bytes their keys should change and compare it with
// the file SETUP wrote, so a byte changed by accident anywhere in the record fails them too.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
    fresh_ = board_.ReadFile("Bellcast.CFG");
    // All the offsets above count on this size, so no test runs with a record of another length.
    ASSERT_EQ(fresh_.size(), kRecordSize);
  }
  RunOptions SetupRun() {
    RunOptions o;
    o.args = {"SETUP"};
    o.cwd = board_.Path();
    return o;
  }
  // Runs SETUP with the keys (which end with Q) and returns the saved file.
  std::string RunKeys(const std::string& keys, Session** keep = nullptr) {
    // The checks are EXPECTs because a function that returns a value cannot use ASSERT. The prompt
    // is awaited before the keys go out, all in one piece; without a final Q the program would not
    // end and the wait for its exit would fail.
    auto run = std::make_unique<Session>(SetupRun());
    EXPECT_TRUE(run->WaitForText("Please enter a selection"));
    run->Send(keys);
    EXPECT_TRUE(run->WaitForExit()) << "keys: " << e2e::EscapeBytes(keys);
    EXPECT_EQ(run->ExitCode(), 0) << run->Transcript();
    EXPECT_TRUE(run->Term().Contains("■ Configuration Saved.  Leaving setup mode."))
        << run->Transcript();
    // The session is kept after the return so that a caller can still print its transcript. The
    // pointer handed out through keep is good only until the next RunKeys, which replaces last_.
    last_ = std::move(run);
    if (keep) *keep = last_.get();
    return board_.ReadFile("Bellcast.CFG");
  }
  // Waits until SETUP waits for a key again.
  static void Settle(Session& run) { ASSERT_TRUE(run.WaitForQuiet(Ms{250})); }

  e2e::TempBoard board_;
  std::string fresh_;
  std::unique_ptr<Session> last_;
};

// The line character is several bytes long in UTF-8, so it is appended n times; the count
// constructor of std::string repeats a single char only.
std::string Dashes(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "─";
  return s;
}

// These 22 rows start at screen row 3, which puts the prompt on row 24. A colour code takes
// exactly two digits, so "|157" is colour 15 and then the text "7". The dashes fill each heading
// to its width: 4 + 17 + 41 + 13 + 4 = 79 in the first row, the same as the rule.
const std::vector<std::string> kPageOne = {
    "|08" + Dashes(4) + "[ |10General Setup |08]" + Dashes(41) + "[|14Page 1 of 2|08]" + Dashes(4),
    "|071. Protocol Path         : \"|15/usr/bin/|07\"|15",
    "|072. Zmodem command        : |07\"|15sz -b %F|07\"|15",
    "|073. Ymodem command        : |07\"|15sb -b %F|07\"|15",
    "|074. Xmodem command        : |07\"|15sx -b %F|07\"|15",
    "|075. User Defined Number 1 : |07\"|15|07\"",
    "|076. User Defined Number 2 : |07\"|15|07\"",
    "|077. User Defined Number 3 : |07\"|15|07\"",
    "|078. String modifications |10[new]|07",
    "|079. News Clear Screen?    : |07|15Yes",
    "|08" + Dashes(4) + "[ |10Auto-Post Configuration (Default)|08]" + Dashes(39),
    "|07A. Default Title         : \"|15Auto-posted through Bellcast v1.21 Beta-01|07\"|15",
    "|07B. Deletion Days         : |07|157|07 days.",
    "|07C. Reading Security      : |15|07|15s50|07|15",
    "|07D. Posted by             : |07|15Samuel Sample",
    "|07E. Pause time            : |07|155|07|15",
    "|07F. Displayed everytime?  : |07|15No",
    "|07G. Abortable news item?  : |07|15Yes",
    "|07Q. Quit to DOS",
    e2e::Rule(79),
    "",
    "|08(|15[|07,|15]|07,|15Q=Quit|08)  |07Please enter a selection|07: |15",
};

// These 20 rows start at row 3 as well, so entry X at index n stands on row 3 + n: the drop file
// on row 5, the swapping method on row 12 and the editor colour on row 18. Later tests use these
// rows by number.
const std::vector<std::string> kPageTwo = {
    "|08" + Dashes(4) + "[ |10Full Screen Editor Configuration |08]" + Dashes(22) +
        "[|14Page 2 of 2|08]" + Dashes(4),
    "|07A. FS Editor Commandline        : |15/usr/bin/editor %F",
    "|07B. FS Editor Drop File          : |15|15None.",
    "|07C. FS Editor Title              : |15MS-DOS Editor [local only]",
    "|08" + Dashes(4) + "[ |10Bulletin Board Configuration |08]" + Dashes(43),
    "|07D. Bulletin Board Name          : |15The Sample Board",
    "|07E. Sysop's name                 : |15Samuel Sample",
    "|07F. Sysop's alias                : |15The Sysop",
    "|07G. Use Real Names?              : |15No",
    "|07H. Swapping Method              : |15EMS/XMS",
    "|08" + Dashes(4) + "[ |10Misc Options |08]" + Dashes(59),
    "|07I. Tab Size                     : |155",
    "|07S. Special Function Security    : |15s255|U1|!B1",
    "|07T. Give up timeslices?          : |15Yes",
    "|07M. Macro modifications",
    "|07Z. Default Editor Color         : |153",
    "|07Q. Quit to DOS",
    e2e::Rule(79),
    "",
    "|08(|15[|07,|15]|07,|15Q=Quit|08)  |07Please enter a selection|07: |15",
};

// The title has to be centred on its bar. The background is also sampled at both edges and at two
// columns between them, so a bar that stops short of column 80 fails.
void ExpectTitleBar(const e2e::Screen& screen) {
  EXPECT_TRUE(e2e::RowShows(screen, 1, "|CL|11|17Bellcast Configuration v1.21 Beta-01|16"));
  for (int column : {1, 21, 58, 80}) EXPECT_EQ(screen.CellAt(column, 1).Bg, 1) << column;
  EXPECT_TRUE(e2e::RowShows(screen, 2, ""));
}

TEST_F(SetupTest, BothPagesOfAFreshConfiguration) {
  // Both terminals must show the same rows. The second pass starts from the file the first one
  // saved, which the last check of the loop has found unchanged.
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 terminal" : "CP437 terminal");
    RunOptions o = SetupRun();
    o.utf8_locale = utf8;
    Session run(o);
    ASSERT_TRUE(run.WaitForText("Please enter a selection"));
    Settle(run);
    ExpectTitleBar(run.Term());
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 3, kPageOne)) << run.Transcript();
    EXPECT_TRUE(e2e::RowShows(run.Term(), 25, ""));
    EXPECT_EQ(run.Term().CursorRow(), 24);
    // The prompt is 40 characters long, blanks included, so the cursor waits in the next column.
    EXPECT_EQ(run.Term().CursorColumn(), 41);
    run.Send("]");
    ASSERT_TRUE(run.WaitForText("Page 2 of 2"));
    Settle(run);
    ExpectTitleBar(run.Term());
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 3, kPageTwo)) << run.Transcript();
    // The second page is two rows shorter than the first, whose prompt stood on row 24, so this
    // shows that nothing of page one is left below it.
    for (int row = 23; row <= 25; ++row) EXPECT_TRUE(e2e::RowShows(run.Term(), row, ""));
    run.Send("[");
    ASSERT_TRUE(run.WaitForText("Page 1 of 2"));
    Settle(run);
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 3, kPageOne)) << run.Transcript();
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(board_.ReadFile("Bellcast.CFG"), fresh_) << "an unchanged record is saved as it was";
  }
}

TEST_F(SetupTest, QuitShowsItsNoticeAndSaves) {
  Session* run = nullptr;
  const std::string saved = RunKeys("Q", &run);
  // The two empty lines and the notice scroll the window; the title stays.
  ExpectTitleBar(run->Term());
  // The prompt was on row 24. The lines that follow it push it up by two, to row 22, and the
  // notice ends up on row 24.
  EXPECT_TRUE(e2e::RowsShow(run->Term(), 22,
                            {"|08(|15[|07,|15]|07,|15Q=Quit|08)  |07Please enter a selection|07: "
                             "|15Q",
                             "", "|09■ |11Configuration Saved.  Leaving setup mode."}))
      << run->Transcript();
  EXPECT_EQ(saved, fresh_);
}

// One case: the keys after the SETUP screen is up (ending with Q) and the
// record they leave.
struct EntryCase {
  const char* Name;
  // For example, the FieldKeysInAnEntry case starts at "Samuel Sample". Home, Ins and M overwrite
  // the first letter, End and "!" give "Mamuel Sample!", Left twice puts the cursor on the "e",
  // and Del removes it: "Mamuel Sampl!".
  std::string Keys;
  // Turns a copy of the fresh record into the one the keys must leave. An empty body demands that
  // the record stays as it was.
  void (*Expect)(std::string& record);
};

// A single space means something else in each kind of entry: a path becomes a backslash, a command
// becomes empty, and the default title stores the space. A field emptied with Ctrl-Y or Ctrl-X
// keeps its old text. Numbers above 255 are refused, but "1234" is first cut to the field's three
// places and stored as "123". Deletion days and pause time are stored as text, tab size and editor
// colour as one byte. Z works from page one too, so it is not among the keys that page ignores.
const EntryCase kEntryCases[] = {
    {"PathGetsItsBackslash", "1/tmp/prot\rQ",
     [](std::string& r) { PutText(r, kProtocolPath, "/tmp/prot\\"); }},
    {"PathWithItsBackslashKeepsIt", "1C:\\GSZ\\\rQ",
     [](std::string& r) { PutText(r, kProtocolPath, "C:\\GSZ\\"); }},
    {"PathEqualsTakesTheBoards", "1/tmp/x\r1=\rQ",
     [](std::string& r) { PutText(r, kProtocolPath, "/usr/bin/"); }},
    {"PathOneSpaceIsABackslash", "1 \rQ", [](std::string& r) { PutText(r, kProtocolPath, "\\"); }},
    {"CommandOneSpaceEmptiesIt", "2 \rQ", [](std::string& r) { PutText(r, kZmodem, ""); }},
    {"CommandEnterStoresItAgain", "3\rQ", [](std::string&) {}},
    {"CommandDeletedKeepsIt", "4\x19\rQ", [](std::string&) {}},
    {"CommandTyped", "5sz -b %F\rQ", [](std::string& r) { PutText(r, kUser1, "sz -b %F"); }},
    {"CommandSeven", "7rz\rQ", [](std::string& r) { PutText(r, kUser3, "rz"); }},
    {"XmodemEsc", "4abc\x1bQ", [](std::string&) {}},
    {"ClearScreenToggles", "9Q", [](std::string& r) { r[kClearScreen] = 0; }},
    {"ClearScreenTogglesBack", "99Q", [](std::string&) {}},
    {"DefaultTitle", "ANews of the day\rQ",
     [](std::string& r) { PutText(r, kDefaultTitle, "News of the day"); }},
    {"LetterEntryStoresASpace", "A \rQ", [](std::string& r) { PutText(r, kDefaultTitle, " "); }},
    {"LetterEntryEmptiedKeepsIt", "A\x18\rQ", [](std::string&) {}},
    {"DeletionDays300Refused", "B300\rQ", [](std::string&) {}},
    {"DeletionDays255Stored", "B255\rQ", [](std::string& r) { PutText(r, kDeletionDays, "255"); }},
    {"DeletionDaysCutAtThree", "B1234\rQ",
     [](std::string& r) { PutText(r, kDeletionDays, "123"); }},
    {"ReadAcs", "Cs10!s50\rQ", [](std::string& r) { PutText(r, kReadAcs, "s10!s50"); }},
    {"Author", "DThe Editor\rQ", [](std::string& r) { PutText(r, kAuthor, "The Editor"); }},
    {"Pause256Refused", "E256\rQ", [](std::string&) {}},
    {"PauseZero", "E0\rQ", [](std::string& r) { PutText(r, kPause, "0"); }},
    {"PauseNotANumberCountsAsZero", "Exx\rQ", [](std::string& r) { PutText(r, kPause, "xx"); }},
    {"EveryTimeToggles", "FQ", [](std::string& r) { r[kEveryTime] = 1; }},
    {"AbortableToggles", "GQ", [](std::string& r) { r[kAbortable] = 0; }},
    {"PageOneIgnoresPageTwoKeys", "HIJMSTQ", [](std::string&) {}},
    {"EditorCommand", "]Ajoe %F\rQ", [](std::string& r) { PutText(r, kEditorCommand, "joe %F"); }},
    {"DropFileDorinfo", "]B2Q", [](std::string& r) { r[kDropFile] = 2; }},
    {"DropFileDoorSys", "]B1Q", [](std::string& r) { r[kDropFile] = 1; }},
    {"DropFileQuitKeeps", "]BxqQ", [](std::string&) {}},
    {"EditorTitleCutTo40", "]C" + std::string(45, 'T') + "\rQ",
     [](std::string& r) { PutText(r, kEditorTitle, std::string(40, 'T')); }},
    {"BoardName", "]DThe Other Board\rQ",
     [](std::string& r) { PutText(r, kBoardName, "The Other Board"); }},
    {"SysopName", "]EJane Doe\rQ", [](std::string& r) { PutText(r, kSysopName, "Jane Doe"); }},
    {"SysopAlias", "]FJD\rQ", [](std::string& r) { PutText(r, kSysopAlias, "JD"); }},
    {"UseRealNames", "]GQ", [](std::string& r) { r[kUseRealNames] = 1; }},
    {"SwapToDisk", "]H2Q", [](std::string& r) { r[kSwapMethod] = 2; }},
    {"SwapQuitKeeps", "]H3qQ", [](std::string&) {}},
    {"TabSize", "]I9\rQ", [](std::string& r) { r[kTabSize] = 9; }},
    {"TabSizeEmptyKeeps", "]I\x19\rQ", [](std::string&) {}},
    {"SpecialAcsAsksAgainAfterAQuestionMark", "]S?\rs10\rQ",
     [](std::string& r) { PutText(r, kSpecialAcs, "s10"); }},
    {"GiveUpTimeslices", "]TQ", [](std::string& r) { r[kGiveUp] = 0; }},
    {"ColourSixteenRefused", "Z16\rQ", [](std::string&) {}},
    {"ColourFifteenStored", "]Z15\rQ", [](std::string& r) { r[kEditorColor] = 15; }},
    {"PageTwoDigitsDoNothing", "]1234567J\rQ", [](std::string&) {}},
    {"AnUnknownSequenceIsNoFieldKey", "A\x1b[25~\x1b[200~X\rQ",
     [](std::string& r) { PutText(r, kDefaultTitle, "X"); }},
    {"FieldKeysInAnEntry", "D\x1b[H\x1b[2~M\x1b[F!\x1b[D\x1b[D\x1b[3~\rQ",
     [](std::string& r) { PutText(r, kAuthor, "Mamuel Sampl!"); }},
    {"ArrowsAreNoSelection", "\x1b[A\x1b[B\x1b[5~Q", [](std::string&) {}},
};

TEST_F(SetupTest, EachEntryStoresByItsRule) {
  for (const EntryCase& c : kEntryCases) {
    SCOPED_TRACE(c.Name);
    // Each case starts again from the fresh record, so its result does not depend on the cases
    // before it.
    board_.WriteFile("Bellcast.CFG", fresh_);
    std::string expected = fresh_;
    c.Expect(expected);
    const std::string saved = RunKeys(c.Keys);
    EXPECT_EQ(saved.size(), kRecordSize);
    // Compared inside EXPECT_TRUE so that a failure names the first differing offset and does not
    // print two records of 4726 bytes.
    EXPECT_TRUE(saved == expected)
        << "first difference: " << FirstDifference(saved, expected) << "\n"
        << last_->Transcript();
  }
}

// With only 0 and 1 stored, the two toggle rules give the same results. The value 2 tells them
// apart: the clear screen flag tests for 1 and the others test for 0.
TEST_F(SetupTest, AStoredFlagOfTwoTogglesByItsRule) {
  std::string two = fresh_;
  for (std::size_t offset : {kClearScreen, kEveryTime, kAbortable, kUseRealNames, kGiveUp})
    two[offset] = 2;
  board_.WriteFile("Bellcast.CFG", two);
  // The two Gs are different entries: before "]" it is the abortable flag on page one, after it
  // the real names flag on page two.
  const std::string saved = RunKeys("9FG]GTQ");
  EXPECT_EQ(saved[kClearScreen], 1) << "News Clear Screen: any value but 1 becomes 1";
  for (std::size_t offset : {kEveryTime, kAbortable, kUseRealNames, kGiveUp})
    EXPECT_EQ(saved[offset], 0) << offset << ": any value but 0 becomes 0";
}

TEST_F(SetupTest, StoredFlagBytesNotToggledAreSavedAsTheyWere) {
  std::string odd = fresh_;
  for (std::size_t offset : {kClearScreen, kEveryTime, kAbortable, kUseRealNames, kGiveUp})
    odd[offset] = 2;
  // A second odd value, so that the flags must come back byte for byte and not merely as some
  // value that is not 0 or 1.
  odd[kAbortable] = 7;
  board_.WriteFile("Bellcast.CFG", odd);
  std::string expected = odd;
  expected[kEveryTime] = 0;  // F: any value but 0 becomes 0
  const std::string saved = RunKeys("FQ");
  EXPECT_TRUE(saved == expected) << "first difference: " << FirstDifference(saved, expected);
}

TEST_F(SetupTest, TheFieldEditorAtAnEntry) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  run.Send("c");
  ASSERT_TRUE(run.WaitForText("Enter the new Read Security"));
  Settle(run);
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 24,
                            {"|07Enter the new Read Security|08 (eg. s10!s50):",
                             "|08> |15|17s50" + std::string(27, ' ') + "|16"}))
      << run.Transcript();
  // The "> " takes columns 1 and 2, so the field covers columns 3 to 32, and the cursor stands
  // behind "s50" in column 6.
  EXPECT_EQ(run.Term().CursorColumn(), 6);
  EXPECT_EQ(run.Term().CursorRow(), 25);
  EXPECT_EQ(run.Term().CellAt(32, 25).Bg, 1) << "the bar is 30 places long";
  EXPECT_EQ(run.Term().CellAt(33, 25).Bg, 0);
  EXPECT_TRUE(run.WaitForBytes("\x1b[3 q")) << "an underline cursor while inserting";
  // Home comes first because a character typed straight away would replace the whole text. After
  // Home and Ins, the "S" goes over the "s" alone and the cursor moves from column 3 to 4.
  run.Send("\x1b[H\x1b[2~");
  ASSERT_TRUE(run.WaitForBytes("\x1b[1 q")) << "a block cursor while overwriting";
  ASSERT_TRUE(run.SendAndSettle("S"));
  EXPECT_TRUE(e2e::RowShows(run.Term(), 25, "|08> |15|17S50" + std::string(27, ' ') + "|16"));
  EXPECT_EQ(run.Term().CursorColumn(), 4);
  run.Send("\rQ");
  ASSERT_TRUE(run.WaitForExit());
  // The length is still 3, since overwriting changed one letter and added none.
  EXPECT_EQ(TextAt(board_.ReadFile("Bellcast.CFG"), kReadAcs), "S50");
  EXPECT_TRUE(run.Output().find("\x1b[0 q") != std::string::npos)
      << "the terminal's own cursor comes back at the end";
}

// The field editor's keys at a real terminal, on the Read Security entry (30
// places, "s50" at first): keys, then the text stored.
struct FieldKeysCase {
  const char* Name;
  // Only the keys within the field. The test puts the "C" that opens the entry in front and the
  // "Q" that ends SETUP behind.
  std::string Keys;
  std::string Stored;
};

// The cursor starts behind "s50". In LeftLeftRight it goes from 3 to 1 and back to 2, so "!" lands
// between "5" and "0". Only a character typed first replaces the text; Backspace as the first key
// edits it. The string in CtrlXThenTyped is split because "a" and "b" are hex digits and would be
// read as part of the escape. In EscKeeps the Q comes right behind the Esc and must still count as
// a key of its own, or SETUP would not end.
const FieldKeysCase kFieldKeyCases[] = {
    {"TypingReplaces", "x\r", "x"},
    {"EnterKeeps", "\r", "s50"},
    {"Backspace", "\b\r", "s5"},
    {"DeleteKeyAsBackspace", "\x7f\r", "s5"},
    {"HomeInserts", "\x1b[H!\r", "!s50"},
    {"HomeOfTheKeypad", "\x1bOH!\r", "!s50"},
    {"HomeAsTilde", "\x1b[1~!\r", "!s50"},
    {"InsOverwrites", "\x1b[H\x1b[2~!\r", "!50"},
    {"LeftDel", "\x1b[D\x1b[3~\r", "s5"},
    {"LeftLeftRight", "\x1b[D\x1b[D\x1b[C!\r", "s5!0"},
    {"HomeEnd", "\x1b[H\x1b[4~!\r", "s50!"},
    {"CtrlYEmptiedKeeps", "\x19\r", "s50"},
    {"CtrlXThenTyped",
     "\x18"
     "ab\r",
     "ab"},
    {"EscKeeps", "abc\x1b", "s50"},
    {"ThirtyPlacesAtMost", std::string(31, 'k') + "\r", std::string(30, 'k')},
    {"UnknownSequences", "\x1b[H\x1b[25~\x1b[1;2Z!\r", "!s50"},
};

TEST_F(SetupTest, FieldEditorKeysAtTheTerminal) {
  for (const FieldKeysCase& c : kFieldKeyCases) {
    SCOPED_TRACE(c.Name);
    // Puts "s50" back, the text all the expected results start from.
    board_.WriteFile("Bellcast.CFG", fresh_);
    const std::string saved = RunKeys("C" + c.Keys + "Q");
    EXPECT_EQ(TextAt(saved, kReadAcs), c.Stored) << last_->Transcript();
  }
}

TEST_F(SetupTest, TheCommandEntriesShowThePercentCodes) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Enter the new Zmodem Command:"));
  Settle(run);
  // The entry adds ten rows below the prompt on row 24, so the prompt has scrolled up to row 15
  // and the field stands on row 25. The field has 77 places: 8 for the command and 69 blanks.
  EXPECT_TRUE(
      e2e::RowsShow(run.Term(), 15,
                    {"|08(|15[|07,|15]|07,|15Q=Quit|08)  |07Please enter a selection|07: |152", "",
                     "|15%F |08- |07Filename", "|15%B |08- |07Baud Rate", "|15%P |08- |07Com Port",
                     "|15%N |08- |07Node Number", "|15%R |08- |07User Record Postion/Number",
                     "|15%T |08- |07Time left (minutes)", "", "|07Enter the new Zmodem Command:",
                     "|08> |15|17sz -b %F" + std::string(77 - 8, ' ') + "|16"}))
      << run.Transcript();
  // Esc leaves the command entry, so the "1" that follows is a selection again and not text in the
  // field.
  ASSERT_TRUE(run.SendAndSettle("\x1b"));
  run.Send("1");
  ASSERT_TRUE(run.WaitForText("Enter the new Protocol Path (hit \"=\" to use Renegade's):"));
  run.Send("\x1bQ");
  ASSERT_TRUE(run.WaitForExit());
}

TEST_F(SetupTest, TheColourEntryShowsItsNoticeAndTheChartOnPageTwo) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  // The colour entry can be opened from page one, but its chart is shown only from page two. The
  // test opens it once from each.
  run.Send("z");
  ASSERT_TRUE(run.WaitForText("Enter the new Default Editor Color:"));
  Settle(run);
  EXPECT_FALSE(run.Term().Contains("Pipe Color Reference")) << "no chart on page 1";
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 21,
      {"|03  This changes the default color when you post, edit, or read messages.  The ",
       "|03default value for this is \"03\" (Cyan).  This option is only a cosmetic change.", "",
       "|07Enter the new Default Editor Color:", "|08> |15|173 |16"}))
      << run.Transcript();
  // Replaces the "3" in a field of two places. Storing a colour also moves on to page two,
  // whichever page the entry was opened from.
  run.Send("12\r");
  ASSERT_TRUE(run.WaitForText("Page 2 of 2")) << "after the colour the screen is on page 2";
  Settle(run);
  EXPECT_TRUE(e2e::RowShows(run.Term(), 18, "|07Z. Default Editor Color         : |1512"));
  run.Send("Z");
  ASSERT_TRUE(run.WaitForText("Pipe Color Reference:"));
  Settle(run);
  int column = 0, row = 0;
  // The chart is looked up and not expected on a fixed row; the rows checked next are counted from
  // where it was found.
  ASSERT_TRUE(run.Term().Find("Pipe Color Reference:", &column, &row));
  EXPECT_TRUE(e2e::RowsShow(run.Term(), row,
                            {"|15Pipe Color Reference:", "",
                             "|01[01] |02[02] |03[03] |04[04] |05[05] |06[06] |07[07] |08[08] "
                             "|09[09] |10[10] |11[11] |12[12] |13[13] |14[14] |15[15]",
                             "", "|07Enter the new Default Editor Color:"}))
      << run.Transcript();
  run.Send("\x1bQ");
  ASSERT_TRUE(run.WaitForExit());
  // Esc left the second entry, so the 12 stored by the first one remains, as a byte and not as the
  // characters "12".
  EXPECT_EQ(board_.ReadFile("Bellcast.CFG")[kEditorColor], 12);
}

TEST_F(SetupTest, TheSpecialFunctionEntryWarnsFirst) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  run.Send("]");
  ASSERT_TRUE(run.WaitForText("Page 2 of 2"));
  Settle(run);
  run.Send("s");
  ASSERT_TRUE(run.WaitForText("Access level to Bellcast special functions"));
  Settle(run);
  // The bars in "s255|U1|!B1" have no two digits behind them, so they are text and no colour
  // codes. The 11 characters and 19 blanks fill the 30 places.
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 20,
      {"|07  Warning!  If people have this access level they will be able to do everything",
       "|07file attach, export, import, display, etc. This is dangerous for users whom you",
       "|07you do not trust.  Be aware.", "",
       "|07Enter the new Access level to Bellcast special functions (eg. 250):",
       "|08> |15|17s255|U1|!B1" + std::string(19, ' ') + "|16"}))
      << run.Transcript();
  // A "?" is not stored: the entry opens its field again with the old text. The first field has
  // moved up to row 23, and the new one is on row 25 below an empty row.
  ASSERT_TRUE(run.SendAndSettle("?\r"));
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 23,
                            {"|08> |15|17?" + std::string(29, ' ') + "|16", "",
                             "|08> |15|17s255|U1|!B1" + std::string(19, ' ') + "|16"}))
      << "the field is edited again" << run.Transcript();
  // Enter on the untouched field stores the old text again, which the last check confirms.
  run.Send("\rQ");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(TextAt(board_.ReadFile("Bellcast.CFG"), kSpecialAcs), "s255|U1|!B1");
}

TEST_F(SetupTest, TheMenus) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  run.Send("]b");
  ASSERT_TRUE(run.WaitForText("Door File(s):"));
  Settle(run);
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 18,
                            {"|10  Door File(s):|07 ", "", "|07Q. Quit", "|070. No dropfile.",
                             "|071. DOOR.SYS    ", "|072. DORINFO1.DEF", "", "|08Select: "}))
      << run.Transcript();
  // The "x" is no choice of this menu and must be passed over, leaving the menu open for the "2".
  run.Send("x2");
  ASSERT_TRUE(run.WaitForText("DORINFO1.DEF"));
  Settle(run);
  EXPECT_TRUE(e2e::RowShows(run.Term(), 5, "|07B. FS Editor Drop File          : |15DORINFO1.DEF"));
  run.Send("h");
  ASSERT_TRUE(run.WaitForText("Swapping Method(s):"));
  Settle(run);
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 19,
                            {"|10Swapping Method(s):|07 ", "", "|07Q. QUIT        ",
                             "|071. EMS/XMS     ", "|072. DISK        ", "", "|08Select: "}))
      << run.Transcript();
  EXPECT_FALSE(run.Term().Contains("Select: x")) << "menu keys are not echoed";
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Disk"));
  Settle(run);
  EXPECT_TRUE(e2e::RowShows(run.Term(), 12, "|07H. Swapping Method              : |15Disk"));
  run.Send("b0");
  ASSERT_TRUE(run.WaitForText("None."));
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
  const std::string saved = board_.ReadFile("Bellcast.CFG");
  // The stored byte is the digit of the menu key: 0 for no drop file, 2 for the swap to disk.
  EXPECT_EQ(saved[kDropFile], 0);
  EXPECT_EQ(saved[kSwapMethod], 2);
}

TEST_F(SetupTest, TheMacroScreenSavesWhenItIsLeft) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  // The 9 changes a flag before the macro screen is opened. That makes it visible below whether
  // the screen saves the macros alone or the whole record as SETUP holds it.
  run.Send("9]m");
  ASSERT_TRUE(run.WaitForText("Macro Definitions"));
  Settle(run);
  EXPECT_TRUE(run.Term().Contains(" 2.  Ctrl-E: Default macro.")) << run.Transcript();
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Please enter the macro below"));
  ASSERT_TRUE(run.SendAndSettle("Hello there\r"));
  run.Send("q");
  ASSERT_TRUE(run.WaitForText("Page 2 of 2")) << "back on page 2";
  Settle(run);
  // Written at once, with SETUP's own change made before.
  std::string expected = fresh_;
  expected[kClearScreen] = 0;
  // Macros take 256 bytes each, so number 2 starts at 2422 + 256 = 2678.
  PutText(expected, kMacros + 256, "Hello there");
  // Read while SETUP is still running, so it is the macro screen's own save that is checked. The
  // second read, after Q, shows that the final save leaves the same record.
  std::string saved = board_.ReadFile("Bellcast.CFG");
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  saved = board_.ReadFile("Bellcast.CFG");
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
}

TEST_F(SetupTest, TheStringUtility) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  run.Send("8");
  ASSERT_TRUE(run.WaitForText("String modification utility"));
  Settle(run);
  EXPECT_TRUE(
      e2e::RowShows(run.Term(), 3, "|CL|10Bellcast (|02v1.21|10) String modification utility"));
  EXPECT_EQ(run.Term().CellAt(40, 4).Fg, 2) << "the notice line in green";
  // Five strings with two rows each, an empty row and the prompt make 12 rows, so the prompt
  // stands on row 17. The code help is checked from that row on after a choice.
  EXPECT_TRUE(e2e::RowsShow(
      run.Term(), 6,
      {"|071.  Displayed when no news items are available for the user's reading",
       "|09: |15|09■ |11There are currently no available news items.",
       "|072.  Displayed when no |15unread|07 news items are available for the user's reading",
       "|09: |15|09■ |11There are no unread news bulletins.  Returning to %BN.",
       "|073.  Displayed when leaving view mode",
       "|09: |15|09■ |11News view complete.  Returning to %BN.",
       "|074.  Displayed when leave edit mode",
       "|09: |15|09■ |11Modification(s) complete|03... |11Leaving edit mode.",
       "|075.  Displayed when leaving read mode",
       "|09: |15|09■ |11News reading complete.  Returning you to %BN.", "",
       "|07[Q=Quit,1-5]  Enter selection: |15"}))
      << run.Transcript();
  // None of the stock strings contains %UN, so finding it on the screen would mean the code help
  // is shown.
  EXPECT_FALSE(run.Term().Contains("%UN")) << "no code help before a choice";
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Your bbs name"));
  Settle(run);
  EXPECT_TRUE(
      e2e::RowsShow(run.Term(), 17,
                    {"|07[Q=Quit,1-5]  Enter selection: |152", "", "|15 %UN  |07User real name",
                     "|15 %TL  |07Time left", "|15 %UH  |07User handle",
                     "|15 %BN  |07Your bbs name", "|15 %BD  |07The user's baud rate", ""}))
      << run.Transcript();
  // This field starts in column 1, without the "> " of the other entries, and so ends in column
  // 77.
  EXPECT_EQ(run.Term().CellAt(1, 25).Bg, 1) << "the field of 77 places";
  EXPECT_EQ(run.Term().CellAt(77, 25).Bg, 1);
  run.Send(" \r");  // one space empties string 2
  ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
  run.Send("4");
  ASSERT_TRUE(run.WaitForText("Your bbs name"));
  // This differs from the entries on the main pages, where an emptied field keeps its old text.
  run.Send("\x19\r");  // emptied: the string becomes empty too
  Settle(run);
  run.Send("5");
  ASSERT_TRUE(run.WaitForText("Your bbs name"));
  run.Send("xyz\x1b");  // Esc keeps it
  Settle(run);
  run.Send("1");
  ASSERT_TRUE(run.WaitForText("Your bbs name"));
  ASSERT_TRUE(run.SendAndSettle("|14Nothing for you, %UN.\r"));
  run.Send("q");
  ASSERT_TRUE(run.WaitForText("Page 1 of 2"));
  Settle(run);
  EXPECT_FALSE(run.Term().Contains("%UN")) << "no code help after Q";
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
  std::string expected = fresh_;
  // String n starts at 3446 + (n - 1) * 256, so number 4 is at 3 * 256. Putting in an empty text
  // clears only the length byte: the old characters behind it stay, and the saved file must still
  // hold them. Strings 3 and 5 are expected unchanged, the latter because its entry was left with
  // Esc.
  PutText(expected, kModeStrings, "|14Nothing for you, %UN.");
  PutText(expected, kModeStrings + 256, "");
  PutText(expected, kModeStrings + 3 * 256, "");
  const std::string saved = board_.ReadFile("Bellcast.CFG");
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
}

TEST_F(SetupTest, TheSaveKeepsWhatFollowsTheRecordAndTheFilesMode) {
  std::string longer = fresh_;
  // 274 bytes bring the file to 4726 + 274 = 5000. Their values change from byte to byte, so a
  // tail that was shifted or filled with zeros would not compare equal.
  for (int i = 0; i < 274; ++i) longer += static_cast<char>(i * 7);
  board_.WriteFile("Bellcast.CFG", longer);
  // A save that makes a new file would give it the default mode, so an unusual one is set here and
  // looked for again after the save.
  ASSERT_EQ(chmod(board_.File("Bellcast.CFG").c_str(), 0640), 0);
  const std::string saved = RunKeys("9Q");
  ASSERT_EQ(saved.size(), 5000u);
  EXPECT_EQ(saved.substr(kRecordSize), longer.substr(kRecordSize));
  EXPECT_EQ(saved[kClearScreen], 0);
  struct stat st {};
  ASSERT_EQ(stat(board_.File("Bellcast.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::vector<std::string> names = board_.List();
  // No helper file with the configuration's name and a further ending may be left in the folder
  // once the save is done.
  for (const std::string& name : names)
    EXPECT_EQ(name.find("Bellcast.CFG."), std::string::npos) << "left behind: " << name;
}

// A Bellcast.CFG the sysop made read-only (0444) in a folder the door may
// write: SETUP shows what it holds, and neither the macro screen nor Q replaces
// it; both say so. (Root may write any file: the mode decides.)
TEST_F(SetupTest, AReadOnlyFileIsReadAndNeverReplaced) {
  std::string stored = fresh_;
  // Differs from the fresh record, so the "No" on the screen can only come from the file and not
  // from default values.
  stored[kClearScreen] = 0;
  board_.WriteFile("Bellcast.CFG", stored);
  // The mode is set after the contents are written, as the file could otherwise not be written by
  // an ordinary user.
  ASSERT_EQ(chmod(board_.File("Bellcast.CFG").c_str(), 0444), 0);
  RunOptions o = SetupRun();
  o.delay_scale = "1";  // the macro screen's note stays up for its second
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  Settle(run);
  EXPECT_TRUE(run.Term().Contains("9. News Clear Screen?    : No")) << run.Transcript();
  // Two changes are attempted: the flag toggled here and the macro typed below. Neither may reach
  // the file, whether through the macro screen or through Q.
  run.Send("9]m");
  ASSERT_TRUE(run.WaitForText("Macro Definitions"));
  run.Send("2");
  ASSERT_TRUE(run.WaitForText("Please enter the macro below"));
  ASSERT_TRUE(run.SendAndSettle("Hello there\r"));
  run.Send("q");
  ASSERT_TRUE(run.WaitForText("■ Bellcast.CFG is read-only: the macros were not saved."));
  ASSERT_TRUE(run.WaitForText("Page 2 of 2")) << "back on page 2";
  Settle(run);
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
  // A refused save is no error: the program says so and still ends with 0.
  EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
  EXPECT_TRUE(
      run.Term().Contains("■ Bellcast.CFG is read-only: nothing was saved.  Leaving setup mode."))
      << run.Transcript();
  EXPECT_FALSE(run.Term().Contains("Configuration Saved")) << run.Transcript();
  const std::string kept = board_.ReadFile("Bellcast.CFG");
  EXPECT_TRUE(kept == stored) << FirstDifference(kept, stored);
  struct stat st {};
  ASSERT_EQ(stat(board_.File("Bellcast.CFG").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  for (const std::string& name : board_.List())
    EXPECT_EQ(name.find("Bellcast.CFG."), std::string::npos) << "left behind: " << name;
}

TEST_F(SetupTest, ASaveThatCannotBeWrittenEndsWithItsError) {
  Session run(SetupRun());
  ASSERT_TRUE(run.WaitForText("Please enter a selection"));
  // Leaves a change waiting to be saved. SETUP has read all it needs by now, so the folder can go
  // without disturbing it before Q.
  ASSERT_TRUE(run.SendAndSettle("9"));
  // The board's folder goes away under the running program: no new file can be made.
  for (const std::string& name : board_.List()) board_.Remove(name);
  // rmdir removes only an empty folder, which is why the files are deleted first. The program
  // keeps running in a folder that no longer has a name.
  ASSERT_EQ(rmdir(board_.Path().c_str()), 0);
  run.Send("Q");
  ASSERT_TRUE(run.WaitForExit());
  // Error 2 again stands for a missing file or folder, and the number is also the exit code.
  EXPECT_EQ(run.ExitCode(), 2);
  EXPECT_NE(run.Stderr().find("Runtime error 2: Bellcast.CFG"), std::string::npos)
      << run.Transcript();
  ASSERT_EQ(mkdir(board_.Path().c_str(), 0700), 0);  // for the board's own clean-up
}

TEST_F(SetupTest, KeysFromAScriptEndWithoutSavingAtTheirEnd) {
  RunOptions o = SetupRun();
  o.binary = "/bin/sh";
  // The argument after the script becomes $0, so the path of the binary needs no quoting inside
  // the script. The keys toggle two flags, open the drop file menu and send it a "z" it does not
  // know; then the input ends with the menu still open.
  o.args = {"-c", "printf '9]Gbz' | exec \"$0\" SETUP", e2e::BinaryPath()};
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
  // The menu can only be there if the four keys before the "z" were taken in order, so the
  // unchanged file below is not due to keys that got lost.
  EXPECT_TRUE(run.Term().Contains("Door File(s):")) << "every key was taken" << run.Transcript();
  EXPECT_FALSE(run.Term().Contains("Configuration Saved"));
  EXPECT_EQ(board_.ReadFile("Bellcast.CFG"), fresh_) << "nothing is saved at the end of the keys";
}

}  // namespace
