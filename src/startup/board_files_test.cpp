/*
 * Runs start-up against a sample board on disk and checks the records, file names, screen rows and
 * exit codes that result. Each test has a temporary folder with "run" as the current folder and
 * "board" beside it, and many tests point RENEGADE at the board. Open() turns the ProgramEnding of
 * a finished run into a number, so a test can tell a start-up that returned from one that gave up.
 * The program keeps its state in globals, which are reset before and after each test.
 */
#include "startup/board_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "newsdb/news_database.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "support/temp_folder.h"
#include "support/temp_path.h"
#include "terminal/doorkit/door_state.h"

namespace {

namespace fs = std::filesystem;

// Writes the sample board, over the one a case before may have left (--force).
void MakeBoard(const fs::path& folder) {
  // The single quotes keep a path with spaces in one piece. Only standard output is dropped, so
  // the command's error messages still show.
  const std::string command =
      std::string(BELLCAST_MKBOARD) + " --force '" + folder.string() + "' >/dev/null";
  // A failed ASSERT leaves this helper only; the calling test goes on with the failure recorded.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A temporary folder as the current folder, with a sample board in its "board"
// subfolder and the environment cleared of RENEGADE and BBS.
class BoardFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    // Values from the tester's own shell would otherwise lead OpenRenegadeDat to another board.
    unsetenv("RENEGADE");
    unsetenv("BBS");
    ASSERT_FALSE(root_.empty());
    fs::create_directory(root_ / "run");
    inside_.emplace(root_ / "run");
    MakeBoard(Board());
    // The reset comes before the console and mode settings, so that it cannot undo them.
    ResetProgramState();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    ModeWord = "SETUP";  // opens no news files unless a test asks for them
  }
  void TearDown() override {
    ResetProgramState();
    unsetenv("RENEGADE");
    unsetenv("BBS");
    // Leaves the run folder while it still exists; folder_ is destroyed only after TearDown.
    inside_.reset();
  }
  fs::path Board() const { return root_ / "board"; }
  fs::path Run() const { return root_ / "run"; }
  // Runs OpenBoardFiles; the exit code of its ending, or -1 when it returned.
  int Open() {
    try {
      OpenBoardFiles();
    } catch (const ProgramEnding& ending) {
      return ending.ExitCode;
    }
    // No ending checked here uses -1: they are 0 or a positive error number.
    return -1;
  }
  std::string Row(int row) const {
    std::string text = plat::ConsoleRowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and "" is returned.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  // Must stay above root_, which refers to the path inside it; members are built in the order they
  // are declared.
  TempFolder folder_{"bellcast-board"};
  const fs::path& root_ = folder_.Path();
  std::optional<InFolder> inside_;  // the run folder is current during a test
};

TEST_F(BoardFilesTest, FindsRenegadeDat) {
  struct Case {
    const char* name;
    bool in_current_folder;
    const char* renegade;  // value of RENEGADE ("" unset), "@" = the board folder
    const char* bbs;
    const char* expect_data;  // "run" or "board"
  };
  const Case cases[] = {
      {"current folder wins over RENEGADE", true, "@/", "", "run"},
      {"through RENEGADE", false, "@/", "", "board"},
      {"through RENEGADE without separator", false, "@", "", "board"},
      {"through BBS without separator", false, "", "@", "board"},
      {"RENEGADE before BBS", false, "@", "/nonexistent", "board"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A RENEGADE.DAT left by an earlier case would win over the variables, so each case starts
    // with an empty run folder.
    fs::remove_all(Run());
    fs::create_directory(Run());
    // The folder that was current has just been deleted; the new one of the same name must be
    // entered afresh.
    inside_.emplace(Run());
    if (c.in_current_folder) MakeBoard(Run());
    // "@/" becomes the board folder with its separator and "@" the same without, for which
    // OpenRenegadeDat has to add one.
    auto value = [&](const char* v) {
      std::string s = v;
      if (!s.empty() && s[0] == '@') s = Board().string() + s.substr(1);
      return s;
    };
    if (*c.renegade)
      setenv("RENEGADE", value(c.renegade).c_str(), 1);
    else
      unsetenv("RENEGADE");
    if (*c.bbs)
      setenv("BBS", value(c.bbs).c_str(), 1);
    else
      unsetenv("BBS");
    ResetBoardRecords();
    ASSERT_EQ(Open(), -1);
    const fs::path expected = std::string(c.expect_data) == "run" ? Run() : Board();
    // The data path tells which of the two sample boards was read.
    EXPECT_EQ(RenegadeConfig.DataPath, expected.string() + "/");
    EXPECT_GE(OpenFiles.RenegadeDat, 0);
    EXPECT_GE(OpenFiles.UsersDat, 0);
    EXPECT_EQ(StartFolder, Run().string() + "/");  // with its separator, as DataPath
    // The configuration is not among the files CloseBoardFiles closes, so it is closed by hand
    // before its file is removed.
    CloseConfigFile();
    fs::remove(Run() / "Bellcast.CFG");
  }
}

TEST_F(BoardFilesTest, ReadsTheBoardRecordsAndTheConfiguration) {
  setenv("RENEGADE", Board().c_str(), 1);
  ASSERT_EQ(Open(), -1);
  EXPECT_EQ(DoorState.InactivitySeconds, 300);
  EXPECT_EQ(RenegadeConfig.ProtocolPath, "/usr/bin/");
  // The board's own name keeps its colour codes; the name in NewsConfig, checked below, is without
  // them.
  EXPECT_EQ(RenegadeConfig.BoardName, "^1The ^2Sample Board");
  EXPECT_EQ(SchemeRecord.Color(0), 0x07);  // record 0, "Default"
  EXPECT_EQ(SchemeRecord.Color(9), 0x4E);
  EXPECT_EQ(StringRecord.PausePrompt, "^4[^5Pause^4] |15Press any key |07");
  // Bellcast.CFG was created in the current folder from user 1.
  EXPECT_TRUE(fs::exists(Run() / "Bellcast.CFG"));
  EXPECT_EQ(NewsConfig.SysopAlias, "The Sysop");
  EXPECT_EQ(NewsConfig.BoardName, "The Sample Board");
  // Creating the configuration reads user 1, whose record is still the current one afterwards.
  EXPECT_EQ(RenegadeUser.Handle, "THE SYSOP");
  EXPECT_EQ(HeaderFileName, "HEADER.ASC");
  EXPECT_EQ(IndexFileName, "BELLCAST.IDX");
  EXPECT_EQ(TextFileName, "BELLCAST.DAT");
}

// The header name is the /H value with .ASC added, while the /L name is also put in capitals:
// news2 gives NEWS2.IDX and NEWS2.DAT.
TEST_F(BoardFilesTest, HeaderAndDatabaseNamesFollowTheSwitches) {
  setenv("RENEGADE", Board().c_str(), 1);
  CommandLine = {"SETUP", "/H:MYHEAD", "/L:news2"};
  ASSERT_EQ(Open(), -1);
  EXPECT_EQ(HeaderFileName, "MYHEAD.ASC");
  EXPECT_EQ(IndexFileName, "NEWS2.IDX");
  EXPECT_EQ(TextFileName, "NEWS2.DAT");
}

TEST_F(BoardFilesTest, ReadingModesOpenTheNewsFiles) {
  setenv("RENEGADE", Board().c_str(), 1);
  ModeWord = "READ";
  CommandLine = {"READ"};
  ASSERT_EQ(Open(), -1);
  EXPECT_GE(NewsDatabase.IndexFd, 0);
  EXPECT_GE(NewsDatabase.TextFd, 0);
  // Drops the descriptors of the READ run, so that a negative IndexFd below shows that the second
  // start-up opened nothing.
  ResetNewsDatabase();
  // PACK opens them itself.
  ModeWord = "PACKNOW";
  CommandLine = {"PACKNOW"};
  ASSERT_EQ(Open(), -1);
  EXPECT_LT(NewsDatabase.IndexFd, 0);
}

TEST_F(BoardFilesTest, RenegadeDatNowhereShowsTheFiveLines) {
  // Neither here nor through the variables (nor in the root folder).
  ASSERT_FALSE(fs::exists("/RENEGADE.DAT"));
  // A missing file and one too short for its record must end alike. The missing case has to come
  // first, because the short file stays in the run folder.
  for (const bool short_file : {false, true}) {
    SCOPED_TRACE(short_file ? "short RENEGADE.DAT" : "no RENEGADE.DAT");
    plat::ConsoleReset();
    // The unnamed stream is closed at the end of the statement, so the bytes are on disk before
    // Open() reads them.
    if (short_file) std::ofstream(Run() / "RENEGADE.DAT") << std::string(100, 'x');
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(Row(1), "  >  Renegade.dat not found in current directory.  Bellcast allows you");
    EXPECT_EQ(Row(2), "     to use environment variables such as:");
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(Row(4), "        SET RENEGADE=C:\\RG\\");
    EXPECT_EQ(Row(5), "        SET BBS=C:\\RG\\");
    EXPECT_EQ(Row(6), "");
    EXPECT_EQ(Row(7), "  >  Make sure not to include the filename ...");
    // Five lines fill seven rows because the second and fourth end with two line ends; the cursor
    // then waits on row 8.
    EXPECT_EQ(plat::ConsoleCursorRow(), 8);
    EXPECT_EQ(plat::ConsoleCellAt(3, 1).Attr, 8);   // ">"
    EXPECT_EQ(plat::ConsoleCellAt(6, 1).Attr, 15);  // "Renegade.dat"
    EXPECT_EQ(plat::ConsoleCellAt(19, 1).Attr, 7);  // "not found"
    // The run ended before LoadConfiguration, which would have created the file.
    EXPECT_FALSE(fs::exists(Run() / "Bellcast.CFG"));
  }
}

TEST_F(BoardFilesTest, UsersDatMissing) {
  setenv("RENEGADE", Board().c_str(), 1);
  fs::remove(Board() / "USERS.DAT");
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Row(1), "Could not open USERS.DAT.");
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Attr, 7);
  // RENEGADE.DAT was already open when USERS.DAT was missed, so this shows that the ending closes
  // it.
  EXPECT_LT(OpenFiles.RenegadeDat, 0);
}

