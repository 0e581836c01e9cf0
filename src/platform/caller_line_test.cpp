#include "platform/caller_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "support/socket_pair.h"

namespace {

using namespace plat;

// Reads `count` bytes from the line (each within a deadline), then whatever
// else is already there: the far end wrote everything before, so a read that
// does not wait finds the rest.
std::string LineBytes(std::size_t count) {
  std::string got;
  for (int b; got.size() < count && (b = LineReadByte(2000)) >= 0;)
    got.push_back(static_cast<char>(b));
  for (int b; (b = LineReadByte(0)) >= 0;) got.push_back(static_cast<char>(b));
  return got;
}

void WriteFar(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// One descriptor serves as input and output. The signal state is cleared before attaching, since a
// signal left from an earlier test would count as lost carrier.
class SocketLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSignalState();
    LineAttach(pair_.Near(), pair_.Near());
  }
  void TearDown() override { LineDetach(); }
  int far() const { return pair_.Far(); }
  SocketPair pair_;
};

TEST_F(SocketLine, IsRecognisedAndFiltersTelnetInput) {
  EXPECT_EQ(LineGetKind(), LineKind::Socket);
  WriteFar(far(), std::string("\xFF\xFB\x01\xFF\xFD\x03Y\r\0N\r\n\xFF\xFF", 14));
  EXPECT_EQ(LineBytes(5), "Y\rN\r\xFF");
  EXPECT_TRUE(LineCarrier());
}

TEST_F(SocketLine, Utf8CallerBothWays) {
  LineUseUtf8(false);
  LineWrite("\xC4\xC4 caf\x82 \xFF");
  LineFlush();
  const std::string want = "── café \u00A0";  // 0xFF is the PC's no-break space
  EXPECT_EQ(pair_.ReadFarBytes(want.size()), want);
  WriteFar(far(), "é\xFF\xFD\x01x");  // the telnet filter first, then UTF-8
  EXPECT_EQ(LineBytes(2), "\x82x");
}

TEST_F(SocketLine, TelnetOptionsOfferedAndAnsweredOnlyWhenAsked) {
  WriteFar(far(), "\xFF\xFD\x22k");
  EXPECT_EQ(LineReadByte(500), 'k');
  LineFlush();
  pollfd p{far(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 50), 0) << "nothing is answered without the switch";
  LineOfferTelnetOptions();
  EXPECT_EQ(pair_.ReadFarBytes(6), "\xFF\xFB\x01\xFF\xFB\x03");
  WriteFar(far(), "\xFF\xFD\x01\xFF\xFD\x22q");
  EXPECT_EQ(LineReadByte(500), 'q');
  EXPECT_EQ(pair_.ReadFarBytes(3), "\xFF\xFC\x22");
}

TEST_F(SocketLine, NeverSendsTheByteFF) {
  LineWrite(
      "a\xFF"
      "b");
  LineFlush();
  EXPECT_EQ(pair_.ReadFarBytes(3), "a b");
}

TEST_F(SocketLine, TheByteFFBecomesABlankAnywhereInPiecesOfAnyLength) {
  // Short pieces are looked at eight bytes at a time and long ones otherwise:
  // every length, with the 0xFF at every place, and bytes next to it (0xFE, 0x7F)
  // that must go out as they are.
  std::string want;
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string piece(length, '\xFE');
      for (std::size_t i = 0; i < length; i += 3) piece[i] = '\x7F';
      piece[at] = '\xFF';
      std::string expected = piece;
      expected[at] = ' ';
      LineWrite(piece);
      want += expected;
    }
    const std::string clean(length, '\xFE');
    LineWrite(clean);
    want += clean;
  }
  LineFlush();
  EXPECT_EQ(pair_.ReadFarBytes(want.size()), want);
}

