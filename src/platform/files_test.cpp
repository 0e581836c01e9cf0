#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace plat;

class FilesInFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/bellcast-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_EQ(mkdir((root_ + "/Boards").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root_ + "/Boards/news").c_str(), 0755), 0);
    Make(root_ + "/Boards/news/header.asc", "header");
    Make(root_ + "/Boards/Bellcast.CFG", "cfg");
    before_ = CurrentFolder();
  }
  void TearDown() override {
    ASSERT_TRUE(ChangeFolder(before_));
    std::system(("rm -rf '" + root_ + "'").c_str());
  }
  static void Make(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string root_, before_;
};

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

TEST_F(FilesInFolder, RelativeNamesAreFoundInTheCurrentFolder) {
  ASSERT_TRUE(ChangeFolder(root_ + "/BOARDS"));
  EXPECT_EQ(CurrentFolder(), root_ + "/Boards/");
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
  EXPECT_EQ(GetEnv("BELLCAST_TEST_VALUE"), "");
  EXPECT_GT(FreeDiskBytes("/tmp"), 0u);
  EXPECT_EQ(FreeDiskBytes("/no/such/folder/anywhere"), 0u);
}

}  // namespace