TEST_F(BoardFilesTest, DataPathIsJoinedAsItStands) {
  // A DataPath without its trailing separator names files that do not exist.
  RenegadeConfigRecord config;
  // Joined with USERS.DAT this names "boardUSERS.DAT" beside the board folder, which does not
  // exist.
  config.DataPath = Board().string();
  const RenegadeConfigBytes bytes = EncodeRenegadeConfig(config);
  // Written to the current folder, where it is found without RENEGADE being set.
  std::ofstream(Run() / "RENEGADE.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(Row(1), "Could not open USERS.DAT.");
}

TEST_F(BoardFilesTest, BoardFileNamesAreFoundInAnyCase) {
  setenv("RENEGADE", Board().c_str(), 1);
  // Renamed, not copied, so the spelling in capitals is gone and only a search that ignores case
  // can succeed.
  fs::rename(Board() / "USERS.DAT", Board() / "users.dat");
  fs::rename(Board() / "SCHEME.DAT", Board() / "Scheme.Dat");
  ASSERT_EQ(Open(), -1);
  EXPECT_EQ(SchemeRecord.Color(1), 0x0F);
}

// The exit code is the error number: ENOENT for a missing file, and EIO, set by ReadBoardRecord,
// for one that ends inside record 0.
TEST_F(BoardFilesTest, SchemeOrStringFileMissingOrShortIsFatal) {
  struct Case {
    const char* file;
    bool remove;
    int exit_code;
  };
  const Case cases[] = {
      {"SCHEME.DAT", true, ENOENT},
      {"STRING.DAT", true, ENOENT},
      {"SCHEME.DAT", false, EIO},
      {"STRING.DAT", false, EIO},
  };
  setenv("RENEGADE", Board().c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.remove ? " missing" : " short"));
    // Repairs the file the case before damaged. SCHEME.DAT is read first, so the STRING.DAT cases
    // are reached only when it is whole.
    MakeBoard(Board());
    if (c.remove)
      fs::remove(Board() / c.file);
    else
      fs::resize_file(Board() / c.file, 100);
    EXPECT_EQ(Open(), c.exit_code);
    // Both files are read before the configuration, so a failure must not leave a new one behind.
    EXPECT_FALSE(fs::exists(Run() / "Bellcast.CFG"));
  }
}

