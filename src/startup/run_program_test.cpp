#include "startup/run_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/ending.h"
#include "session/close_and_exit.h"
#include "state/run_state.h"
#include "support/console_text.h"
#include "support/run_in_process.h"
#include "support/startup_test_board.h"
#include "terminal/doorkit/door_state.h"

namespace {

// The first row at or after `from` that holds the text, or 0.
int FindRow(const std::string& text, int from = 1) {
  // Rows count from 1, which leaves 0 free to mean "not found"; a start below the last screen row
  // skips the loop and gives 0 as well.
  for (int row = from; row <= plat::kScreenRows; ++row)
    if (plat::ConsoleRowText(row).find(text) != std::string::npos) return row;
  return 0;
}

const std::string kInvalid1 = "Invalid, Missing, or Conflicting parameters.  Please try again.";
const std::string kInvalid2 = "Read documentation on how to use the commandline properly.";
const std::string kSyntax = "\xFE Syntax : BELLCAST [mode] [option(s)]";
const std::string kClosing = "\xFE Closing files.  Thanks for choosing Bellcast.";

// One command line with the texts its screen must hold, from top to bottom. An empty `absent`
// means that there is no such check.
struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> lines;  // each on a row below the one before
  std::string absent;              // a text that must not be shown
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  StartupTestBoard board_;
  void TearDown() override { ResetProgramState(); }
};

TEST_P(CommandLineTable, ShowsItsScreenAndEndsWithZero) {
  const CommandLineCase& c = GetParam();
  EXPECT_EQ(RunInProcess(c.arguments), 0);
  int row = 0;
  for (const std::string& line : c.lines) {
    // Each search starts one row below the last hit, so the order of the lines is tested too: with
    // the first on row 5, the second counts only from row 6 on. A missing line leaves `row` where
    // it was, and the lines after it are still looked for.
    const int found = FindRow(line, row + 1);
    EXPECT_NE(found, 0) << c.name << ": missing " << line << "\n" << ConsoleText();
    if (found != 0) row = found;
  }
  // The empty text has to be left out, because find("") succeeds on any string and FindRow would
  // report row 1.
  if (!c.absent.empty()) {
    EXPECT_EQ(FindRow(c.absent), 0) << c.name << "\n" << ConsoleText();
  }
}

// The two "without_n" cases name modes that exist: READ matches its row and POSTNEWS matches POST
// by four characters. Both rows need the kit, which stays closed here, so DispatchMode passes over
// them and ends with the invalid-parameters message. The last case passes an empty second
// argument, so /N cannot slip into the place of the file name.
INSTANTIATE_TEST_SUITE_P(
    RunProgram, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"no_arguments", {}, {kSyntax, "Program Modes Available:"}, kInvalid1},
        CommandLineCase{"help", {"HELP"}, {kSyntax, "BELLCAST HELP [mode]"}, kInvalid1},
        CommandLineCase{"help_read",
                        {"help", "read"},
                        {"News Reading Options", "BELLCAST READ [option(s)]"},
                        kSyntax},
        CommandLineCase{"help_foo",
                        {"HELP", "FOO"},
                        {"Help System", "type \"BELLCAST\x11\xD9\" at the dos command"},
                        kSyntax},
        CommandLineCase{"unknown_word", {"FOO"}, {kInvalid1, kInvalid2}, kSyntax},
        CommandLineCase{"read_user_without_n", {"READ", "/#:5"}, {kInvalid1, kInvalid2}, ""},
        CommandLineCase{"postnews_without_n", {"POSTNEWS"}, {kInvalid1, kInvalid2}, ""},
        CommandLineCase{"n_without_user",
                        {"READ", "/N"},
                        {"The /n parameter requires a user number specification.  You can",
                         "do this by typing :  Bellcast [mode] /n /#:1  for user #1."},
                        kInvalid1},
        CommandLineCase{"n_lower_case",
                        {"read", "-n"},
                        {"The /n parameter requires a user number specification."},
                        kInvalid1},
        CommandLineCase{"user_beyond_the_file",
                        {"READ", "/N", "/#:99"},
                        {"Error:  User does not exist.  Please try again...", kClosing},
                        kInvalid1},
        CommandLineCase{"add_alone",
                        {"ADD"},
                        {"Autoposting Options", "BELLCAST ADD <filename.ext> [option(s)]"},
                        kInvalid1},
        CommandLineCase{"help_add", {"HELP", "ADD"}, {"Autoposting Options"}, kInvalid1},
        CommandLineCase{"output_without_drop_file",
                        {"OUTPUT"},
                        {"Bellcast cannot locate the door drop file - DOOR.SYS"},
                        "Output Mode Help"},
        CommandLineCase{"view_without_drop_file",
                        {"VIEW", "/P:c:\\doors"},
                        {"Bellcast cannot locate the door drop file - C:\\DOORS\\DOOR.SYS"},
                        kClosing},
        // The second argument is the file name, whatever it holds; an empty one is none.
        CommandLineCase{"output_local_user_without_file",
                        {"OUTPUT", "", "/N", "/#:1"},
                        {"Output Mode Help", "BELLCAST OUTPUT <filename.ext> [option(s)]"},
                        kInvalid1}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) { return info.param.name; });

