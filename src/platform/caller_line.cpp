// The caller's line over a tty, a socket or another stream (see caller_line.h).
// Descriptors stay blocking as inherited; every wait goes through poll.
#include "platform/caller_line.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/telnet.h"
#include "platform/utf8_line.h"
#include "platform/wait.h"

namespace plat {

namespace {

constexpr std::size_t kOutputBuffer = 16 * 1024;
constexpr int kAsksPerLook = 32;  // LineByteWaiting asks answered from what was read before
constexpr std::size_t kReadChunk = 1024;
constexpr int64_t kDiscardLookMs = 20;  // how recent a look LineDiscardInput relies on

struct LineRecord {
  bool Attached = false;
  int InFd = -1;
  int OutFd = -1;
  LineKind Kind = LineKind::None;
  bool CarrierLost = false;
  bool TtySaved = false;
  termios Original{};
  std::array<char, kOutputBuffer> Output;  // bytes not yet written: the first OutputSize
  std::size_t OutputSize = 0;
  std::string Input;  // filtered bytes not yet read
  std::size_t InputPos = 0;
  TelnetFilterRecord Telnet;
  bool Utf8 = false;
  Utf8EncoderRecord Utf8Out;
  Utf8DecoderRecord Utf8In;
  unsigned long BytesWritten = 0;
  unsigned long WriteCalls = 0;
  unsigned long WritesAtLastLook = ~0UL;  // WriteCalls when LineByteWaiting last looked
  int AsksSinceLook = 0;
  // The last byte taken after a wait: when it was looked for, and whether that
  // read found no more than it took (the line was empty after it).
  int64_t LookedAtMs = 0;
  bool LookDrained = false;
  bool LastReadFull = false;  // the last read filled its chunk: more may be waiting
  bool ExitHookInstalled = false;
};
LineRecord Line;

void MarkLost() {
  Line.CarrierLost = true;
  Line.OutputSize = 0;
}

bool Lost() {
  if (!Line.Attached) return true;
  if (!Line.CarrierLost && SignalReceived()) MarkLost();
  return Line.CarrierLost;
}

void SetRaw() {
  if (!Line.TtySaved) return;
  termios raw = Line.Original;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(Line.InFd, TCSADRAIN, &raw);
  SetStopModes(1, Line.InFd, &Line.Original, &raw);
}

bool InputWaiting() { return Line.InputPos < Line.Input.size(); }

int PopInput() {
  const int byte = static_cast<unsigned char>(Line.Input[Line.InputPos++]);
  if (Line.InputPos == Line.Input.size()) {
    Line.Input.clear();
    Line.InputPos = 0;
  }
  return byte;
}

// Bytes into the output buffer as they are, flushed whenever it fills.
void AppendOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), kOutputBuffer - Line.OutputSize);
    std::memcpy(Line.Output.data() + Line.OutputSize, bytes.data(), take);
    Line.OutputSize += take;
    bytes.remove_prefix(take);
    if (Line.OutputSize >= kOutputBuffer) {
      LineFlush();
      if (Line.CarrierLost) return;
    }
  }
}

// Telnet answers go out as they are (0xFF is their command byte).
void SendTelnetReplies() {
  if (Line.Telnet.Replies.empty()) return;
  const std::string replies = std::move(Line.Telnet.Replies);
  Line.Telnet.Replies.clear();
  AppendOutput(replies);
  LineFlush();
}

// Bytes read from the line, through the telnet filter on a socket and the
// UTF-8 translation when it is on, into the input queue.
void AppendInput(std::string_view got) {
  std::string filtered;
  if (Line.Kind == LineKind::Socket) {
    TelnetFilterInput(Line.Telnet, got, filtered);
    SendTelnetReplies();
    got = filtered;
  }
  if (Line.Utf8) {
    Utf8ToCp437(Line.Utf8In, got, Line.Input);
  } else {
    Line.Input.append(got);
  }
}

