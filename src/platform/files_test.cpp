/*
 * Checks the file helpers against a real folder tree, with names in DOS style: any case,
 * backslashes, a drive letter. The fixture builds the same small tree for each of its tests and
 * restores the current folder afterwards, because that folder belongs to the whole process. Make
 * and Slurp go straight to the disk under the exact spelling, so the name search is not used to
 * check itself. The tree needs a file system that tells upper from lower case.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

using namespace plat;

class FilesInFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    ASSERT_EQ(mkdir((root_ + "/Boards").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/Boards/news").c_str(), 0755), 0);
    Make(root_ + "/Boards/news/header.asc", "header");
    Make(root_ + "/Boards/Bellcast.CFG", "cfg");
    before_ = CurrentFolder();
  }
  // Runs before the members are destroyed, so the process has left the tree by the time folder_
  // goes away, and the next test starts from the usual folder.
  void TearDown() override { ASSERT_TRUE(ChangeFolder(before_)); }
  static void Make(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is in the file when
    // Make returns; an existing file is emptied first.
    std::ofstream(path, std::ios::binary) << text;
  }
  TempFolder folder_{"bellcast-files"};
  // Initialised from folder_, so it must stay declared after it.
  const std::string root_ = folder_.Path().string();
  std::string before_;
};

// Besides case, the table fixes three rules: backslashes become slashes, a leading "C:" is
// dropped, and a closing slash is kept.
TEST_F(FilesInFolder, FindsNamesWithoutRegardToCase) {
  struct Case {
    std::string dos_name;
    std::string path;
  } cases[] = {
      {root_ + "/BOARDS/NEWS/HEADER.ASC", root_ + "/Boards/news/header.asc"},
      {root_ + "\\boards\\NEWS\\Header.Asc", root_ + "/Boards/news/header.asc"},
      {root_ + "/boards/bellcast.cfg", root_ + "/Boards/Bellcast.CFG"},
      {root_ + "/Boards/news/", root_ + "/Boards/news/"},
      // A name found nowhere keeps its spelling; the folders before it are found.
      {root_ + "/BOARDS/BELLCAST.IDX", root_ + "/Boards/BELLCAST.IDX"},
      {root_ + "/boards/NEW/x.txt", root_ + "/Boards/NEW/x.txt"},
      {"C:" + root_ + "\\Boards\\bellcast.cfg", root_ + "/Boards/Bellcast.CFG"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePath(c.dos_name), c.path) << c.dos_name;
}

TEST_F(FilesInFolder, AbsolutePathsTakeRelativeNamesFromTheCurrentFolder) {
  ASSERT_TRUE(ChangeFolder(root_ + "/BOARDS"));
  // The spelling on disk, although the folder was entered as BOARDS: the results must not repeat
  // the caller's case.
  const std::string here = root_ + "/Boards/";
  struct Case {
    std::string dos_name;
    std::string path;
  } cases[] = {
      {"", here},
      {".", here},
      {"NEWS\\", here + "news/"},
      {".\\news\\HEADER.ASC", here + "news/header.asc"},
      {root_ + "\\boards\\", here},
  };
  for (const auto& c : cases) EXPECT_EQ(AbsolutePath(c.dos_name), c.path) << c.dos_name;
}

TEST_F(FilesInFolder, RelativeNamesAreFoundInTheCurrentFolder) {
  ASSERT_TRUE(ChangeFolder(root_ + "/BOARDS"));
  EXPECT_EQ(CurrentFolder(), root_ + "/Boards/");
  // A relative name stays relative: only case and slashes change, and the current folder is not
  // put in front.
  EXPECT_EQ(ResolvePath("NEWS\\HEADER.ASC"), "news/header.asc");
  EXPECT_EQ(ResolvePath("BELLCAST.CFG"), "Bellcast.CFG");
  EXPECT_EQ(ResolvePath("BCAST.1"), "BCAST.1");
  EXPECT_TRUE(FileExists("bellcast.cfg"));
  EXPECT_FALSE(FileExists("news"));  // a folder is no file
  EXPECT_FALSE(FileExists("missing.dat"));
  EXPECT_EQ(ReadWholeFile("NEWS/HEADER.ASC").value_or("?"), "header");
  EXPECT_FALSE(ReadWholeFile("NOPE.TXT").has_value());
  EXPECT_FALSE(ReadWholeFile("NEWS").has_value());  // a folder is no file
  EXPECT_FALSE(ChangeFolder("no-such-folder"));
}

TEST_F(FilesInFolder, AnExactSpellingWinsOverAnotherCase) {
  // Now two files differ only in case, so a search without regard to case could return either for
  // both names.
  Make(root_ + "/Boards/BELLCAST.cfg", "other");
  EXPECT_EQ(ResolvePath(root_ + "/Boards/BELLCAST.cfg"), root_ + "/Boards/BELLCAST.cfg");
  EXPECT_EQ(ResolvePath(root_ + "/Boards/Bellcast.CFG"), root_ + "/Boards/Bellcast.CFG");
}

// Names that come from outside may name a FIFO (no writer: an open or read would
// wait for ever), a device that never ends, a link to one, or a folder. Each
// counts as missing, at once; a link to a regular file is read as that file.
TEST_F(FilesInFolder, OnlyRegularFilesAreReadAndNothingBlocks) {
  const std::string folder = root_ + "/Boards/";
  ASSERT_EQ(mkfifo((folder + "DOOR.SYS").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder + "ZERO.TXT").c_str()), 0);
  // The link's target is relative and is looked up from the link's own folder, so the current
  // folder does not matter here.
  ASSERT_EQ(symlink("Bellcast.CFG", (folder + "LINKED.CFG").c_str()), 0);
  struct Case {
    std::string name;
    bool readable;
  } cases[] = {
      {folder + "door.sys", false},    {folder + "ZERO.TXT", false}, {"/dev/zero", false},
      {folder + "news", false},        {folder + "missing", false},  {folder + "LINKED.CFG", true},
      {folder + "BELLCAST.CFG", true},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so that an ENOENT seen below comes from this open and not from the
    // round before.
    errno = 0;
    const int fd = OpenRegularForReading(c.name);
    EXPECT_EQ(fd >= 0, c.readable) << c.name;
    if (fd >= 0) {
      char byte = 0;
      EXPECT_EQ(read(fd, &byte, 1), 1) << c.name;  // the descriptor reads as usual
      close(fd);
    } else {
      EXPECT_EQ(errno, ENOENT) << c.name;
    }
    EXPECT_EQ(ReadWholeFile(c.name).has_value(), c.readable) << c.name;
  }
  EXPECT_EQ(ReadWholeFile(folder + "linked.cfg").value_or("?"), "cfg");
}

TEST(Files, EnvironmentAndDiskSpace) {
  setenv("BELLCAST_TEST_VALUE", "abc", 1);
  EXPECT_EQ(GetEnv("BELLCAST_TEST_VALUE"), "abc");
  unsetenv("BELLCAST_TEST_VALUE");
  // An unset variable reads as an empty string, so callers cannot tell it from one set to nothing.
  EXPECT_EQ(GetEnv("BELLCAST_TEST_VALUE"), "");
  EXPECT_GT(FreeDiskBytes("/tmp"), 0u);
  // Zero also stands for a folder that cannot be examined, not just for a full disk.
  EXPECT_EQ(FreeDiskBytes("/no/such/folder/anywhere"), 0u);
}

}  // namespace

namespace {

// Reads the file's bytes under exactly this name; a file that cannot be opened gives an empty
// string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The head is laid over the first bytes and the rest stays: ten new bytes over the fourteen of
// "0123456789tail" leave "tail", then "xyz" replaces only "abc". A missing file is created with
// the head as its whole content.
TEST_F(FilesInFolder, ReplacingTheHeadKeepsTheRestOfTheFile) {
  const std::string cfg = root_ + "/Boards/Bellcast.CFG";
  Make(cfg, "0123456789tail");
  // A mode without group and other bits, so that a replacement made with ordinary 0644 permissions
  // would show up below.
  ASSERT_EQ(chmod(cfg.c_str(), 0600), 0);
  ASSERT_TRUE(ReplaceFileHead(root_ + "/Boards/BELLCAST.cfg", "abcdefghij"));
  EXPECT_EQ(Slurp(cfg), "abcdefghijtail");
  struct stat st {};
  ASSERT_EQ(stat(cfg.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file keeps its permissions";
  // A shorter file gets the whole head; a head shorter than the file keeps the rest.
  ASSERT_TRUE(ReplaceFileHead(cfg, "xyz"));
  EXPECT_EQ(Slurp(cfg), "xyzdefghijtail");
  ASSERT_TRUE(ReplaceFileHead(root_ + "/Boards/new.cfg", "fresh"));
  EXPECT_EQ(Slurp(root_ + "/Boards/new.cfg"), "fresh");
}

TEST_F(FilesInFolder, ReplacingThroughALinkKeepsTheLink) {
  const std::string cfg = root_ + "/Boards/Bellcast.CFG";
  const std::string link = root_ + "/Boards/news/Bellcast.CFG";
  ASSERT_EQ(symlink(cfg.c_str(), link.c_str()), 0);
  ASSERT_TRUE(ReplaceFileHead(link, "CFG"));
  struct stat st {};
  // lstat looks at the link itself; stat would follow it and report the regular file, even with
  // the link intact.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Slurp(cfg), "CFG");
}

TEST_F(FilesInFolder, AFailedReplacementLeavesTheOldFileAsItWas) {
  const std::string cfg = root_ + "/Boards/Bellcast.CFG";
  // The new file cannot be made: its name is taken by a folder.
  const std::string taken = cfg + ".~" + std::to_string(getpid());
  ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
  errno = 0;
  EXPECT_FALSE(ReplaceFileHead(cfg, "something longer than before"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Slurp(cfg), "cfg");
  ASSERT_EQ(rmdir(taken.c_str()), 0);
  // A folder that is gone: nothing can be made there.
  errno = 0;
  EXPECT_FALSE(ReplaceFileHead(root_ + "/Gone/Bellcast.CFG", "x"));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
