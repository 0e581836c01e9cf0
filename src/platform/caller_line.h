// The caller's line: stdin/stdout in a door run with a remote caller. A tty is
// put in raw 8-bit mode and restored on every way out; a socket gets the telnet
// filter (IAC sequences removed from input, CR NUL / CR LF folded to CR, 0xFF
// never sent). Output is buffered and goes out in large writes; it is flushed
// before every wait, delay, child program and ending. Carrier is lost on end of
// file, a read or write error, POLLHUP, SIGHUP or SIGTERM.
#pragma once

#include <string_view>

namespace plat {

enum class LineKind : unsigned char { None, Tty, Socket, Stream };

// Take over in_fd/out_fd as the caller's line (raw mode on a tty).
void LineAttach(int in_fd, int out_fd);
LineKind LineGetKind();
bool LineAttached();
void LineWrite(std::string_view bytes);   // buffered
void LineFlush();
// Waits up to timeout_ms (-1 = forever) for a byte. Returns the byte 0..255,
// -1 on timeout, -2 when carrier is lost.
int LineReadByte(int timeout_ms);
bool LineByteWaiting();
void LineDiscardInput();
bool LineCarrier();
void LineSetDtr(bool raised);              // lowering DTR hangs up a tty
void LineHangUp();                        // DTR down on a tty, shutdown on a socket
void LineRestore();                       // the tty's own mode back (child programs, endings)
void LineResumeRaw();                     // raw mode again after a child program
void LineDetach();
// Bytes written through LineWrite since attach, and the number of write calls.
unsigned long LineBytesWritten();
unsigned long LineWriteCalls();

// Installs SIGHUP/SIGTERM handlers that mark carrier lost, and ignores SIGPIPE.
void InstallSignalHandlers();
bool SignalReceived();

}  // namespace plat
