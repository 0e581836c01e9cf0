// Keys through the kit: the stuffed queue first, then the local keyboard, then
// the caller's line (its escape sequences decoded into PC extended keys, as the
// local keyboard's are). While KitReadKey waits it watches the caller's time
// left, the inactivity limit and carrier; each ends the run with exit code 0.
// A caller who sends without pause cannot grow the program or outlive the call:
// the kit holds at most kKeyQueueLimit decoded keys (the rest stays in the
// kernel, and TCP slows the sender), each key is taken in constant time, and
// the watch runs on every call, whether a key is waiting or not.

#include "platform/caller_line.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/doorkit/kit_internal.h"

namespace {

constexpr int kPollMs = 50;                   // one round of waiting for a key
constexpr int64_t kLineEscWaitMs = 250;       // a lone Esc from the caller, given line delays
constexpr std::size_t kKeyQueueLimit = 4096;  // decoded keys held; topped up below half of it

std::size_t DecodedWaiting() {
  const KitInternalsRecord& kit = DoorState.Kit;
  return kit.DecodedKeys.size() - kit.DecodedPos;
}

// Decodes bytes from the caller into keys; notes when an escape sequence begins.
void FeedLineBytes(std::string_view bytes) {
  KitInternalsRecord& kit = DoorState.Kit;
  if (bytes.empty()) return;
  if (kit.DecodedPos > 0) {  // the keys already taken go before more are added
    kit.DecodedKeys.erase(0, kit.DecodedPos);
    kit.DecodedPos = 0;
  }
  const bool was_pending = plat::DecoderPending(kit.LineKeys);
  plat::DecodeKeyBytes(kit.LineKeys, bytes, kit.DecodedKeys);
  if (plat::DecoderPending(kit.LineKeys) && !was_pending) kit.PendingSinceMs = plat::MonotonicMs();
}

// Takes the bytes the caller's line has ready into the decoder, while fewer than
// half of kKeyQueueLimit keys wait; a flood is left in the kernel. With
// `look_at_line` false only the bytes read from the line before are taken (a
// wait for a key that follows looks at the line itself).
void TakeLineBytes(bool look_at_line) {
  if (DecodedWaiting() >= kKeyQueueLimit / 2) return;
  std::string bytes;
  while (DecodedWaiting() + bytes.size() < kKeyQueueLimit &&
         (look_at_line ? plat::LineByteWaiting() : plat::LineByteBuffered())) {
    const int b = plat::LineReadByte(0);
    if (b < 0) break;
    bytes += static_cast<char>(b);
  }
  FeedLineBytes(bytes);
}

// A pending Esc from the caller is delivered once the Esc wait is over.
void EndEscWait() {
  KitInternalsRecord& kit = DoorState.Kit;
  if (plat::DecoderPending(kit.LineKeys) &&
      plat::MonotonicMs() - kit.PendingSinceMs >= kLineEscWaitMs)
    plat::DecodeKeyTimeout(kit.LineKeys, kit.DecodedKeys);
}

// The next key if one is there, else -1.
int TakeKey() {
  KitInternalsRecord& kit = DoorState.Kit;
  if (!kit.StuffedKeys.empty()) {
    const auto key = static_cast<unsigned char>(kit.StuffedKeys.front());
    kit.StuffedKeys.erase(0, 1);
    return key;
  }
  if (plat::ConsoleKeyPressed()) return plat::ConsoleReadKey() & 0xFF;
  if (DecodedWaiting() > 0) {
    const auto key = static_cast<unsigned char>(kit.DecodedKeys[kit.DecodedPos++]);
    if (kit.DecodedPos == kit.DecodedKeys.size()) {
      kit.DecodedKeys.clear();
      kit.DecodedPos = 0;
    }
    return key;
  }
  return -1;
}

// Notes why the kit ends the run, then ends it. A signal marks carrier lost as
// well; the log names the signal, whichever check saw it first.
[[noreturn]] void EndBecause(std::string_view reason) {
  if (plat::SignalReceived()) {
    const std::string name = plat::LastSignalName();
    plat::NoteEndingReason("signal " + name + (name == "SIGHUP" ? " (hang-up)" : ""));
  }
  plat::NoteEndingReason(reason);
  EndProgram(0);
}

// The kit's own notice to the caller before it ends the run.
[[noreturn]] void EndWithNotice(std::string_view notice) {
  KitWriteLine("", 1);
  KitWrite(notice);
  KitWriteLine("", 1);
  KitFlushOutput();
  EndProgram(0);
}

int64_t InactivityLimitMs() {
  int64_t limit = int64_t{DoorState.InactivitySeconds} * 1000;
  // BELLCAST_DELAY_SCALE shortens the limit for tests; 0 (no delays) leaves it as it is.
  const double scale = plat::DelayScale();
  if (scale > 0) limit = static_cast<int64_t>(static_cast<double>(limit) * scale);
  return limit;
}

// Counts the time used and ends the run with its notice when none is left.
void EndWhenTimeUsedUp() {
  KitCountTime();
  if (DoorState.Kit.ClockRunning && DoorState.SecondsLeft <= 0) {
    plat::NoteEndingReason("time used up");
    EndWithNotice("Your time for this call is used up. Returning you to the board...");
  }
}

}  // namespace

