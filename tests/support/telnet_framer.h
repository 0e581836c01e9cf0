// The framing a real telnet client does, for tests that put a peer (lrzsz's rz)
// behind one: from the server IAC IAC is 0xFF, CR NUL is CR unless the server
// sends binary, other commands are taken out (WILL/DO answered once each:
// BINARY accepted when asked to, everything else refused); toward the server
// 0xFF is doubled and CR goes as CR NUL unless the client sends binary. Written
// from the telnet documents (RFC 854, 856), not from the program's own code.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

namespace e2e {

class TelnetFramer {
 public:
  explicit TelnetFramer(bool accept_binary) : accept_binary_(accept_binary) {}

  // Bytes from the server: the data for the peer into data, answers into replies.
  void FromServer(std::string_view in, std::string& data, std::string& replies) {
    for (const char ch : in) {
      const auto b = static_cast<unsigned char>(ch);
      switch (state_) {
        case State::AfterCr:
          state_ = State::Data;
          if (b == 0) break;
          [[fallthrough]];
        case State::Data:
          if (b == kIac) {
            state_ = State::Iac;
          } else {
            data.push_back(ch);
            if (b == '\r' && !binary_in_) state_ = State::AfterCr;
          }
          break;
        case State::Iac:
          if (b == kIac) {
            data.push_back(ch);
            state_ = State::Data;
          } else if (b >= kWill && b <= kDont) {
            verb_ = b;
            state_ = State::Option;
          } else {
            state_ = b == kSb ? State::Sub : State::Data;
          }
          break;
        case State::Option:
          Answer(verb_, b, replies);
          state_ = State::Data;
          break;
        case State::Sub:
          if (b == kIac) state_ = State::SubIac;
          break;
        case State::SubIac:
          state_ = b == kSe ? State::Data : State::Sub;
          break;
      }
    }
  }

  // Data from the peer as the client sends it to the server.
  void ToServer(std::string_view data, std::string& out) const {
    for (const char ch : data) {
      out.push_back(ch);
      if (static_cast<unsigned char>(ch) == kIac) out.push_back(ch);
      if (ch == '\r' && !binary_out_) out.push_back('\0');
    }
  }

  bool BinaryIn() const { return binary_in_; }
  bool BinaryOut() const { return binary_out_; }

 private:
  static constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                                 kSb = 250, kSe = 240, kBinary = 0;
  enum class State { Data, AfterCr, Iac, Option, Sub, SubIac };

  static void Send(std::string& replies, unsigned char verb, unsigned char option) {
    replies.push_back(static_cast<char>(kIac));
    replies.push_back(static_cast<char>(verb));
    replies.push_back(static_cast<char>(option));
  }

  void Answer(unsigned char verb, unsigned char option, std::string& replies) {
    if (option == kBinary && accept_binary_) {
      // The receiver of data switches when it sends DO, the sender when it
      // sends WILL (RFC 856); an answer that changes nothing is not sent.
      if (verb == kWill && !binary_in_) {
        binary_in_ = true;
        Send(replies, kDo, kBinary);
      } else if (verb == kWont && binary_in_) {
        binary_in_ = false;
        Send(replies, kDont, kBinary);
      } else if (verb == kDo && !binary_out_) {
        binary_out_ = true;
        Send(replies, kWill, kBinary);
      } else if (verb == kDont && binary_out_) {
        binary_out_ = false;
        Send(replies, kWont, kBinary);
      }
      return;
    }
    if (verb == kWill && !refused_will_[option]) {
      refused_will_[option] = true;
      Send(replies, kDont, option);
    } else if (verb == kDo && !refused_do_[option]) {
      refused_do_[option] = true;
      Send(replies, kWont, option);
    }
  }

  bool accept_binary_;
  State state_ = State::Data;
  unsigned char verb_ = 0;
  bool binary_in_ = false;
  bool binary_out_ = false;
  std::bitset<256> refused_will_, refused_do_;
};

}  // namespace e2e
