/*
 * Runs the descriptor and path helpers of plat against a real file system, with a fixture that
 * gives every test its own temporary folder. Most calls hand back -1 or false on failure and leave
 * the reason in errno, so an errno check has to follow its call directly. File sizes and contents
 * are worked out by hand from the writes before them, which makes the order of the steps inside a
 * test matter.
 */
#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FileIo : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_.File(name); }
  TempFolder folder_{"bellcast-fileio"};
  // Must stay declared after folder_, since members are initialised in declaration order and this
  // one refers to it.
  const fs::path& root_ = folder_.Path();
};

TEST_F(FileIo, WritesAndReadsAtOffsetsAndReportsTheEnd) {
  int fd = plat::CreateForUpdate(Path("a.dat"));
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(plat::WriteAllAt(fd, 0, "hello world"));
  // Offset 6 is the "w" of "world": six bytes replace the last five, so the file grows from 11 to
  // 12.
  ASSERT_TRUE(plat::WriteAllAt(fd, 6, "WORLD!"));
  EXPECT_EQ(plat::SizeOf(fd), 12);
  // Two pieces in one write, the second behind the first; an empty one is passed over.
  ASSERT_TRUE(plat::WriteBothAt(fd, 12, " and", " more"));
  // The write before put 4 + 5 bytes at 12, so 21 is the end and "!" makes the size 22.
  ASSERT_TRUE(plat::WriteBothAt(fd, 21, "", "!"));
  char both[32] = {};
  // 32 bytes are asked for, but only 22 - 12 = 10 are left.
  EXPECT_EQ(plat::ReadAt(fd, 12, both, 32), 10);
  EXPECT_EQ(std::string(both, 10), " and more!");
  ASSERT_TRUE(plat::TruncateTo(fd, 12));
  char buffer[32] = {};
  EXPECT_EQ(plat::ReadAt(fd, 0, buffer, 12), 12);
  EXPECT_EQ(std::string(buffer, 12), "hello WORLD!");
  EXPECT_EQ(plat::ReadAt(fd, 10, buffer, 8), 2);  // the end of the file cuts it short
  // Starting beyond the end is no error: it reads 0 bytes, while -1 is kept for real failures.
  EXPECT_EQ(plat::ReadAt(fd, 40, buffer, 8), 0);
  ASSERT_TRUE(plat::TruncateTo(fd, 5));
  EXPECT_EQ(plat::SizeOf(fd), 5);
  EXPECT_TRUE(plat::SyncDescriptor(fd));
  EXPECT_TRUE(plat::IsRegularFile(fd));
  plat::CloseFile(fd);
  // CloseFile takes the descriptor by reference and resets it, so a stale number cannot close a
  // file opened later.
  EXPECT_EQ(fd, -1);
  plat::CloseFile(fd);  // closing twice is harmless
}

TEST_F(FileIo, OpeningReportsWhatIsMissingAndCreatingEmpties) {
  EXPECT_EQ(plat::OpenForReading(Path("missing")), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(plat::OpenForUpdate(Path("missing")), -1);
  std::ofstream(Path("full")) << "old text";
  const int fd = plat::CreateTruncated(Path("full"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(plat::SizeOf(fd), 0);
  char c;
  EXPECT_EQ(plat::ReadAt(fd, 0, &c, 1), -1);  // opened for writing only
  EXPECT_TRUE(plat::CloseChecked(fd));
  const int folder = plat::OpenForReading(root_.string());
  // A directory can be opened for reading, so only this type check tells it from a file.
  EXPECT_FALSE(plat::IsRegularFile(folder));
  // CloseFile changes its argument, so the const descriptor needs a copy that can be written.
  int copy = folder;
  plat::CloseFile(copy);
}

TEST_F(FileIo, WriteAllGoesOnFromThePositionAndReportsABadDescriptor) {
  int fd = plat::CreateForUpdate(Path("seq"));
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(plat::WriteAll(fd, "one "));
  ASSERT_TRUE(plat::WriteAll(fd, "two"));
  char buffer[16] = {};
  // The second write went on where the first stopped: 4 + 3 = 7 bytes.
  EXPECT_EQ(plat::ReadAt(fd, 0, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer, 7), "one two");
  plat::CloseFile(fd);
  // Cleared first, so that an EBADF left by an earlier call cannot satisfy the check below.
  errno = 0;
  EXPECT_FALSE(plat::WriteAll(-1, "x"));
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(plat::WriteAllAt(-1, 0, "x"));
  EXPECT_FALSE(plat::WriteBothAt(-1, 0, "x", "y"));
  EXPECT_TRUE(plat::WriteAll(-1, ""));  // nothing to write is no failure
}

TEST_F(FileIo, RenamesAndRemoves) {
  std::ofstream(Path("from")) << "x";
  EXPECT_TRUE(plat::RenamePath(Path("from"), Path("to")));
  EXPECT_FALSE(fs::exists(Path("from")));
  EXPECT_FALSE(plat::RenamePath(Path("from"), Path("again")));
  // The trailing slash matches how ReplaceFileHead passes a folder.
  plat::SyncFolder(root_.string() + "/");
  plat::RemovePath(Path("to"));
  EXPECT_FALSE(fs::exists(Path("to")));
  plat::RemovePath(Path("to"));  // nothing there: ignored
}

TEST_F(FileIo, ThePrivateModeMakesANewFileForThisUserAlone) {
  const int fd = plat::OpenShared(Path("swap"), plat::OpenMode::CreateExclusivePrivate);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(plat::WriteAllAt(fd, 0, "x"));  // open for writing
  char c = 0;
  EXPECT_EQ(plat::ReadAt(fd, 0, &c, 1), 1);  // and for reading
  EXPECT_TRUE(plat::CloseChecked(fd));
  struct stat st {};
  ASSERT_EQ(stat(Path("swap").c_str(), &st), 0);
  // The mask strips the file type bits from st_mode and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  errno = 0;
  EXPECT_EQ(plat::OpenShared(Path("swap"), plat::OpenMode::CreateExclusivePrivate), -1);
  EXPECT_EQ(errno, EEXIST) << "an existing file is never taken over";
}

TEST_F(FileIo, RunnableFileErrorTellsWhatStopsAStart) {
  std::ofstream(Path("script")) << "#!/bin/sh\n";
  EXPECT_EQ(plat::RunnableFileError(Path("script")), EACCES) << "no execute permission";
  fs::permissions(Path("script"), fs::perms::owner_all);
  EXPECT_EQ(plat::RunnableFileError(Path("script")), 0);
  EXPECT_EQ(plat::RunnableFileError(root_.string()), EACCES) << "a folder is not runnable";
  EXPECT_EQ(plat::RunnableFileError(Path("missing")), ENOENT);
  // Here a regular file stands where a folder is needed, which differs from a name that is
  // missing.
  EXPECT_EQ(plat::RunnableFileError(Path("script") + "/below"), ENOTDIR);
}

TEST_F(FileIo, FreeBytesInAFolder) {
  EXPECT_GT(plat::FreeBytesIn(root_.string()), 0u);
  EXPECT_EQ(plat::FreeBytesIn(Path("missing")), 0u);
  EXPECT_EQ(plat::FreeBytesIn("/proc"), 0u) << "a file system without free blocks";
  InFolder inside(root_);
  EXPECT_GT(plat::FreeBytesIn(""), 0u) << "empty is the current folder";
}

}  // namespace