TEST_F(SocketLine, ALongTextGoesOutInFewLargeWrites) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "\x1b[1;33m" + std::string(79, 'x') + "\r\n";
  const unsigned long calls_before = LineWriteCalls();
  for (std::size_t i = 0; i < text.size(); i += 37) LineWrite(std::string_view(text).substr(i, 37));
  LineFlush();
  EXPECT_EQ(pair_.ReadFarBytes(text.size()), text);
  const unsigned long calls = LineWriteCalls() - calls_before;
  EXPECT_LE(calls, text.size() / 4096 + 1);
  EXPECT_EQ(LineBytesWritten(), text.size());
}

TEST_F(SocketLine, CarrierIsLostWhenTheFarEndCloses) {
  EXPECT_EQ(LineReadByte(0), -1);  // nothing waiting: a timeout, not a loss
  WriteFar(far(), "k");
  pair_.CloseFar();
  EXPECT_EQ(LineReadByte(2000), 'k');  // what came before the end is still read
  EXPECT_EQ(LineReadByte(2000), -2);
  EXPECT_FALSE(LineCarrier());
  EXPECT_EQ(LineReadByte(0), -2);
  LineWrite("dropped");
  LineFlush();
  EXPECT_EQ(LineBytesWritten(), 0u);
}

TEST_F(SocketLine, HangingUpShutsTheSocketDown) {
  LineWrite("bye");
  LineHangUp();
  EXPECT_EQ(pair_.ReadFarBytes(4), "bye");  // flushed first, then end of file
  EXPECT_FALSE(LineCarrier());
  EXPECT_EQ(LineReadByte(0), -2);
}

TEST_F(SocketLine, ASignalMarksCarrierLost) {
  // raise returns only after the handler has run, so the flag can be checked at once. LineAttach
  // installed that handler; by default SIGHUP would end the test program.
  raise(SIGHUP);
  EXPECT_TRUE(SignalReceived());
  EXPECT_EQ(LineReadByte(2000), -2);
  EXPECT_FALSE(LineCarrier());
  ResetSignalState();
}

TEST_F(SocketLine, TimeoutWhenOnlyTelnetCommandsCame) {
  WriteFar(far(), "\xFF\xFB\x01");
  EXPECT_EQ(LineReadByte(100), -1);
  EXPECT_TRUE(LineCarrier());
  WriteFar(far(), "x");
  EXPECT_TRUE(LineByteWaiting());
  LineDiscardInput();
  EXPECT_FALSE(LineByteWaiting());
}

// Discarding type-ahead: the bytes read with a key go; after a write to the
// caller, or after a read that filled its chunk, the line is looked at and
// what waits there goes too. Right after a key that emptied the line, with
// nothing written since, the line is not looked at again: a byte that comes
// then stays, as it would had it come just after the discard.
TEST_F(SocketLine, DiscardingInputDropsWhatCameBeforeTheCallerSawMore) {
  WriteFar(far(), "ab");
  EXPECT_EQ(LineReadByte(1000), 'a');
  LineDiscardInput();  // "b", read with "a"
  WriteFar(far(), "c");
  LineWrite("prompt");
  LineFlush();
  EXPECT_EQ(pair_.ReadFarBytes(6), "prompt");
  LineDiscardInput();  // written since the key: the line is looked at, "c" goes
  EXPECT_EQ(LineReadByte(50), -1);

  WriteFar(far(), "d");
  EXPECT_EQ(LineReadByte(1000), 'd');
  WriteFar(far(), "e");
  LineDiscardInput();  // nothing written since "d": "e" stays
  EXPECT_EQ(LineReadByte(1000), 'e');

  // More than one read takes: the rest waiting in the kernel goes as well.
  WriteFar(far(), std::string(3000, 'f'));
  EXPECT_EQ(LineReadByte(1000), 'f');
  LineDiscardInput();
  EXPECT_EQ(LineReadByte(50), -1);
}

