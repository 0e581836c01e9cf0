/*
 * Drives the line editor with the keys a caller would press and checks what becomes of the text,
 * the counts and the screen. Type feeds a key string, in which "/" at the start of a line opens
 * the command prompt and the next key picks the command; the rest answers its questions. Line,
 * EditBuffer and ConsoleShows then give the result. Tests with several cases call SetUp again
 * between them, so that no text or screen output carries over.
 */
#include "editor/editor_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/editor_test_fixture.h"
#include "support/temp_folder.h"

namespace {

using EditorCommandsTest = EditorFixture;

std::string Lines(std::initializer_list<const char*> lines) {
  std::string keys;
  for (const char* line : lines) keys += std::string(line) + "\r";
  return keys;
}

TEST_F(EditorCommandsTest, BoxSurroundsTheTextCentredInTheBracketColour) {
  // The second Enter leaves the bracket colour empty, which selects 09. The text is 4 wide, hence
  // an indent of 40 - 2 - 2 = 36.
  ASSERT_TRUE(Type("|12/bNews\r\r"));
  const std::string indent(36, ' ');
  EXPECT_EQ(Line(1), "|12" + indent + "|09" + std::string("┌──────┐"_cp));
  EXPECT_EQ(Line(2), indent + "|09" + std::string("│ |11"_cp) + "News |09" + std::string("│"_cp));
  EXPECT_EQ(Line(3), indent + "|09" + std::string("└──────┘"_cp));
  EXPECT_EQ(Line(4), "|12");  // the colour in effect before goes on
  EXPECT_EQ(EditBuffer.LineCount, 3);
  EXPECT_TRUE(ConsoleShows("* Line surrounded and centered."));
}

TEST_F(EditorCommandsTest, BoxRefusesLongTextsAndTheOverflowLine) {
  // 74 is the first length refused. The empty answer to the repeated question then aborts the box.
  ASSERT_TRUE(Type("/b" + std::string(74, 'x') + "\r\r"));
  EXPECT_TRUE(ConsoleShows("* Must be less than 74 characters."));
  EXPECT_EQ(EditBuffer.LineCount, 0);
  SetUp();
  std::string keys;
  // 200 lines fill the message, so the box is asked for on the overflow line and must change
  // nothing.
  for (int i = 0; i < 200; ++i) keys += "x\r";
  ASSERT_TRUE(Type(keys + "\r/b"));
  EXPECT_EQ(EditBuffer.LineCount, 200);
  EXPECT_EQ(Line(200), "x");
}

TEST_F(EditorCommandsTest, ClearEmptiesTheMessageOnYesOnly) {
  // Enter is not Y, so it counts as No.
  ASSERT_TRUE(Type(Lines({"one", "two"}) + "/c\r"));
  EXPECT_EQ(EditBuffer.LineCount, 2);
  SetUp();
  ASSERT_TRUE(Type(Lines({"one", "two"}) + "/cy"));
  EXPECT_EQ(EditBuffer.LineCount, 0);
  EXPECT_EQ(Line(1), "");
  EXPECT_TRUE(ConsoleShows("News item cleared ... Continue."));
}

TEST_F(EditorCommandsTest, DeleteRemovesConsecutiveLinesWithinTheMessage) {
  struct Case {
    std::string Keys;
    int Count;
    const char* First;
    const char* Third;
  } cases[] = {
      {"/d3\r5\r", 2, "1", ""},   // start 3, five lines: only 3 and 4 exist
      {"/d2\r\r", 3, "1", "4"},   // how-many defaults to 1
      {"/d2\r0\r", 4, "1", "3"},  // 0 removes nothing
      {"/d9\r1\r", 4, "1", "3"},  // beyond the message
      {"/d\r", 4, "1", "3"},      // no number
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(Type(Lines({"1", "2", "3", "4"}) + c.Keys)) << c.Keys;
    EXPECT_EQ(EditBuffer.LineCount, c.Count) << c.Keys;
    EXPECT_EQ(Line(1), c.First) << c.Keys;
    EXPECT_EQ(Line(3), c.Third) << c.Keys;
  }
}

TEST_F(EditorCommandsTest, InsertPutsALineBeforeTheChosenOne) {
  // Two lines are typed before each case. A refused number is not followed by a text, because the
  // command ends without asking for one.
  struct Case {
    std::string Keys;
    int Count;
    const char* Second;
    const char* Third;
  } cases[] = {
      {"/i2\rnew\r", 3, "new", "2"}, {"/i3\rend\r", 3, "2", "end"},  // before LineCount + 1 appends
      {"/i0\r", 2, "2", ""},                                         // before line 0: nothing
      {"/i4\r", 2, "2", ""},    // beyond LineCount + 1: nothing
      {"/i1\r\r", 2, "2", ""},  // an empty line is not inserted
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(Type(Lines({"1", "2"}) + c.Keys)) << c.Keys;
    EXPECT_EQ(EditBuffer.LineCount, c.Count) << c.Keys;
    EXPECT_EQ(Line(2), c.Second) << c.Keys;
    EXPECT_EQ(Line(3), c.Third) << c.Keys;
  }
}

TEST_F(EditorCommandsTest, ReplaceChangesOneLineOfALongerMessage) {
  ASSERT_TRUE(Type(Lines({"1", "2", "3"}) + "/r2\rtwo\r"));
  EXPECT_EQ(Line(2), "two");
  EXPECT_TRUE(ConsoleShows("Old line:"));
  struct Case {
    std::string Before, Keys;
    const char* Shown;
  } refusals[] = {
      {Lines({"only"}), "/r1\r", "* News does not consist of more than one line."},
      {Lines({"1", "2"}), "/r5\r", "* Line does not exist."},
  };
  for (const Case& c : refusals) {
    SetUp();
    ASSERT_TRUE(Type(c.Before + c.Keys));
    EXPECT_TRUE(ConsoleShows(c.Shown)) << c.Keys;
  }
  // 0 is no line number, but it gets neither refusal, only "Continue...".
  SetUp();
  ASSERT_TRUE(Type(Lines({"only"}) + "/r0\r"));
  EXPECT_FALSE(ConsoleShows("News does not consist"));
  EXPECT_TRUE(ConsoleShows("Continue..."));
}

TEST_F(EditorCommandsTest, CopyInsertsACopyAndAsksAgainOutsideTheRange) {
  // 0 is refused as a source and 1 is taken. As a destination 9 and 0 are refused, since 3 lines
  // allow 1 to 4, and 4 appends the copy.
  ASSERT_TRUE(Type(Lines({"1", "2", "3"}) + "/%0\r1\r9\r0\r4\r"));
  EXPECT_EQ(EditBuffer.LineCount, 4);
  EXPECT_EQ(Line(4), "1");
  SetUp();
  // A source beyond the buffer copies an empty line.
  ASSERT_TRUE(Type(Lines({"1", "2"}) + "/%999\r1\r"));
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(2), "1");
  // The command limits the keys to numbers while it asks, so this checks that the full set is
  // back.
  EXPECT_EQ(DoorState.AllowedKeys, FullAllowedKeys());
}