class RunProgramTest : public ::testing::Test {
 protected:
  StartupTestBoard board_;
  void TearDown() override { ResetProgramState(); }
};

TEST_F(RunProgramTest, CentresTheInvalidParameterLines) {
  ASSERT_EQ(RunInProcess({"FOO"}), 0);
  const int row = FindRow(kInvalid1);
  ASSERT_NE(row, 0);
  // 63 characters centred: they start in column 40 - 63 / 2 = 9.
  EXPECT_EQ(plat::ConsoleRowText(row).find(kInvalid1), 8u);
  // The first message is written with two line ends, which leaves one empty row between the two.
  EXPECT_EQ(FindRow(kInvalid2), row + 2);
  // 58 characters start in column 40 - 58 / 2 = 11, which is index 10 in the row text.
  EXPECT_EQ(plat::ConsoleRowText(row + 2).find(kInvalid2), 10u);
}

TEST_F(RunProgramTest, ModeHelpScreensStandBelowTheBannerAndOneEmptyLine) {
  ASSERT_EQ(RunInProcess({"HELP", "READ"}), 0);
  const int read_row = FindRow("News Reading Options");
  ASSERT_NE(read_row, 0);
  // A row without text reads as 80 spaces, not as an empty string.
  EXPECT_EQ(plat::ConsoleRowText(read_row - 1), std::string(80, ' '));

  // The EDIT screen brings its own empty line instead of the one start-up writes.
  ASSERT_EQ(RunInProcess({"HELP", "EDIT"}), 0);
  // READ's heading row serves as the measure for the other screens, so this holds only if EDIT has
  // the same number of empty lines above its heading.
  EXPECT_EQ(FindRow("Edit Mode Help"), read_row);
  // The OUTPUT screen brings one as well, after the one start-up writes.
  ASSERT_EQ(RunInProcess({"HELP", "OUTPUT"}), 0);
  // Two empty lines stand above this heading, one more than for READ, which puts it one row lower.
  EXPECT_EQ(FindRow("Output Mode Help"), read_row + 1);
  ASSERT_EQ(RunInProcess({"HELP", "PACK"}), 0);
  EXPECT_EQ(FindRow("News Packing Help"), read_row);
}

TEST_F(RunProgramTest, LocalUserGetsTheRecordsValues) {
  ASSERT_EQ(RunInProcess({"READ", "/N", "/#:1"}), 0);
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_EQ(DoorState.Handle, "THE SYSOP");
  EXPECT_EQ(DoorState.RealName, "Samuel Sample");
  EXPECT_EQ(DoorState.SecondsLeft, 36000);  // 600 minutes
  EXPECT_EQ(DoorState.UserNumber, 1);
  EXPECT_EQ(DoorState.LastCallDate, "12/20/96");
  EXPECT_EQ(DoorState.FirstCallDate, "01/01/80");  // no first-call rule in local use
  EXPECT_EQ(DoorState.Emulation, 1);
  EXPECT_EQ(ModeWord, "READ");
}

TEST_F(RunProgramTest, UserNumberThatIsNoNumberSelectsRecordZero) {
  // "abc" counts as user 0. Unlike /#:99, which ends with an error, record 0 opens a connection,
  // only with an empty handle.
  ASSERT_EQ(RunInProcess({"READ", "/N", "/#:abc"}), 0);
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_EQ(DoorState.UserNumber, 0);
  EXPECT_EQ(DoorState.Handle, "");
}

