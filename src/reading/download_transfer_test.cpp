// A real download: the attached file goes out through lrzsz's sz, run on the
// caller's line, and the far end receives it with rz.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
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
#include "support/telnet_framer.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that rz inherits
// the environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs as they are. A file that cannot be opened reads as an empty
// string.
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

// Passes bytes between the program's line (server_fd) and rz (peer_fd) as a
// telnet client does, until rz has ended (its end of the pair closed).
void PumpThroughTelnet(int server_fd, int peer_fd) {
  e2e::TelnetFramer framer(false);
  // Bytes not yet sent in each direction; what a send leaves over stays here for the next round.
  std::string to_server, to_peer;
  char buf[16384];
  bool peer_open = true;
  while (peer_open) {
    pollfd fds[2] = {{server_fd, POLLIN, 0}, {peer_fd, POLLIN, 0}};
    // The 50 ms limit brings the loop round again even when both sides are quiet, so that leftover
    // bytes are retried.
    poll(fds, 2, 50);
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(server_fd, buf, sizeof buf);
      if (n <= 0) break;
      // Bytes from the program can yield data for rz as well as telnet replies to the program, so
      // both queues are passed.
      framer.FromServer(std::string_view(buf, static_cast<size_t>(n)), to_peer, to_server);
    }
    // A hang-up is read too: read hands over what rz still left in the socket and only then
    // returns 0, which ends the loop after one last send below.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(peer_fd, buf, sizeof buf);
      if (n <= 0) peer_open = false;
      if (n > 0) framer.ToServer(std::string_view(buf, static_cast<size_t>(n)), to_server);
    }
    for (auto [fd, pending] : {std::pair{server_fd, &to_server}, std::pair{peer_fd, &to_peer}}) {
      while (!pending->empty()) {
        // MSG_NOSIGNAL turns a send to a closed socket into an error instead of a SIGPIPE that
        // would kill the test. A send may take only part of the bytes, so just that part is
        // erased.
        const ssize_t w = send(fd, pending->data(), pending->size(), MSG_NOSIGNAL);
        if (w <= 0) break;
        pending->erase(0, static_cast<size_t>(w));
      }
    }
  }
}