TEST_F(EditorCommandsTest, CentreRefusesSeventyNineVisibleCharacters) {
  // 79 characters are asked again, 78 are taken and get 40 - 39 = 1 space.
  ASSERT_TRUE(Type("/-" + std::string(79, 'x') + "\r" + std::string(78, 'y') + "\r"));
  EXPECT_TRUE(ConsoleShows("* Must be less than 79 characters."));
  EXPECT_EQ(Line(1), " " + std::string(78, 'y'));
  EXPECT_EQ(EditBuffer.LineCount, 1);
  SetUp();
  // The colour code does not count: "Hi" is 2 wide and gets 40 - 1 = 39 spaces.
  ASSERT_TRUE(Type("/-|14Hi\r"));
  EXPECT_EQ(Line(1), std::string(39, ' ') + "|14Hi");
}

TEST_F(EditorCommandsTest, TwoSlashesStartALineWithASlash) {
  // The first slash opens the prompt; the second is the command that stores a single slash, after
  // which typing goes on in the same line.
  ASSERT_TRUE(Type("//path", true));
  EXPECT_EQ(Line(1), "/path");
}

TEST_F(EditorCommandsTest, TheKeyAfterACommandIsConsumedOnlyAfterM) {
  // The n answers the question about line numbers, so A is the first key after the command, and it
  // is stored.
  ASSERT_TRUE(Type("/lnA", true));
  EXPECT_EQ(Line(1), "A");
  SetUp();
  // OptionsCommand sets NoStore, so here A is lost and B is the first key stored.
  ASSERT_TRUE(Type("/mqAB", true));
  EXPECT_EQ(Line(1), "B");
  SetUp();
  ASSERT_TRUE(Type("/qAB", true));
  EXPECT_EQ(Line(1), "AB");
}

TEST_F(EditorCommandsTest, TheHelpScreenOpensThePromptAgain) {
  // The q goes to the prompt that opens again after the help screen, not into the text.
  ASSERT_TRUE(Type("/?q", true));
  EXPECT_TRUE(ConsoleShows("Bellcast v1.21 Beta-01 Editor Commands"));
  EXPECT_TRUE(ConsoleShows("(Z)Extended Help!"));
  EXPECT_EQ(EditBuffer.LineCount, 1);
}

TEST_F(EditorCommandsTest, TheRulerIsEightyBoxCharacters) {
  ASSERT_TRUE(Type("/+"));
  bool found = false;
  // The row of the ruler is not fixed, so all 25 are searched. 0xDA and 0xBF are the CP437 upper
  // corners, expected in the first and the last of 80 columns.
  for (int row = 1; row <= 25 && !found; ++row) {
    const std::string text = plat::ConsoleRowText(row);
    found = static_cast<uint8_t>(text[0]) == 0xDA && static_cast<uint8_t>(text[79]) == 0xBF;
  }
  EXPECT_TRUE(found);
}