// One read from the line into the input queue; marks carrier lost on end of
// file or an error.
void ReadSome() {
  char buf[kReadChunk];
  for (;;) {
    const ssize_t n = read(Line.InFd, buf, sizeof buf);
    if (n > 0) {
      Line.LastReadFull = static_cast<std::size_t>(n) == sizeof buf;
      AppendInput(std::string_view(buf, static_cast<std::size_t>(n)));
      return;
    }
    if (n < 0 && errno == EINTR) {
      if (SignalReceived()) break;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    break;  // end of file or a read error: the caller is gone
  }
  MarkLost();
}

}  // namespace

void LineAttach(int in_fd, int out_fd) {
  const bool hook = Line.ExitHookInstalled;
  Line = LineRecord{};
  Line.ExitHookInstalled = hook;
  InstallSignalHandlers();
  Line.Attached = true;
  Line.InFd = in_fd;
  Line.OutFd = out_fd;
  struct stat st {};
  if (isatty(in_fd) == 1) {
    Line.Kind = LineKind::Tty;
    if (tcgetattr(in_fd, &Line.Original) == 0) {
      Line.TtySaved = true;
      SetRaw();
    }
  } else if (fstat(in_fd, &st) == 0 && S_ISSOCK(st.st_mode)) {
    Line.Kind = LineKind::Socket;
  } else {
    Line.Kind = LineKind::Stream;
  }
  if (!Line.ExitHookInstalled) {
    std::atexit([] { LineRestore(); });
    Line.ExitHookInstalled = true;
  }
}

LineKind LineGetKind() { return Line.Kind; }

void LineUseUtf8(bool avatar) {
  if (!Line.Attached) return;
  Line.Utf8 = true;
  Line.Utf8Out = Utf8EncoderRecord{};
  Line.Utf8Out.Avatar = avatar;
}

void LineOfferTelnetOptions() {
  if (!Line.Attached || Line.Kind != LineKind::Socket || Lost()) return;
  TelnetOfferOptions(Line.Telnet);
  SendTelnetReplies();
}
bool LineAttached() { return Line.Attached; }

namespace {

// Whether bytes hold a 0xFF. Pieces up to 32 bytes (colour changes, line ends,
// short runs) are looked at in place, eight or four bytes at a time, the last
// block overlapping the one before it; longer ones with memchr.
bool HoldsFF(std::string_view bytes) {
  const std::size_t size = bytes.size();
  if (size > 32) return std::memchr(bytes.data(), 0xFF, size) != nullptr;
  const char* const p = bytes.data();
  if (size >= 8) {
    constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    const auto any_ff = [&](std::size_t at) {
      uint64_t eight;
      std::memcpy(&eight, p + at, 8);
      eight = ~eight;  // a 0xFF becomes a zero byte
      return ((eight - kOnes) & ~eight & kHigh) != 0;
    };
    for (std::size_t at = 0; at + 8 < size; at += 8)
      if (any_ff(at)) return true;
    return any_ff(size - 8);
  }
  if (size >= 4) {
    constexpr uint32_t kOnes = 0x01010101u, kHigh = 0x80808080u;
    const auto any_ff = [&](std::size_t at) {
      uint32_t four;
      std::memcpy(&four, p + at, 4);
      four = ~four;
      return ((four - kOnes) & ~four & kHigh) != 0;
    };
    return any_ff(0) || any_ff(size - 4);
  }
  for (std::size_t at = 0; at < size; ++at)
    if (p[at] == '\xFF') return true;
  return false;
}

// A piece that needs translating, holds a 0xFF or fills the buffer.
[[gnu::noinline]] void WriteWithChanges(std::string_view bytes) {
  std::string translated;
  if (Line.Utf8) {
    Utf8FromCp437(Line.Utf8Out, bytes, translated);
    bytes = translated;
  }
  while (!bytes.empty()) {
    const std::size_t take = std::min(bytes.size(), kOutputBuffer - Line.OutputSize);
    char* const from = Line.Output.data() + Line.OutputSize;
    std::memcpy(from, bytes.data(), take);
    Line.OutputSize += take;
    // 0xFF is never sent: on a telnet line it would start a command.
    for (char* at = from; (at = static_cast<char*>(std::memchr(
                               at, 0xFF, static_cast<std::size_t>(from + take - at)))) != nullptr;)
      *at++ = ' ';
    bytes.remove_prefix(take);
    if (Line.OutputSize >= kOutputBuffer) {
      LineFlush();
      if (Line.CarrierLost) return;
    }
  }
}

}  // namespace