TEST_F(BoardFilesTest, UserRecordsAreReadByNumber) {
  setenv("RENEGADE", Board().c_str(), 1);
  ASSERT_EQ(Open(), -1);
  ASSERT_TRUE(ReadUserRecord(2));
  EXPECT_EQ(RenegadeUser.Handle, "JOE CALLER");
  EXPECT_EQ(RenegadeUser.SecurityLevel, 50);
  EXPECT_TRUE(ArFlagSet(RenegadeUser.ArFlags, 'B'));
  // Record 0 can be read like the others but belongs to no caller, so its handle is empty.
  ASSERT_TRUE(ReadUserRecord(0));
  EXPECT_EQ(RenegadeUser.Handle, "");
  // User 4 is the last record: 5 lies past the end and -1 before the start, and neither may
  // disturb the record already loaded.
  ASSERT_TRUE(ReadUserRecord(4));
  EXPECT_FALSE(ReadUserRecord(5));
  EXPECT_FALSE(ReadUserRecord(-1));
  EXPECT_EQ(RenegadeUser.Handle, "ASCII ANNE");  // unchanged by the failed reads
  CloseBoardFiles();
  EXPECT_FALSE(ReadUserRecord(1));
  EXPECT_LT(OpenFiles.UsersDat, 0);
  EXPECT_LT(OpenFiles.RenegadeDat, 0);
  EXPECT_GE(OpenFiles.BellcastCfg, 0);  // stays open for the run
}

