// The caller's line: stdin/stdout in a door run with a remote caller. A tty is
// put in raw 8-bit mode and restored on every way out; a socket gets the telnet
// filter (IAC sequences removed from input, CR NUL / CR LF folded to CR). The
// byte 0xFF is never sent on any line (a blank goes instead). Output is
// buffered (16 KiB) and goes out in large writes; it is flushed before every
// wait, delay, child program and ending. Input is read only when the queue is
// empty, one read of at most 1 KiB: what a caller sends beyond that waits in
// the kernel. Carrier is lost on end of file, a read
// or write error, POLLHUP/POLLERR, SIGHUP or SIGTERM; from then on reads return
// -2 and writes are dropped. Descriptors are never made non-blocking.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace plat {

enum class LineKind : unsigned char { None, Tty, Socket, Stream };

// Take over in_fd/out_fd as the caller's line (raw mode on a tty); installs the
// signal handlers.
void LineAttach(int in_fd, int out_fd);
LineKind LineGetKind();
// The caller's terminal speaks UTF-8 (opt-in): CP437 out is sent as Unicode,
// UTF-8 in comes back as CP437 (see utf8_line.h). avatar keeps the argument
// bytes of AVATAR/0 commands unchanged.
void LineUseUtf8(bool avatar);
// On a socket (opt-in): offers telnet ECHO and SUPPRESS-GO-AHEAD, so that a
// plain telnet client sends key by key, and answers the client's options once
// each (see telnet.h). Nothing on other lines.
void LineOfferTelnetOptions();
bool LineAttached();
void LineWrite(std::string_view bytes);  // buffered; flushed by itself when the buffer is full
void LineFlush();
// Flushes, then waits up to timeout_ms (-1 = forever) for a byte. Returns the
// byte 0..255, -1 on timeout, -2 when carrier is lost. A byte read after a
// wait counts as a look at the line for LineByteWaiting.
int LineReadByte(int timeout_ms);
// True when a byte from the caller is waiting. The line itself is looked at
// only after a write to it, after a wait (LineLookAgain) or every few asks;
// otherwise the answer comes from what was read before.
bool LineByteWaiting();
// True when bytes read from the line before wait in the queue; the line itself
// is not looked at.
bool LineByteBuffered();
// Makes the next LineByteWaiting look at the line (Delay calls it after its wait).
void LineLookAgain();
void LineDiscardInput();
bool LineCarrier();
// Carrier as the line shows it now, without reading a byte: a hang-up (peer
// closed, POLLHUP/POLLRDHUP/POLLERR) is noticed even while input waits unread.
bool LineCarrierNow();
void LineSetDtr(bool raised);  // lowering DTR hangs up (LineHangUp)
// Flushes, then DTR down on a tty (errors ignored: a pty has none), shutdown on
// a socket; carrier counts as lost from then on.
void LineHangUp();
void LineRestore();    // flush, the tty's own mode back (child programs, endings)
void LineResumeRaw();  // raw mode again after a child program
void LineDetach();     // restore and forget the line (descriptors stay open)
// The descriptors of the attached line (-1 when none): child programs get them as stdin/stdout.
int LineInputFd();
int LineOutputFd();
// For the child relay (child_relay.cpp). Whether a child program must run on a
// relayed pair: the line is a socket read through the telnet filter.
bool LineRelaysChildren();
// The line's telnet state (options in effect, a sequence split between reads).
struct TelnetFilterRecord;
TelnetFilterRecord& LineTelnetState();
// The bytes read from the caller before that the program has not taken; the
// queue is emptied.
std::string LineTakeQueuedInput();
// The relay saw the caller hang up (end of file, an error): carrier is lost.
void LineNoteCarrierLost();
// Bytes written to the line since attach, and the number of write calls.
unsigned long LineBytesWritten();
unsigned long LineWriteCalls();

// Installs the handlers: SIGHUP, SIGTERM, SIGINT and SIGQUIT mark carrier lost
// (the run ends as on a hang-up, the terminal restored); SIGTSTP gives the
// terminals their own modes back before the program stops, SIGCONT puts raw
// mode back; SIGPIPE and SIGXFSZ are ignored (a write then fails with EPIPE or
// EFBIG and is reported as every failed write is).
void InstallSignalHandlers();
bool SignalReceived();
int LastSignal();              // the signal that ended the run (SIGHUP, SIGTERM, ...), 0 when none
std::string LastSignalName();  // "SIGHUP", "SIGTERM", "SIGINT" or "SIGQUIT" (for the run log)
// The terminal modes the stop and continue handlers switch between: slot 0 is
// the local keyboard, slot 1 the caller's tty. raw nullptr forgets the slot.
void SetStopModes(int slot, int fd, const termios* original, const termios* raw);
void ResetSignalState();  // forget a received signal (tests)

// What an inherited descriptor is (fstat): not open, a socket, a terminal (a
// serial line or a pseudo-terminal), or anything else.
enum class HandleKind : unsigned char { Closed, Socket, Terminal, Other };
HandleKind DescribeHandle(int fd);
// Whether the descriptor is in non-blocking mode (false when it is not open).
bool HandleNonBlocking(int fd);

// Whether stderr is the same file as stdin or stdout, or as the attached
// caller's line (a DOOR32.SYS handle), compared by fstat identity.
bool StderrIsCallerLine();
// Text meant for the sysop while a remote caller is on the line (CP437 without
// pipe codes): one log line on stderr (LogNote, platform/run_log.h), only while
// a line is attached and stderr is not the caller's file. Nothing otherwise.
void SysopLog(std::string_view plain_text_line);
// A line about starting the run (a drop file that cannot be used or was read
// with a guess) as a log line on stderr, whether or not a line is attached,
// unless StderrIsCallerLine.
void StartupNote(std::string_view plain_text_line);

}  // namespace plat
