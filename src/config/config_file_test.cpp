#include "config/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/open_files.h"
#include "support/temp_folder.h"
#include "support/temp_path.h"
#include "terminal/doorkit/door_state.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes untranslated. A file that cannot be opened gives an empty vector and
// no error.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating first means that a shorter file keeps no tail of a longer one before it. The stream
// closes on return, so the bytes are in the file before the next load opens it.
void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A temporary current folder holding USERS.DAT (records 0 and 1) opened as at
// start-up, with RenegadeConfig filled in as RENEGADE.DAT would give it.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    folder_ = temp_.Path();
    inside_.emplace(folder_);
    ResetProgramState();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);

    RenegadeUserRecord sysop;
    sysop.Handle = "THE SYSOP";
    sysop.RealName = "samuel SAMPLE-smith";
    std::vector<uint8_t> users;
    for (const auto& record : {EncodeRenegadeUser(RenegadeUserRecord{}), EncodeRenegadeUser(sysop)})
      users.insert(users.end(), record.begin(), record.end());
    WriteBytes(folder_ / "USERS.DAT", users);
    OpenFiles.UsersDat = open((folder_ / "USERS.DAT").c_str(), O_RDONLY);
    RenegadeConfig.ProtocolPath = "C:\\RG\\PROT\\";
    RenegadeConfig.BoardName = "^1The ^2Sample Board";
  }
  void TearDown() override {
    ResetProgramState();
    inside_.reset();
  }
  // Loads and reports the exit code of an ending, or -1 when the load returned.
  int Load() {
    try {
      LoadConfiguration();
    } catch (const ProgramEnding& ending) {
      return ending.ExitCode;
    }
    return -1;
  }
  fs::path Cfg() const { return folder_ / "Bellcast.CFG"; }

  TempFolder temp_{"bellcast-config"};
  fs::path folder_;
  std::optional<InFolder> inside_;  // the temporary folder is current during a test
};

TEST_F(ConfigFileTest, MissingFileIsCreatedWithTheDefaults) {
  ASSERT_EQ(Load(), -1);
  ASSERT_TRUE(fs::exists(Cfg()));
  EXPECT_EQ(fs::file_size(Cfg()), kNewsConfigSize);
  EXPECT_GE(OpenFiles.BellcastCfg, 0);  // kept open for later saves
  // The notice, as the sysop sees it.
  EXPECT_EQ(
      plat::ConsoleRowText(1).rfind("> Bellcast.cfg not found or bad; Creating new file...", 0),
      0u);
  EXPECT_EQ(plat::ConsoleCellAt(1, 1).Attr, 8);
  EXPECT_EQ(plat::ConsoleCellAt(3, 1).Attr, 15);
  EXPECT_EQ(plat::ConsoleCellAt(16, 1).Attr, 7);

  const NewsConfigRecord& c = NewsConfig;
  EXPECT_EQ(c.ProtocolPath, "C:\\RG\\PROT\\");
  EXPECT_EQ(c.ZmodemCommand, "sz -b %F");
  EXPECT_EQ(c.YmodemCommand, "sb -b %F");
  EXPECT_EQ(c.XmodemCommand, "sx -b %F");
  EXPECT_EQ(c.UserProtocol1, "");
  EXPECT_EQ(c.UserProtocol2, "");
  EXPECT_EQ(c.UserProtocol3, "");
  EXPECT_EQ(c.Reserved, 1);
  EXPECT_TRUE(c.ClearScreen);
  EXPECT_EQ(c.SwapMethod, 1);
  EXPECT_EQ(c.DefaultTitle, "Auto-posted through Bellcast v1.21 Beta-01");
  EXPECT_EQ(c.DefaultDeletionDays, "7");
  EXPECT_EQ(c.DefaultReadAcs, "s50");
  EXPECT_TRUE(c.DefaultAbortable);
  EXPECT_EQ(c.DefaultPause, "5");
  EXPECT_FALSE(c.DefaultEveryTime);
  EXPECT_EQ(c.DefaultAuthor, "Samuel Sample-Smith");
  EXPECT_EQ(c.EditorCommand, "/usr/bin/editor %F");
  EXPECT_EQ(c.EditorDropFile, 0);
  EXPECT_EQ(c.EditorTitle, "MS-DOS Editor [local only]");
  EXPECT_EQ(c.BoardName, "The Sample Board");
  EXPECT_EQ(c.SysopName, "Samuel Sample-Smith");
  EXPECT_EQ(c.SysopAlias, "The Sysop");
  EXPECT_FALSE(c.UseRealNames);
  EXPECT_EQ(c.TabSize, 5);
  EXPECT_EQ(c.SpecialAcs, "s255|U1|!B1");
  EXPECT_TRUE(c.GiveUpTimeslices);
  EXPECT_EQ(c.EditorColor, 3);
  for (const std::string& macro : c.Macros) EXPECT_EQ(macro, "Default macro.");
  EXPECT_EQ(c.ModeStrings[0], "|09■ |11There are currently no available news items."_cp);
  EXPECT_EQ(c.ModeStrings[1], "|09■ |11There are no unread news bulletins.  Returning to %BN."_cp);
  EXPECT_EQ(c.ModeStrings[2], "|09■ |11News view complete.  Returning to %BN."_cp);
  EXPECT_EQ(c.ModeStrings[3], "|09■ |11Modification(s) complete|03... |11Leaving edit mode."_cp);
  EXPECT_EQ(c.ModeStrings[4], "|09■ |11News reading complete.  Returning you to %BN."_cp);
  // The sysop's record stays in the user buffer; the file holds what is in memory.
  EXPECT_EQ(RenegadeUser.Handle, "THE SYSOP");
  const std::vector<uint8_t> file = ReadBytes(Cfg());
  const NewsConfigBytes encoded = EncodeNewsConfig(NewsConfig);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), encoded.begin()));
  EXPECT_EQ(file[0x0701], 1);  // 1793 ClearScreen, read straight from the file
  EXPECT_EQ(DoorState.GiveUpSlices, 1);
}