TEST_F(RunProgramTest, KeepsTheArgumentsInUpperCase) {
  // Only the first two arguments are kept, so "/x" shows up in neither global. HELP has no topic
  // for NOTHING and falls back to its general screen.
  ASSERT_EQ(RunInProcess({"help", "nothing", "/x"}), 0);
  EXPECT_EQ(ModeWord, "HELP");
  EXPECT_EQ(ModeArgument, "NOTHING");
  EXPECT_NE(FindRow("Help System"), 0);
}

TEST_F(RunProgramTest, HelpAndSetupNeverReadTheDropFile) {
  // A DOOR.SYS naming a user beyond the file would change nothing: it is not read.
  board_.WriteDoorSys(3, "12/01/96", true);
  ASSERT_EQ(RunInProcess({"HELP", "READ"}), 0);
  // HELP has no row in the mode table, so OpensDoorConnection gives false and the door set-up is
  // never called, whatever lies in the folder.
  EXPECT_EQ(DoorState.Active, 0);
  EXPECT_EQ(DoorState.Handle, "");
}

TEST_F(RunProgramTest, OutputWithADropFileAndNoFileNameShowsItsHelp) {
  board_.WriteDoorSys(2, "01/01/95", true);
  ASSERT_EQ(RunInProcess({"OUTPUT"}), 0);
  // The connection is set up before the mode looks at its argument, so the kit is open even though
  // the run only shows a help screen.
  EXPECT_EQ(DoorState.Active, 1);
  EXPECT_EQ(DoorState.UserNumber, 2);
  EXPECT_NE(FindRow("Output Mode Help"), 0) << ConsoleText();
  EXPECT_EQ(FindRow("cannot locate"), 0);
}

TEST_F(RunProgramTest, PackOpensLocallyForRecordZeroWithoutTheDropFile) {
  board_.WriteDoorSys(2, "01/01/95", true);  // present, but PACK does not read it
  // Only the connection values are checked here, so the exit code is dropped.
  RunInProcess({"PACK"});
  EXPECT_EQ(DoorState.Active, 1);
  // DOOR.SYS names user 2, so a 0 here shows that the file was not read.
  EXPECT_EQ(DoorState.UserNumber, 0);
  EXPECT_EQ(DoorState.Baud, 0);
}

TEST_F(RunProgramTest, ViewShowsTheLargeBannerAndWaitsForAKey) {
  board_.WriteDoorSys(2, "01/01/95", true);  // COM0: the local keyboard answers
  // The steps of RunInProcess are written out because the keys must be queued after the reset and
  // before the run, and the helper leaves no room between the two.
  ResetProgramState();
  ConsoleMayBeDrawn = 0;
  plat::ConsolePushKeyBytes("\r\rQ\r");
  try {
    RunProgram({"VIEW"});
  } catch (const ProgramEnding&) {
  }
  FinishRun();
  EXPECT_EQ(ViewFlag, 1);
  EXPECT_EQ(DoorState.Active, 1);
}