// A far end that sends telnet NOPs without pause: a read with a limit still ends
// at its limit (it used to wait until the flood stopped).
TEST_F(SocketLine, AFloodOfTelnetCommandsDoesNotOutlastTheTimeout) {
  std::atomic<bool> stop{false};
  const int far_fd = far();
  // Once the line stops reading, a blocking write would stick on the full socket and join would
  // never return. Non-blocking, the sender keeps coming round to check stop.
  ASSERT_EQ(fcntl(far_fd, F_SETFL, fcntl(far_fd, F_GETFL) | O_NONBLOCK), 0);
  int big = 1 << 20;
  setsockopt(far_fd, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
  std::thread sender([&] {
    std::string nops;
    for (int i = 0; i < 8192; ++i) nops += "\xFF\xF1";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Kept full: the line never finds its queue empty.
    while (!stop && std::chrono::steady_clock::now() < give_up)
      [[maybe_unused]] const ssize_t n = write(far_fd, nops.data(), nops.size());
  });
  const auto start = std::chrono::steady_clock::now();
  const int got = LineReadByte(100);
  const auto waited = std::chrono::steady_clock::now() - start;
  stop = true;
  sender.join();
  EXPECT_EQ(got, -1);
  EXPECT_LT(waited, std::chrono::seconds(5));  // the flood lasts ten
  EXPECT_TRUE(LineCarrier());
}

// The slave is the line and the master plays the caller. The slave's mode is saved before
// attaching, as raw mode replaces it.
class PtyLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    ResetSignalState();
    LineAttach(slave_, slave_);
  }
  void TearDown() override {
    LineDetach();
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  int master_ = -1, slave_ = -1;
  termios original_{};
};

// Compares field by field, because a memcmp of the whole structure would also compare padding
// bytes.
bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST_F(PtyLine, RawModeWhileAttachedAndTheOwnModeAfterRestore) {
  EXPECT_EQ(LineGetKind(), LineKind::Tty);
  termios now{};
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(now.c_oflag & OPOST, 0u);
  EXPECT_EQ(now.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  LineRestore();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_TRUE(SameMode(now, original_));
  LineResumeRaw();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_EQ(now.c_lflag & ICANON, 0u);
  LineDetach();
  ASSERT_EQ(tcgetattr(slave_, &now), 0);
  EXPECT_TRUE(SameMode(now, original_));
}

TEST_F(PtyLine, BytesPassUnchangedExceptFF) {
  WriteFar(master_, std::string("a\r\0\xFF\x1b", 5));  // no telnet filter on a tty
  std::string got;
  for (int i = 0; i < 5; ++i) got.push_back(static_cast<char>(LineReadByte(2000)));
  EXPECT_EQ(got, std::string("a\r\0\xFF\x1b", 5));
  LineWrite("x\r\n\xFF");
  LineFlush();
  EXPECT_EQ(ReadBytesFrom(master_, 4), "x\r\n ");  // raw output: no LF to CR LF
}

TEST_F(PtyLine, HangUpIsHarmlessOnAPtyAndCarrierIsLostWhenTheMasterCloses) {
  LineSetDtr(true);  // a pty has no modem lines: errors are ignored
  EXPECT_TRUE(LineCarrier());
  close(master_);
  // Keeps TearDown from closing the same number twice.
  master_ = -1;
  EXPECT_EQ(LineReadByte(2000), -2);
  EXPECT_FALSE(LineCarrier());
}

TEST(StreamLine, APipeIsAStream) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  ResetSignalState();
  LineAttach(in[0], out[1]);
  EXPECT_EQ(LineGetKind(), LineKind::Stream);
  ASSERT_EQ(write(in[1], "\r\n", 2), 2);
  EXPECT_EQ(LineReadByte(1000), '\r');
  EXPECT_EQ(LineReadByte(1000), '\n');
  // With the only writing end closed, the read finds end of file, which counts as lost carrier.
  close(in[1]);
  EXPECT_EQ(LineReadByte(1000), -2);
  LineDetach();
  // Detaching leaves descriptors open, so they are closed here; in[1] already is.
  for (int fd : {in[0], out[0], out[1]}) close(fd);
}

}  // namespace