TEST_F(ConfigFileTest, ShortFilesAreReplacedWithTheDefaults) {
  // An empty file, a much too short one and one that lacks a single byte: the last pins the limit
  // at exactly kNewsConfigSize.
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, kNewsConfigSize - 1}) {
    CloseConfigFile();
    // The filler is not zero and not 5, so a TabSize of 5 can only come from the defaults and not
    // from the bytes of the short file.
    WriteBytes(Cfg(), std::vector<uint8_t>(size, 0x41));
    ASSERT_EQ(Load(), -1) << size;
    EXPECT_EQ(fs::file_size(Cfg()), kNewsConfigSize) << size;
    EXPECT_EQ(NewsConfig.TabSize, 5) << size;
  }
}

TEST_F(ConfigFileTest, ExistingRecordIsLoadedAndBoardNameStripped) {
  NewsConfigRecord stored;
  stored.BoardName = "^3Night ^4Owl";
  stored.TabSize = 8;
  stored.GiveUpTimeslices = true;
  NewsConfigBytes bytes = EncodeNewsConfig(stored);
  // Changed after encoding, because a bool in the record could not hold a 2. Only the raw byte can
  // show how such a value is read.
  bytes[2420] = 2;  // GiveUpTimeslices of 2 counts as no
  WriteBytes(Cfg(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Set to 1 beforehand, so that the 0 expected below proves that the load wrote the field.
  DoorState.GiveUpSlices = 1;
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(NewsConfig.BoardName, "Night Owl");
  EXPECT_EQ(NewsConfig.TabSize, 8);
  EXPECT_EQ(DoorState.GiveUpSlices, 0);
  EXPECT_EQ(plat::ConsoleRowText(1).find_first_not_of(' '), std::string::npos);  // no notice
  // The file still holds the codes until a save.
  EXPECT_EQ(ReadBytes(Cfg())[2232], 13);
  EXPECT_EQ(RenegadeUser.Handle, "");  // USERS.DAT was not read
}

// A file the door may read but not write is read as it is, not replaced with
// the defaults. (Root may write any file: the case is then skipped.)
TEST_F(ConfigFileTest, AReadOnlyFileIsReadNotReplaced) {
  NewsConfigRecord stored;
  stored.TabSize = 9;
  const NewsConfigBytes bytes = EncodeNewsConfig(stored);
  WriteBytes(Cfg(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_EQ(chmod(Cfg().c_str(), 0444), 0);
  // If opening for writing succeeds, the permission bits do not bind this user and the case would
  // prove nothing. The probe is closed before skipping.
  const int probe = open(Cfg().c_str(), O_RDWR);
  if (probe >= 0) {
    close(probe);
    GTEST_SKIP() << "running as a user who may write any file";
  }
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(NewsConfig.TabSize, 9);
  EXPECT_EQ(ReadBytes(Cfg()).size(), bytes.size());
  EXPECT_EQ(plat::ConsoleRowText(1).find("Creating new file"), std::string::npos);
}

// A file whose mode grants no write (0444) is never replaced by a save, even
// for a user who could write it (root): the sysop made it so on purpose.
TEST_F(ConfigFileTest, ASaveLeavesAFileOfModeReadOnlyAlone) {
  NewsConfigRecord stored;
  stored.TabSize = 9;
  const NewsConfigBytes bytes = EncodeNewsConfig(stored);
  WriteBytes(Cfg(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  ASSERT_EQ(chmod(Cfg().c_str(), 0444), 0);
  ASSERT_EQ(Load(), -1);
  EXPECT_TRUE(ConfigurationReadOnly());
  NewsConfig.TabSize = 3;
  errno = 0;
  EXPECT_FALSE(TrySaveConfiguration());
  EXPECT_EQ(errno, EACCES);
  const std::vector<uint8_t> after = ReadBytes(Cfg());
  EXPECT_TRUE(std::equal(after.begin(), after.end(), bytes.begin(), bytes.end()));
  ASSERT_EQ(chmod(Cfg().c_str(), 0644), 0);
  EXPECT_FALSE(ConfigurationReadOnly());
  EXPECT_TRUE(TrySaveConfiguration());
  EXPECT_EQ(ReadBytes(Cfg())[2388], 3);
}

TEST_F(ConfigFileTest, LongFileIsAcceptedAndSaveRewritesOnlyTheRecord) {
  NewsConfigRecord stored;
  stored.EditorColor = 9;
  const NewsConfigBytes bytes = EncodeNewsConfig(stored);
  std::vector<uint8_t> file(bytes.begin(), bytes.end());
  // The tail brings the file to 5000 bytes, so the record takes 4726 of them. The cast wraps after
  // 255, and the last 18 bytes are 0 to 17.
  for (int i = 0; i < 274; ++i) file.push_back(static_cast<uint8_t>(i));
  WriteBytes(Cfg(), file);
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(NewsConfig.EditorColor, 9);
  NewsConfig.EditorColor = 12;
  NewsConfig.SysopName = "New Name";
  SaveConfiguration();
  const std::vector<uint8_t> after = ReadBytes(Cfg());
  ASSERT_EQ(after.size(), 5000u);
  EXPECT_EQ(after[2421], 12);
  // The length byte of SysopName, 8 for "New Name". Together with the colour byte it shows that
  // the save wrote the changed record.
  EXPECT_EQ(after[2313], 8);
  EXPECT_TRUE(
      std::equal(after.begin() + kNewsConfigSize, after.end(), file.begin() + kNewsConfigSize));
}

TEST_F(ConfigFileTest, SaveKeepsTheLengthOfAFreshFile) {
  ASSERT_EQ(Load(), -1);
  NewsConfig.Macros[2] = "Hello from the macro screen";
  ASSERT_TRUE(TrySaveConfiguration());
  EXPECT_EQ(fs::file_size(Cfg()), kNewsConfigSize);
  // Closing the file and resetting the record make the second load take the macro from disk.
  // Without the reset, the text still in memory would pass the test.
  CloseConfigFile();
  ResetNewsConfig();
  ASSERT_EQ(Load(), -1);
  EXPECT_EQ(NewsConfig.Macros[2], "Hello from the macro screen");
}

TEST_F(ConfigFileTest, MissingSysopRecordIsFatal) {
  // USERS.DAT with record 0 only: creating the defaults cannot read user 1.
  CloseBoardFiles();
  WriteBytes(folder_ / "USERS.DAT", std::vector<uint8_t>(kRenegadeUserSize, 0));
  OpenFiles.UsersDat = open((folder_ / "USERS.DAT").c_str(), O_RDONLY);
  // The sysop's record is read before the file is created, so a failure here leaves no half-made
  // configuration behind.
  EXPECT_EQ(Load(), EIO);
  EXPECT_FALSE(fs::exists(Cfg()));  // nothing was created
}

TEST_F(ConfigFileTest, UncreatableFileIsFatal) {
  fs::create_directory(folder_ / "Bellcast.CFG");  // a folder of that name cannot be opened
  EXPECT_EQ(Load(), EISDIR);
}

}  // namespace