void KitWatchWait() {
  // Only while the kit is open: a wait during the closing lines must not end the run again.
  if (DoorState.Active == 0) return;
  if (plat::SignalReceived()) EndBecause("signal");
  if (KitHasLine() && !plat::LineCarrierNow()) EndBecause("carrier lost");
  EndWhenTimeUsedUp();
}

plat::ChildLimits KitChildLimits() {
  plat::ChildLimits limits;
  if (DoorState.Active == 0) return limits;
  KitCountTime();
  if (DoorState.Kit.ClockRunning)
    limits.EndAtMs = DoorState.Kit.ClockMarkMs + int64_t{DoorState.SecondsLeft} * 1000;
  limits.InactivityMs = InactivityLimitMs();
  return limits;
}

void KitWatchAfterChild(plat::ChildEnd end) {
  if (DoorState.Active == 0) return;
  if (end == plat::ChildEnd::Inactive) {
    plat::NoteEndingReason(Format("inactivity (nothing sent or received for %d seconds)",
                                  DoorState.InactivitySeconds));
    EndWithNotice(Format("No key pressed for %d seconds. Returning you to the board...",
                         DoorState.InactivitySeconds));
  }
  if (end == plat::ChildEnd::HungUp || end == plat::ChildEnd::Signal ||
      end == plat::ChildEnd::TimeUp)
    KitWatchWait();
}

char KitReadKey() {
  KitFlushOutput();
  const int64_t waiting_since = plat::MonotonicMs();
  for (;;) {
    const bool watching = DoorState.Active != 0;
    // The bytes read before; the line itself is looked at by the wait below,
    // which returns at once when a byte is there.
    if (watching && KitHasLine()) TakeLineBytes(false);
    // SIGHUP or SIGTERM ends the wait even with the kit closed. Carrier and time
    // are watched before a waiting key is given, so a flood cannot hold them off.
    if (plat::SignalReceived()) EndBecause("signal");
    if (watching) {
      if (KitHasLine() && !plat::LineCarrier()) EndBecause("carrier lost");
      EndWhenTimeUsedUp();
    }
    if (const int key = TakeKey(); key >= 0) return static_cast<char>(key);
    // A local keyboard that is gone while no caller's line is there: no key will come.
    if (!KitHasLine() && plat::ConsoleKeyboardGone()) EndBecause("local keyboard closed");
    if (watching) {
      if (plat::MonotonicMs() - waiting_since >= InactivityLimitMs()) {
        plat::NoteEndingReason(
            Format("inactivity (no key for %d seconds)", DoorState.InactivitySeconds));
        EndWithNotice(Format("No key pressed for %d seconds. Returning you to the board...",
                             DoorState.InactivitySeconds));
      }
    }
    if (watching && KitHasLine()) {
      const int b = plat::LineReadByte(kPollMs);
      if (b == -2) EndBecause("carrier lost");
      if (b >= 0) FeedLineBytes(std::string(1, static_cast<char>(b)));
      EndEscWait();
    } else {
      plat::Nap(kPollMs);
    }
  }
}

bool KitKeyWaiting() {
  KitInternalsRecord& kit = DoorState.Kit;
  if (DoorState.Active && KitHasLine()) {
    TakeLineBytes(true);
    EndEscWait();
  }
  return !kit.StuffedKeys.empty() || plat::ConsoleKeyPressed() || DecodedWaiting() > 0 ||
         plat::DecoderPending(kit.LineKeys);
}

void KitFlushInput() {
  KitInternalsRecord& kit = DoorState.Kit;
  kit.StuffedKeys.clear();
  while (plat::ConsoleKeyPressed()) plat::ConsoleReadKey();
  if (KitHasLine()) plat::LineDiscardInput();
  kit.LineKeys = plat::KeyDecoderRecord{};
  kit.DecodedKeys.clear();
  kit.DecodedPos = 0;
}

void KitStuffKeys(std::string_view keys) { DoorState.Kit.StuffedKeys += keys; }