// An export never goes over one of the program's own files, in whatever case or
// spelling it is named (a link included), nor over another database of a
// folder or by a name with a drive letter: the refusal is shown, nothing is
// written, and the run ends with exit code 201. Another name is exported. The
// scratch and swap files of every run (any process id) count, beside the index
// of the database in use.
TEST_F(RunProgramTest, OutputRefusesTheProgramsOwnFiles) {
  board_.WriteFile("NEWS.TXT", "Line one\r\n");
  ASSERT_EQ(RunInProcess({"ADD", "NEWS.TXT"}), 0);
  ASSERT_EQ(RunInProcess({"ADD", "NEWS.TXT", "/L:NEWS2"}), 0);
  ASSERT_TRUE(std::filesystem::create_directory("sub"));
  ASSERT_EQ(RunInProcess({"ADD", "NEWS.TXT", "/L:SUB\\NEWS3"}), 0);
  ASSERT_EQ(symlink("BELLCAST.DAT", "LINKED.TXT"), 0);
  ASSERT_EQ(symlink("NEWS2.IDX", "OTHER.TXT"), 0);  // another database's index, through a link
  // Scratch files of other runs: one in lower case, one behind a link.
  board_.WriteFile("bellcast.idx.55.tmp", "index scratch");
  board_.WriteFile("BELLCAST.DAT.77.TMP", "text scratch");
  ASSERT_EQ(symlink("BELLCAST.DAT.77.TMP", "SCRATCH.TXT"), 0);
  // Another node's full-screen hand-off folder, its work file in it.
  ASSERT_TRUE(std::filesystem::create_directory("BCEDIT.4242"));
  board_.WriteFile("BCEDIT.4242/MSGTMP.", "another node's text");
  auto read = [](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<std::string> own = {
      "BELLCAST.IDX", "BELLCAST.DAT", "Bellcast.CFG",        "USERS.DAT",
      "RENEGADE.DAT", "SCHEME.DAT",   "bellcast.idx.55.tmp", "BELLCAST.DAT.77.TMP",
      "NEWS2.IDX",    "NEWS2.DAT",    "sub/NEWS3.DAT",       "BCEDIT.4242/MSGTMP."};
  std::vector<std::string> before;
  for (const auto& name : own) before.push_back(read(name));
  auto listing = [] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.insert(entry.path().filename().string());
    return names;
  };
  const std::set<std::string> names_before = listing();
  const std::string pid = std::to_string(getpid());
  std::vector<std::vector<std::string>> lines;
  for (const std::string& target : std::vector<std::string>{"BELLCAST.DAT",
                                                            "bellcast.idx",
                                                            "Bellcast.CFG",
                                                            "users.dat",
                                                            "renegade.dat",
                                                            "string.dat",
                                                            "LINKED.TXT",
                                                            "bellcast.lck",
                                                            "BELLCAST.SWP",
                                                            "BELLCAST.TMP",
                                                            "belltmp.dat",
                                                            "bcast.1",
                                                            "Bellcast.TMP",
                                                            "BELLCAST.IDX.55.TMP",
                                                            "SCRATCH.TXT",
                                                            "BELLCAST.IDX." + pid + ".TMP",
                                                            "bellcast.dat.4000000000.tmp",
                                                            "BELLCAST.SWP.1.TMP",
                                                            ".\\BELLCAST.SWP.31.TMP",
                                                            "Bellcast." + pid + ".TMP",
                                                            "bellcast.7.tmp",
                                                            "news2.dat",
                                                            "NEWS2.IDX",
                                                            "OTHER.TXT",
                                                            "SUB\\news3.DAT",
                                                            "C:\\EXPORT.TXT",
                                                            "bcedit.4242\\msgtmp.",
                                                            "BCEDIT.4242\\DOOR.SYS"})
    lines.push_back({"OUTPUT", target, "/N", "/#:1"});
  // Another database's scratch files follow its base name and its folder.
  lines.push_back({"OUTPUT", "NEWS2.DAT.12.TMP", "/L:NEWS2", "/N", "/#:1"});
  lines.push_back({"OUTPUT", "news2.swp.3.tmp", "/L:NEWS2", "/N", "/#:1"});
  lines.push_back({"OUTPUT", "SUB\\NEWS3.IDX.5.TMP", "/L:SUB\\NEWS3", "/N", "/#:1"});
  lines.push_back({"OUTPUT", "sub\\belltmp.dat", "/L:SUB\\NEWS3", "/N", "/#:1"});
  for (const auto& line : lines) {
    SCOPED_TRACE(line[1]);
    EXPECT_EQ(RunInProcess(line), kExitOwnFileRefused);
    EXPECT_NE(FindRow("Refused"), 0) << ConsoleText();
    EXPECT_EQ(FindRow("Searching news database"), 0) << ConsoleText();
    for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(read(own[i]), before[i]) << own[i];
    EXPECT_FALSE(std::filesystem::exists("BELLCAST.SWP"));
    EXPECT_FALSE(std::filesystem::exists("BELLTMP.DAT"));
    EXPECT_EQ(listing(), names_before);
    EXPECT_FALSE(std::filesystem::exists("sub/NEWS3.IDX.5.TMP"));
    EXPECT_FALSE(std::filesystem::exists("sub/BELLTMP.DAT"));
    EXPECT_FALSE(std::filesystem::exists("BCEDIT.4242/DOOR.SYS"));
  }
  EXPECT_EQ(RunInProcess({"OUTPUT", "export.txt", "/N", "/#:1"}), 0);
  EXPECT_NE(read("EXPORT.TXT").find("Line one"), std::string::npos);
}

