// A real download: the attached file goes out through lrzsz's sz, run on the
// caller's line, and the far end receives it with rz.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "childexec/swap.h"
#include "reading/download.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "support/download_test_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DownloadTransferTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    std::filesystem::create_directories(root_ / "proto");
    std::filesystem::create_directories(root_ / "received");
  }
};

TEST_F(DownloadTransferTest, ZmodemDeliversTheAttachedFileIntact) {
  if (access("/usr/bin/sz", X_OK) != 0 || access("/usr/bin/rz", X_OK) != 0)
    GTEST_FAIL() << "lrzsz is needed (scripts/test.sh installs it)";
  // Every byte value, 0xFF and telnet-looking runs included.
  std::string payload(70000, '\0');
  std::mt19937 random(7);
  for (auto& c : payload) c = static_cast<char>(random() & 0xFF);
  const fs::path attached = root_ / "NEWS.ZIP";
  std::ofstream(attached, std::ios::binary) << payload;
  fs::create_symlink("/usr/bin/sz", root_ / "proto" / "sz");
  NewsConfig.ProtocolPath = (root_ / "proto").string() + "/";
  NewsConfig.ZmodemCommand = "sz -q %F";
  NewsConfig.SwapMethod = 2;
  OpenRemote(1);

  // The far end: answers the questions, then receives with rz on the same line.
  pid_t rz = -1;
  std::thread far_end([&] {
    std::string seen;
    ASSERT_TRUE(WaitForText("download this file now?", seen)) << seen;
    Type("y");
    ASSERT_TRUE(WaitForText("Please enter selection:", seen)) << seen;
    Type("z");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, peer_, 0);
    posix_spawn_file_actions_adddup2(&actions, peer_, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, (root_ / "received").c_str());
    char rz_name[] = "rz";
    char quiet[] = "-q";
    char* argv[] = {rz_name, quiet, nullptr};
    ASSERT_EQ(posix_spawn(&rz, "/usr/bin/rz", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  });

  const bool chosen = OfferAttachedFile(attached.string());
  far_end.join();
  ASSERT_GT(rz, 0);
  int status = 0;
  waitpid(rz, &status, 0);
  EXPECT_TRUE(chosen) << "a chosen protocol counts as the reading pause";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "rz status " << status;
  EXPECT_EQ(ReadAll(root_ / "received" / "NEWS.ZIP"), payload);
  EXPECT_FALSE(fs::exists(root_ / "proto" / "Bellcast.TMP")) << "the swap file is removed";
  EXPECT_EQ(fs::current_path(), root_) << "the start folder is current again";
}

TEST_F(DownloadTransferTest, AMissingAttachmentIsPassedOverSilently) {
  OpenRemote(1);
  EXPECT_FALSE(OfferAttachedFile((root_ / "GONE.ZIP").string()));
  EXPECT_EQ(Sent(), "");
}

TEST_F(DownloadTransferTest, UndefinedProtocolAndQuit) {
  std::ofstream(root_ / "A.TXT") << "hello";
  NewsConfig.UserProtocol1 = "";
  OpenRemote(1);
  std::string all;
  std::thread far_end([&] {
    EXPECT_TRUE(PlayFarEnd({{"download this file now?", "Y"},
                            {"Please enter selection:", "1"},
                            {"Protocol not defined.", ""},
                            {"Please enter selection:", "q"}},
                           all));
  });
  EXPECT_FALSE(OfferAttachedFile((root_ / "A.TXT").string()));
  far_end.join();
  all += Sent();
  EXPECT_NE(all.find("File Attach - Download the following?"), std::string::npos) << all;
  EXPECT_NE(all.find("5 bytes."), std::string::npos) << all;
  EXPECT_EQ(Count(all, "Please enter selection:"), 2u) << all;
}

}  // namespace
