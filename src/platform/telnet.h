// The telnet input filter for a caller on a socket: bytes in, data bytes out.
// IAC IAC is one 0xFF data byte; IAC WILL/WONT/DO/DONT and their option byte,
// IAC SB ... IAC SE and the other two-byte commands are removed; CR NUL and
// CR LF fold to CR. The record keeps a sequence that is split between reads.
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
  std::string Replies;  // answers to send, taken by the line
};

void TelnetFilterInput(TelnetFilterRecord& filter, std::string_view in, std::string& out);
// Starts negotiating; the offer (IAC WILL ECHO, IAC WILL SUPPRESS-GO-AHEAD)
// is put into filter.Replies.
void TelnetOfferOptions(TelnetFilterRecord& filter);

}  // namespace plat