TEST_F(BoardFilesTest, TheCallersOwnSchemeIsUsed) {
  setenv("RENEGADE", Board().c_str(), 1);
  ASSERT_EQ(Open(), -1);
  // User 2 has scheme 2 and so gets record 1. Users 1 and 3 have schemes 1 and 0, which both mean
  // record 0; user 4 has scheme 9, beyond the file, and falls back to record 0. The second visit
  // to user 2 shows that a fallback does not stick.
  const struct {
    int user;
    uint8_t colour0;
  } cases[] = {{2, 0x02}, {1, 0x07}, {3, 0x07}, {4, 0x07}, {2, 0x02}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ReadUserRecord(c.user));
    // LoadCallerScheme keeps the old record when it reads nothing, so blanking it first shows that
    // the colour was really loaded.
    SchemeRecord = SchemeRecordData{};
    LoadCallerScheme();
    EXPECT_EQ(SchemeRecord.Color(0), c.colour0) << "user " << c.user;
  }
}

TEST_F(BoardFilesTest, ANewsFileThatCannotBeOpenedNeverEmptiesTheDatabase) {
  // An existing file that fails to open for another reason than its absence
  // (a folder as the index, a link to itself as the text file) ends the run
  // with the error number, and the other file keeps its contents.
  setenv("RENEGADE", Board().c_str(), 1);
  const std::string item(154, 'i');
  const std::string lines = "line one\r\nline two\r\n";
  for (const bool index_broken : {true, false}) {
    SCOPED_TRACE(index_broken ? "index is a folder" : "text file is a folder");
    // remove_all takes a file, a folder or a link alike, so either kind left by the other case
    // goes away.
    fs::remove_all(Run() / "BELLCAST.IDX");
    fs::remove_all(Run() / "BELLCAST.DAT");
    if (index_broken) {
      fs::create_directory(Run() / "BELLCAST.IDX");
      std::ofstream(Run() / "BELLCAST.DAT", std::ios::binary) << lines;
    } else {
      std::ofstream(Run() / "BELLCAST.IDX", std::ios::binary) << item;
      // The target is relative to the link's own folder and thus names the link itself; the system
      // gives up on following it with ELOOP.
      fs::create_symlink("BELLCAST.DAT", Run() / "BELLCAST.DAT");
    }
    ModeWord = "READ";
    CommandLine = {"READ"};
    ResetNewsDatabase();
    EXPECT_EQ(Open(), index_broken ? EISDIR : ELOOP);
    if (index_broken) {
      // Emptying or recreating the file would change its size, so the size is enough to show that
      // it was left alone.
      EXPECT_EQ(fs::file_size(Run() / "BELLCAST.DAT"), lines.size());
    } else {
      EXPECT_EQ(fs::file_size(Run() / "BELLCAST.IDX"), item.size());
    }
  }
}

