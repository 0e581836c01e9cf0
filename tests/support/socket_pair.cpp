/*
 * Gives tests a connected pair of local stream sockets. The string-returning reads poll before
 * each read, so a silent peer ends the wait instead of hanging the test. A descriptor of -1 means
 * no socket, and those reads then return nothing.
 */
#include "support/socket_pair.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SocketPair::SocketPair() {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    ADD_FAILURE() << "socketpair failed";
    return;
  }
  near_ = pair[0];
  far_ = pair[1];
}

SocketPair::~SocketPair() {
  if (near_ >= 0) close(near_);
  if (far_ >= 0) close(far_);
}

std::string SocketPair::ReadFar(int quiet_ms) const {
  std::string out;
  if (far_ < 0) return out;
  for (;;) {
    pollfd p{far_, POLLIN, 0};
    if (poll(&p, 1, quiet_ms) <= 0) break;
    char buf[4096];
    const ssize_t n = read(far_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::string SocketPair::ReadFarArrived(int wait_ms) const {
  std::string out;
  if (far_ < 0) return out;
  pollfd p{far_, POLLIN, 0};
  if (poll(&p, 1, wait_ms) <= 0) return out;
  // Zero wait: takes what is already queued and stops at the first empty poll.
  return ReadFar(0);
}

std::string ReadBytesFrom(int fd, std::size_t want, int deadline_ms) {
  std::string got;
  char buf[65536];
  // The size is checked between reads only: with want 10 and 50 bytes queued, one read returns all
  // 50.
  while (fd >= 0 && got.size() < want) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, deadline_ms) <= 0) break;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

void SocketPair::WriteFar(std::string_view bytes) const {
  ASSERT_EQ(write(far_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void SocketPair::CloseFar() {
  if (far_ >= 0) close(far_);
  // Keeps the destructor from closing a number the system may have reused.
  far_ = -1;
}

DrainedSocketPair::DrainedSocketPair() {
  if (pair_.Far() < 0) return;
  drain_ = std::thread([fd = pair_.Far()] {
    char buf[65536];
    while (read(fd, buf, sizeof buf) > 0) {
    }
  });
}

DrainedSocketPair::~DrainedSocketPair() {
  if (!drain_.joinable()) return;
  // Wakes the blocked read with end of file; join must finish before pair_ closes the descriptor
  // the thread uses.
  shutdown(pair_.Near(), SHUT_RDWR);
  drain_.join();
}
