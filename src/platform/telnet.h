// The telnet input filter for a caller on a socket: bytes in, data bytes out.
// IAC IAC is one 0xFF data byte; IAC WILL/WONT/DO/DONT and their option byte,
// IAC SB ... IAC SE and the other two-byte commands are removed; CR NUL and
// CR LF fold to CR. The record keeps a sequence that is split between reads.
//
// A child program on the line (a transfer program) gets the relay's forms
// instead: from the caller IAC IAC is 0xFF, CR NUL is CR while the caller does
// not send binary, CR LF stays as it is, and every other command is removed;
// toward the caller 0xFF is doubled and a CR is followed by NUL while the
// program does not send binary (a telnet client drops the NUL after a CR).
// BINARY (option 0) is offered only with negotiation on (/O), both ways, and
// accepted there when the caller asks for it.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace plat {

enum class TelnetState : unsigned char { Data, AfterCr, Iac, Option, Sub, SubIac };

struct TelnetFilterRecord {
  TelnetState State = TelnetState::Data;
  unsigned char Verb = 0;  // WILL, WONT, DO or DONT awaiting its option byte
  bool Negotiating = false;
  std::bitset<256> AnsweredDo, AnsweredDont, AnsweredWill;
  bool BinaryOut = false;       // the program sends binary (the caller said DO BINARY)
  bool BinaryIn = false;        // the caller sends binary (it said WILL BINARY)
  bool BinaryOutAsked = false;  // our WILL BINARY waits for its answer
  bool BinaryInAsked = false;   // our DO BINARY waits for its answer
  std::string Replies;          // answers to send, taken by the line
};

void TelnetFilterInput(TelnetFilterRecord& filter, std::string_view in, std::string& out);
// Starts negotiating; the offer (IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD)
// is put into filter.Replies.
void TelnetOfferOptions(TelnetFilterRecord& filter);
// With negotiation on: asks for BINARY both ways (IAC WILL BINARY, IAC DO
// BINARY into filter.Replies) where it is neither in effect nor asked for.
void TelnetOfferBinary(TelnetFilterRecord& filter);
// The relay's input form: data bytes for a child program (see above); answers go
// into filter.Replies as TelnetFilterInput's do.
void TelnetRelayFromCaller(TelnetFilterRecord& filter, std::string_view in, std::string& out);
// The relay's output form: a child program's bytes as the telnet line carries them.
void TelnetRelayToCaller(const TelnetFilterRecord& filter, std::string_view in, std::string& out);

}  // namespace plat