TEST_F(BoardFilesTest, TheSampleBoardHoldsTheDocumentedUsers) {
  // Other tests rely on these users as bellcast-mkboard --help lists them.
  setenv("RENEGADE", Board().c_str(), 1);
  ASSERT_EQ(Open(), -1);
  const struct {
    int number;
    const char* handle;
    const char* real_name;
    int security, flags, flags2;
    const char* ar;
    char sex;
    int page;
    const char* first;
    const char* last;
    int minutes, scheme;
  } users[] = {
      {1, "THE SYSOP", "Samuel Sample", 255, 0x90, 0x01, "ABCZ", 'M', 24, "01/01/95", "12/20/96",
       600, 1},
      {2, "JOE CALLER", "Joe Caller", 50, 0x80, 0, "B", 'M', 25, "03/15/96", "06/01/96", 60, 2},
      {3, "NEWBIE NELL", "nell newbie", 10, 0, 0, "", 'F', 20, "12/01/96", "12/01/96", 30, 0},
      {4, "ASCII ANNE", "Anne Ascii", 100, 0x44, 0, "CD", 'F', 40, "02/02/94", "11/30/96", 5, 9},
  };
  for (const auto& u : users) {
    SCOPED_TRACE(u.handle);
    ASSERT_TRUE(ReadUserRecord(u.number));
    EXPECT_EQ(RenegadeUser.Handle, u.handle);
    EXPECT_EQ(RenegadeUser.RealName, u.real_name);
    EXPECT_EQ(RenegadeUser.SecurityLevel, u.security);
    EXPECT_EQ(RenegadeUser.Flags, u.flags);
    EXPECT_EQ(RenegadeUser.Flags2, u.flags2);
    // The letters are rebuilt from the flags, so one comparison finds both a missing and an extra
    // flag; user 1 must give exactly "ABCZ".
    std::string ar;
    for (char c = 'A'; c <= 'Z'; ++c)
      if (ArFlagSet(RenegadeUser.ArFlags, c)) ar += c;
    EXPECT_EQ(ar, u.ar);
    EXPECT_EQ(RenegadeUser.Sex, u.sex);
    EXPECT_EQ(RenegadeUser.PageLength, u.page);
    EXPECT_EQ(RenegadeUser.FirstCallDate, u.first);
    EXPECT_EQ(RenegadeUser.LastCallDate, u.last);
    EXPECT_EQ(RenegadeUser.MinutesLeft, u.minutes);
    EXPECT_EQ(RenegadeUser.ColorScheme, u.scheme);
  }
  ASSERT_TRUE(ReadUserRecord(0));
  // Comparing the encoded bytes covers the whole record, including fields that the table above
  // does not list.
  EXPECT_EQ(EncodeRenegadeUser(RenegadeUser), RenegadeUserBytes{});  // the empty guest record
  EXPECT_FALSE(ReadUserRecord(5));
}

}  // namespace