// A name that only looks like a scratch or swap file (no process id, a letter
// in it, another suffix), or such a name in another folder, is exported.
TEST_F(RunProgramTest, OutputExportsOverNamesThatOnlyLookLikeItsOwn) {
  board_.WriteFile("NEWS.TXT", "Line one\r\n");
  ASSERT_EQ(RunInProcess({"ADD", "NEWS.TXT"}), 0);
  ASSERT_TRUE(std::filesystem::create_directory("sub"));
  // Target is the name as typed and Written the path to open afterwards. They differ for the two
  // names in SUB, where the backslash becomes a slash and the existing folder "sub" is used.
  // NEWS2.IDX.12.TMP is free here because no /L:NEWS2 is given; with that switch its base name
  // would belong to the database in use.
  const struct {
    const char* Target;
    const char* Written;  // the file the export makes
  } cases[] = {
      {"BELLCAST.IDX.12A.TMP", "BELLCAST.IDX.12A.TMP"},
      {"BELLCAST.IDX..TMP", "BELLCAST.IDX..TMP"},
      {"BELLCAST..TMP", "BELLCAST..TMP"},
      {"BELLCAST.-5.TMP", "BELLCAST.-5.TMP"},
      {"BELLCAST.DAT.12.TMP.TXT", "BELLCAST.DAT.12.TMP.TXT"},
      {"BELLCAST.LCK.12.TMP", "BELLCAST.LCK.12.TMP"},
      {"NEWS2.IDX.12.TMP", "NEWS2.IDX.12.TMP"},
      {"SUB\\BELLCAST.IDX.123.TMP", "sub/BELLCAST.IDX.123.TMP"},
      {"SUB\\BELLCAST.456.TMP", "sub/BELLCAST.456.TMP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    EXPECT_EQ(RunInProcess({"OUTPUT", c.Target, "/N", "/#:1"}), 0);
    EXPECT_EQ(FindRow("Refused"), 0) << ConsoleText();
    std::ifstream in(c.Written, std::ios::binary);
    const std::string written(std::istreambuf_iterator<char>(in), {});
    // Finding the text of the added item shows that the export really went to this path, which
    // exit code 0 alone would not.
    EXPECT_NE(written.find("Line one"), std::string::npos);
  }
  // With the database in sub, a scratch name in the current folder is no scratch file.
  ASSERT_EQ(RunInProcess({"ADD", "NEWS.TXT", "/L:SUB\\NEWS3"}), 0);
  EXPECT_EQ(RunInProcess({"OUTPUT", "NEWS3.IDX.5.TMP", "/L:SUB\\NEWS3", "/N", "/#:1"}), 0);
  EXPECT_EQ(FindRow("Refused"), 0) << ConsoleText();
  EXPECT_TRUE(std::filesystem::exists("NEWS3.IDX.5.TMP"));
}

// A second argument that is one of OUTPUT's own switches is no file name: the
// help screen, as for a missing name, and no export file is made.
TEST_F(RunProgramTest, OutputTakesNoSwitchAsItsFileName) {
  board_.WriteFile("NEWS.TXT", "Line one\r\n");
  ASSERT_EQ(RunInProcess({"ADD", "NEWS.TXT"}), 0);
  // Each line still carries /N and /#:1, so the switch in second place is what keeps the export
  // from starting. In the first two lines that switch is itself one of the pair, and it has to
  // work as a switch as well.
  const std::vector<std::vector<std::string>> lines = {{"OUTPUT", "/#:1", "/N"},
                                                       {"OUTPUT", "/N", "/#:1"},
                                                       {"OUTPUT", "-i", "/N", "/#:1"},
                                                       {"OUTPUT", "/Z", "/N", "/#:1"},
                                                       {"OUTPUT", "/L:NEWS", "/N", "/#:1"},
                                                       {"OUTPUT", "/h:x.asc", "/N", "/#:1"},
                                                       {"OUTPUT", "/P:.", "/N", "/#:1"}};

  for (const auto& line : lines) {
    SCOPED_TRACE(line[1]);
    EXPECT_EQ(RunInProcess(line), 0);
    EXPECT_NE(FindRow("Output Mode Help"), 0) << ConsoleText();
    EXPECT_EQ(FindRow("Searching news database"), 0) << ConsoleText();
    // The switch must not be tried as a name and then rejected either, so this message has to be
    // missing too.
    EXPECT_EQ(FindRow("Invalid/Bad filename"), 0) << ConsoleText();
    // The second argument is kept in upper case, so "-i" taken as a file name would have made
    // "-I".
    EXPECT_FALSE(std::filesystem::exists("-I"));
  }
}

}  // namespace