namespace {

// Whether one of the eight (four) bytes is 0xFF.
bool AnyFF(uint64_t eight) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  eight = ~eight;  // a 0xFF becomes a zero byte
  return ((eight - kOnes) & ~eight & kHigh) != 0;
}
bool AnyFF(uint32_t four) {
  constexpr uint32_t kOnes = 0x01010101u, kHigh = 0x80808080u;
  four = ~four;
  return ((four - kOnes) & ~four & kHigh) != 0;
}

// Copies a piece of at most 16 bytes to `to` and tells whether it holds no
// 0xFF: in two blocks of eight or four bytes, the second one ending at the
// piece's end (overlapping the first), or three single bytes for a piece of
// one to three. The stores stay within the piece's n bytes.
template <typename Block>
bool CopyTwoBlocks(char* to, const char* from, std::size_t n) {
  Block head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
  return !AnyFF(head) && !AnyFF(tail);
}

bool CopyShortWithoutFF(char* to, const char* from, std::size_t n) {
  if (n >= 8) return CopyTwoBlocks<uint64_t>(to, from, n);
  if (n >= 4) return CopyTwoBlocks<uint32_t>(to, from, n);
  if (n == 0) return true;
  const char first = from[0], middle = from[n / 2], last = from[n - 1];
  to[0] = first;
  to[n / 2] = middle;
  to[n - 1] = last;
  return first != '\xFF' && middle != '\xFF' && last != '\xFF';
}

}  // namespace

void LineWrite(std::string_view bytes) {
  if (Lost()) return;
  const std::size_t size = bytes.size();
  if (!Line.Utf8 && size < kOutputBuffer - Line.OutputSize) {
    // The usual piece: it fits and needs no change. A short one (colour
    // changes, line ends) is copied and checked in the same pass.
    char* const to = Line.Output.data() + Line.OutputSize;
    if (size <= 16 ? CopyShortWithoutFF(to, bytes.data(), size) : !HoldsFF(bytes)) {
      if (size > 16) std::memcpy(to, bytes.data(), size);
      Line.OutputSize += size;
      return;
    }
  }
  WriteWithChanges(bytes);
}

void LineFlush() {
  if (Line.OutputSize == 0) return;
  if (Lost()) return;
  std::string_view rest(Line.Output.data(), Line.OutputSize);
  while (!rest.empty()) {
    if (SignalReceived()) return MarkLost();
    const ssize_t n = write(Line.OutFd, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (WaitWritable(Line.OutFd, -1) == WaitResult::Signal) return MarkLost();
        continue;
      }
      return MarkLost();
    }
    ++Line.WriteCalls;
    Line.BytesWritten += static_cast<unsigned long>(n);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  Line.OutputSize = 0;
}

int LineReadByte(int timeout_ms) {
  LineFlush();
  if (Lost()) return -2;
  if (InputWaiting()) return PopInput();
  const int64_t start = MonotonicMs();
  for (;;) {
    int left = timeout_ms;
    if (timeout_ms > 0) {
      left = static_cast<int>(timeout_ms - (MonotonicMs() - start));
      if (left < 0) left = 0;
    }
    switch (WaitReadable(Line.InFd, left)) {
      case WaitResult::Signal:
        MarkLost();
        return -2;
      case WaitResult::Timeout:
        return -1;
      case WaitResult::Ready:
        ReadSome();
        if (InputWaiting()) {
          // A byte read after the wait: that was a look at the line after the
          // last write (flushed above).
          Line.WritesAtLastLook = Line.WriteCalls;
          Line.AsksSinceLook = 0;
          Line.LookedAtMs = MonotonicMs();
          Line.LookDrained = !Line.LastReadFull;
          return PopInput();
        }
        if (Line.CarrierLost) return -2;
        // Only telnet commands came: wait on for the rest of the time, but no
        // longer, however many more are waiting (a flood of them included).
        if (timeout_ms == 0) return -1;
        if (timeout_ms > 0 && MonotonicMs() - start >= timeout_ms) return -1;
        break;
    }
  }
}