// The caller's socket is a telnet line: sz runs on the program's relay, and rz,
// behind a client's telnet framing, receives every byte value intact.
TEST_F(DownloadTransferTest, ZmodemDeliversTheAttachedFileIntact) {
  if (access("/usr/bin/sz", X_OK) != 0 || access("/usr/bin/rz", X_OK) != 0)
    GTEST_FAIL() << "lrzsz is needed (scripts/test.sh installs it)";
  // Every byte value, 0xFF, CR NUL and telnet-looking runs included.
  std::string payload(70000, '\0');
  // A fixed seed gives the same payload on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (auto& c : payload) c = static_cast<char>(random() & 0xFF);
  payload.replace(100, 6, "\r\0\xFF\xFF\r\n");
  const fs::path attached = root_ / "NEWS.ZIP";
  // The temporary stream closes at the end of the statement, so the whole file is on disk before
  // sz opens it.
  std::ofstream(attached, std::ios::binary) << payload;
  // The command below names plain "sz", so the program has to be found in the protocol folder.
  fs::create_symlink("/usr/bin/sz", root_ / "proto" / "sz");
  NewsConfig.ProtocolPath = (root_ / "proto").string() + "/";
  NewsConfig.ZmodemCommand = "sz -q %F";
  NewsConfig.SwapMethod = 2;
  OpenRemote(1);

  // The far end: answers the questions, then receives with rz behind the framing.
  pid_t rz = -1;
  // The far end needs its own thread because OfferAttachedFile, called below, returns only after
  // its questions are answered and the transfer is over.
  std::thread far_end([&] {
    std::string seen;
    ASSERT_TRUE(WaitForText("download this file now?", seen)) << seen;
    Type("y");
    ASSERT_TRUE(WaitForText("Please enter selection:", seen)) << seen;
    Type("z");
    int rz_line[2];
    // Close-on-exec keeps both descriptors out of other child processes; a stray copy of rz's end
    // would hold back the end-of-file the pump waits for. The adddup2 copies on 0 and 1 do stay
    // open in rz.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, rz_line), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, rz_line[1], 0);
    posix_spawn_file_actions_adddup2(&actions, rz_line[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // rz stores files in its current folder, so it is started in "received".
    posix_spawn_file_actions_addchdir_np(&actions, (root_ / "received").c_str());
    char rz_name[] = "rz";
    char quiet[] = "-q";
    char* argv[] = {rz_name, quiet, nullptr};
    ASSERT_EQ(posix_spawn(&rz, "/usr/bin/rz", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, rz holds the last one, and its exit closes the line for
    // PumpThroughTelnet.
    close(rz_line[1]);
    PumpThroughTelnet(peer_, rz_line[0]);
    close(rz_line[0]);
  });

  const bool chosen = OfferAttachedFile(attached.string());
  far_end.join();
  // A failed ASSERT in the thread leaves only the lambda, so rz may still be -1 here; waitpid(-1)
  // would wait for any child. The join above makes reading rz safe from a race.
  ASSERT_GT(rz, 0);
  int status = 0;
  waitpid(rz, &status, 0);
  EXPECT_TRUE(chosen) << "a chosen protocol counts as the reading pause";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "rz status " << status;
  EXPECT_EQ(ReadAll(root_ / "received" / "NEWS.ZIP"), payload);
  EXPECT_FALSE(fs::exists(RunSwapFileName())) << "the swap file is removed";
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "proto"), {}), 1)
      << "nothing but sz in the protocol folder";
  EXPECT_EQ(fs::current_path(), root_) << "the start folder is current again";
}

TEST_F(DownloadTransferTest, AMissingAttachmentIsPassedOverSilently) {
  OpenRemote(1);
  // No far-end thread is needed: the call returns before it asks anything.
  EXPECT_FALSE(OfferAttachedFile((root_ / "GONE.ZIP").string()));
  EXPECT_EQ(Sent(), "");
}

TEST_F(DownloadTransferTest, UndefinedProtocolAndQuit) {
  std::ofstream(root_ / "A.TXT") << "hello";
  NewsConfig.UserProtocol1 = "";
  OpenRemote(1);
  std::string all;
  std::thread far_end([&] {
    // Choice 1 has an empty command, so the menu reports that and comes back; "q" then leaves it
    // without a transfer, which is why the call returns false and the menu text counts twice.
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

// The transfer program runs in the protocol folder and gets a relative
// attachment as the absolute path of the file the box described.
TEST_F(DownloadTransferTest, TheTransferProgramFindsARelativeAttachment) {
  std::ofstream(root_ / "NEWS.ZIP") << "zip";
  const fs::path script = root_ / "proto" / "rec";
  // This script acts as the transfer program: it records its arguments on one line and its working
  // folder on the next.
  std::ofstream(script) << "#!/bin/sh\necho \"$@\" > \"" << (root_ / "args").string()
                        << "\"\npwd >> \"" << (root_ / "args").string() << "\"\n";
  // Without execute permission the script could not be started as a program.
  fs::permissions(script, fs::perms::owner_all);
  NewsConfig.ProtocolPath = (root_ / "proto").string() + "/";
  NewsConfig.UserProtocol1 = "rec -x %F";
  OpenRemote(1);
  std::string all;
  std::thread far_end([&] {
    EXPECT_TRUE(
        PlayFarEnd({{"download this file now?", "Y"}, {"Please enter selection:", "1"}}, all));
  });
  EXPECT_TRUE(OfferAttachedFile("NEWS.ZIP"));
  far_end.join();
  // The first line shows the relative name made absolute against the start folder, the second that
  // the script ran in the protocol folder.
  EXPECT_EQ(ReadAll(root_ / "args"),
            "-x " + (root_ / "NEWS.ZIP").string() + "\n" + (root_ / "proto").string() + "\n");
  EXPECT_EQ(fs::current_path(), root_);
}

}  // namespace