TEST_F(EditorCommandsTest, TheCommandPromptTakesOnlyItsKeys) {
  ASSERT_TRUE(Type("/kwy1q", true));  // k, w, y and 1 are no commands
  EXPECT_EQ(EditBuffer.LineCount, 1);
  EXPECT_EQ(Line(1), "");
}

TEST_F(EditorCommandsTest, AttachStoresAFileLineAndConsumesTheNextKey) {
  // The file does not exist; the second question attaches it all the same.
  ASSERT_TRUE(Type("/fymissing.zip\ryAB", true));
  EXPECT_EQ(Line(1), "|03;FILE MISSING.ZIP");
  EXPECT_EQ(Line(2), "B");
  EXPECT_TRUE(ConsoleShows("File attached to news item."));
  SetUp();
  // On any later line the entry starts with the semicolon itself.
  ASSERT_TRUE(Type("first\r/fymissing.zip\ry", true));
  EXPECT_EQ(Line(2), ";FILE MISSING.ZIP");
  SetUp();
  ASSERT_TRUE(Type("/fymissing.zip\rn", true));  // No to the second question
  EXPECT_EQ(EditBuffer.LineCount, 1);
  EXPECT_EQ(Line(1), "");
}

TEST_F(EditorCommandsTest, ScreensAndQuestionsOfVZAndGAtTheLocalConsole) {
  ASSERT_TRUE(Type("/v"));
  EXPECT_TRUE(ConsoleShows("     [NODE]  The node number of the person online"));
  EXPECT_TRUE(ConsoleShows("* Requires \"special functions\" access. (currently: s255|U1|!B1)"));
  SetUp();
  ASSERT_TRUE(Type("/zn"));
  EXPECT_TRUE(ConsoleShows("Display extended internal editor help [Yes]: No"));
  SetUp();
  // A local connection is not told that it would be hung up.
  ASSERT_TRUE(Type("/gn"));
  // The word "terminate" belongs to the part of the question asked only when the Baud value is
  // above 0.
  EXPECT_TRUE(ConsoleShows("Abort this message [No]: No"));
  EXPECT_FALSE(ConsoleShows("terminate"));
}

// X never exports over one of the program's own files: the news files, the
// configuration, the lock and swap note, and the scratch and swap files of any
// run. The refusal is shown and nothing is created or changed; a name that
// only looks like one of them is exported.
TEST_F(EditorCommandsTest, ExportRefusesTheProgramsOwnFiles) {
  const TempFolder temp("bellcast-export");
  const InFolder inside(temp.Path());
  auto write = [](const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  };
  auto read = [](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  write("BELLCAST.DAT", "Old text\r\n");
  // Stored in lower case but asked for in upper case below, so its bytes show that the refusal
  // left it alone.
  write("bellcast.idx", "index");
  write("BELLCAST.DAT.61.TMP", "scratch");
  // A harmless name that leads to a scratch file has to be refused as well.
  ASSERT_EQ(symlink("BELLCAST.DAT.61.TMP", "LINKED.TXT"), 0);
  // Scratch names with this run's own process number are tried next to those with other numbers.
  const std::string pid = std::to_string(getpid());
  auto listing = [] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.insert(entry.path().filename().string());
    return names;
  };
  // Comparing the whole folder also catches a file created under a name that did not exist before.
  const std::set<std::string> before = listing();
  for (const std::string& name : std::vector<std::string>{
           "BELLCAST.DAT", "BELLCAST.IDX", "BELLCAST.CFG", "BELLCAST.LCK", "BELLCAST.SWP",
           "BELLCAST.DAT.61.TMP", "LINKED.TXT", "BELLCAST.IDX." + pid + ".TMP",
           "BELLCAST.SWP.7.TMP", "BELLCAST." + pid + ".TMP", "BELLCAST.12345.TMP"}) {
    SCOPED_TRACE(name);
    SetUp();
    EXPECT_TRUE(Type("Line\r/xy" + name + "\r"));
    EXPECT_TRUE(ConsoleShows("Refused: " + name + " is "));
    // This question comes after the output file is opened, so its absence shows that the command
    // stopped earlier.
    EXPECT_FALSE(ConsoleShows("Strip colors from output?"));
    EXPECT_EQ(read("BELLCAST.DAT"), "Old text\r\n");
    EXPECT_EQ(read("bellcast.idx"), "index");
    EXPECT_EQ(read("BELLCAST.DAT.61.TMP"), "scratch");
    EXPECT_EQ(listing(), before);
  }
  // "6A" and an empty part are not numbers, so the first two names only resemble scratch files.
  for (const char* name : {"BELLCAST.IDX.6A.TMP", "BELLCAST..TMP", "OUT.TXT"}) {
    SCOPED_TRACE(name);
    SetUp();
    // The file does not exist yet, so there is no question about appending and the last y answers
    // the one about colours.
    ASSERT_TRUE(Type(std::string("Line\r/xy") + name + "\ry"));
    EXPECT_FALSE(ConsoleShows("Refused"));
    EXPECT_TRUE(ConsoleShows("News item exported."));
    EXPECT_EQ(read(name), "Line\r\n");
  }
}

}  // namespace