bool LineByteWaiting() {
  if (InputWaiting()) return true;
  if (Lost()) return false;
  // The line is looked at once per write to the caller, after every wait, and
  // at least every kAsksPerLook asks: a reader that asks before each line it
  // shows (for the space bar) costs no system call per line. (No clock is read
  // here: the monotonic clock is a system call of its own.)
  if (Line.WriteCalls == Line.WritesAtLastLook && ++Line.AsksSinceLook < kAsksPerLook) return false;
  Line.WritesAtLastLook = Line.WriteCalls;
  Line.AsksSinceLook = 0;
  Line.LookDrained = false;
  if (WaitReadable(Line.InFd, 0) == WaitResult::Ready) ReadSome();
  return InputWaiting();
}

bool LineByteBuffered() { return InputWaiting(); }

void LineLookAgain() { Line.WritesAtLastLook = ~0UL; }

void LineDiscardInput() {
  Line.Input.clear();
  Line.InputPos = 0;
  // A key read after a wait moments ago, that emptied the line, and nothing
  // written to the caller since: the caller has seen nothing new, so a byte
  // that came since is one that could as well have come just after this
  // discard. The line is not looked at again (a reader that discards before
  // each prompt costs no system call for it).
  if (Line.WritesAtLastLook == Line.WriteCalls && Line.LookDrained &&
      MonotonicMs() - Line.LookedAtMs < kDiscardLookMs)
    return;
  for (int i = 0; i < 64 && !Lost() && WaitReadable(Line.InFd, 0) == WaitResult::Ready; ++i) {
    ReadSome();
    Line.Input.clear();
  }
}

bool LineCarrier() { return !Lost(); }

bool LineCarrierNow() {
  if (Lost()) return false;
  pollfd p{Line.InFd, static_cast<short>(POLLIN | POLLRDHUP), 0};
  if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0)
    MarkLost();
  return !Line.CarrierLost;
}

void LineSetDtr(bool raised) {
  if (!raised) return LineHangUp();
  if (Line.Attached && Line.Kind == LineKind::Tty) {
    int bits = TIOCM_DTR;
    ioctl(Line.InFd, TIOCMBIS, &bits);  // fails on a pty; nothing to do then
  }
}

void LineHangUp() {
  if (!Line.Attached) return;
  LineFlush();
  if (Line.Kind == LineKind::Tty) {
    int bits = TIOCM_DTR;
    ioctl(Line.InFd, TIOCMBIC, &bits);  // fails on a pty; nothing to do then
  } else if (Line.Kind == LineKind::Socket) {
    shutdown(Line.OutFd, SHUT_RDWR);
    if (Line.InFd != Line.OutFd) shutdown(Line.InFd, SHUT_RDWR);
  }
  MarkLost();
}

void LineRestore() {
  if (!Line.Attached) return;
  LineFlush();
  if (Line.TtySaved) tcsetattr(Line.InFd, TCSADRAIN, &Line.Original);
  SetStopModes(1, -1, nullptr, nullptr);
}

void LineResumeRaw() {
  if (Line.Attached) SetRaw();
}

void LineDetach() {
  LineRestore();
  const bool hook = Line.ExitHookInstalled;
  Line = LineRecord{};
  Line.ExitHookInstalled = hook;
}

unsigned long LineBytesWritten() { return Line.BytesWritten; }
unsigned long LineWriteCalls() { return Line.WriteCalls; }

int LineInputFd() { return Line.InFd; }
int LineOutputFd() { return Line.OutFd; }

bool LineRelaysChildren() { return Line.Attached && Line.Kind == LineKind::Socket && !Lost(); }
TelnetFilterRecord& LineTelnetState() { return Line.Telnet; }
std::string LineTakeQueuedInput() {
  std::string queued = Line.Input.substr(Line.InputPos);
  Line.Input.clear();
  Line.InputPos = 0;
  return queued;
}
void LineNoteCarrierLost() { MarkLost(); }

}  // namespace plat
