// The local keyboard: the terminal on stdin in raw mode, its bytes decoded into
// PC keys. A lone Esc is delivered once no further byte came for kEscWaitMs.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_state.h"
#include "platform/wait.h"

namespace plat {

namespace {

constexpr int kEscWaitMs = 50;

// Original holds valid settings only while Saved is true. ExitHookInstalled is not cleared again,
// so attaching after a restore does not register a second exit hook.
struct KeyboardTerminalRecord {
  bool Saved = false;
  termios Original{};
  bool ExitHookInstalled = false;
};
KeyboardTerminalRecord KeyboardTerminal;

void FeedBytes(std::string_view bytes) {
  auto& c = Console;
  // Only keys decoded by this call may flip the insert state; those queued earlier have done so
  // already.
  const std::size_t before = c.KeyQueue.size();
  DecodeKeyBytes(c.Keys, bytes, c.KeyQueue);
  // The Ins key flips the keyboard's insert state, as the PC's BIOS does.
  for (std::size_t i = before; i + 1 < c.KeyQueue.size(); ++i) {
    // An extended key takes two bytes, 0 and the scan code (Ins is 0, 82). The extra step keeps
    // the scan code from being taken for a key.
    if (c.KeyQueue[i] == '\0') {
      if (c.KeyQueue[i + 1] == static_cast<char>(kKeyIns)) c.InsertState = !c.InsertState;
      ++i;
    }
  }
  // The wait starts anew with each batch that leaves a sequence unfinished, so it runs from the
  // last bytes and not from the Esc.
  if (DecoderPending(c.Keys)) c.PendingSinceMs = MonotonicMs();
}

// Turns an unfinished sequence into keys. ConsoleReadKey relies on nothing being pending
// afterwards, or it would loop forever once the keyboard is gone.
void FeedTimeout() {
  auto& c = Console;
  DecodeKeyTimeout(c.Keys, c.KeyQueue);
}

// Reads what the terminal has; false when the keyboard is gone (end of file or error).
bool ReadTerminal() {
  char buf[64];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
      FeedBytes(std::string_view(buf, static_cast<std::size_t>(n)));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    Console.KeyboardGone = true;
    FeedTimeout();
    return false;
  }
}

// After 30 ms it returns 20. The result stops at 0 because ConsoleReadKey uses -1 for a wait
// without limit.
int EscWaitLeft() {
  const int64_t waited = MonotonicMs() - Console.PendingSinceMs;
  return waited >= kEscWaitMs ? 0 : static_cast<int>(kEscWaitMs - waited);
}

// The queue must not be empty. The cast keeps bytes from 0x80 up positive, apart from
// ConsoleReadKey's -1 and -2.
int PopKey() {
  auto& q = Console.KeyQueue;
  const int key = static_cast<unsigned char>(q.front());
  q.erase(0, 1);
  return key;
}

}  // namespace

void ConsolePushKeyBytes(std::string_view bytes) { FeedBytes(bytes); }

bool ConsoleKeyboardGone() { return !Console.TerminalAttached || Console.KeyboardGone; }

bool ConsoleKeyPressed() {
  auto& c = Console;
  if (!c.KeyQueue.empty()) return true;
  if (c.TerminalAttached && !c.KeyboardGone) {
    // Bytes may arrive without completing a key, so it reads on until a key is queued, no input is
    // waiting or the keyboard is gone.
    while (WaitReadable(STDIN_FILENO, 0) == WaitResult::Ready && ReadTerminal() &&
           c.KeyQueue.empty()) {
    }
  }
  if (c.KeyQueue.empty() && DecoderPending(c.Keys) &&
      (!c.TerminalAttached || c.KeyboardGone || EscWaitLeft() == 0))
    FeedTimeout();
  return !c.KeyQueue.empty();
}

// Returns one key byte, -1 when no key can come any more, or -2 when a signal ended the wait. An
// extended key takes two calls. The flush shows the screen before the program waits.
int ConsoleReadKey() {
  auto& c = Console;
  ConsoleFlush();
  for (;;) {
    if (!c.KeyQueue.empty()) return PopKey();
    const bool can_read = c.TerminalAttached && !c.KeyboardGone;
    if (DecoderPending(c.Keys) && !can_read) {
      FeedTimeout();
      continue;
    }
    if (!can_read) return -1;
    const int timeout = DecoderPending(c.Keys) ? EscWaitLeft() : -1;
    switch (WaitReadable(STDIN_FILENO, timeout)) {
      case WaitResult::Signal:
        return -2;
      case WaitResult::Timeout:
        FeedTimeout();
        break;
      case WaitResult::Ready:
        ReadTerminal();
        break;
    }
  }
}

void ConsoleAttachTerminal() {
  auto& c = Console;
  if (c.TerminalAttached) return;
  c.TerminalAttached = true;
  c.KeyboardGone = false;
  if (!KeyboardTerminal.ExitHookInstalled) {
    std::atexit([] { ConsoleRestoreTerminal(); });
    KeyboardTerminal.ExitHookInstalled = true;
  }
  // A stdin that is no terminal stays attached and is read for keys, but has no mode to change.
  if (isatty(STDIN_FILENO) != 1) return;
  c.Keys.Utf8 = LocaleIsUtf8();
  if (tcgetattr(STDIN_FILENO, &KeyboardTerminal.Original) != 0) return;
  KeyboardTerminal.Saved = true;
  ConsoleResumeTerminal();
}

void ConsoleResumeTerminal() {
  if (!KeyboardTerminal.Saved) return;
  termios raw = KeyboardTerminal.Original;
  // Keys one by one, no echo, no signals from Ctrl-C; output processing stays.
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSAFLUSH also discards input that was typed but not yet read.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  SetStopModes(0, STDIN_FILENO, &KeyboardTerminal.Original, &raw);
}

// Saved stays set, so ConsoleResumeTerminal can return to raw mode; ConsoleRestoreTerminal clears
// it and ends that.
void ConsoleSuspendTerminal() {
  ConsoleFinishDrawing();
  if (KeyboardTerminal.Saved) tcsetattr(STDIN_FILENO, TCSADRAIN, &KeyboardTerminal.Original);
  SetStopModes(0, -1, nullptr, nullptr);
}

void ConsoleRestoreTerminal() {
  ConsoleSuspendTerminal();
  KeyboardTerminal.Saved = false;
  Console.TerminalAttached = false;
}

}  // namespace plat
