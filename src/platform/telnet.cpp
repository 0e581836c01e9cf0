#include "platform/telnet.h"

namespace plat {

namespace {
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253,
                        kDont = 254;
constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;

bool Offered(unsigned char option) { return option == kEcho || option == kSuppressGoAhead; }

void Reply(TelnetFilterRecord& f, unsigned char verb, unsigned char option) {
  f.Replies.push_back(static_cast<char>(kIac));
  f.Replies.push_back(static_cast<char>(verb));
  f.Replies.push_back(static_cast<char>(option));
}

// BINARY, each way on its own: the answer to our own request settles it without
// a reply; a request of the caller's is agreed to, once, while the mode is not
// already in that state (so no two ends ever answer each other for ever).
void AnswerBinary(TelnetFilterRecord& f, unsigned char verb) {
  switch (verb) {
    case kDo:
      if (!f.BinaryOutAsked && !f.BinaryOut) Reply(f, kWill, kBinary);
      f.BinaryOut = true;
      f.BinaryOutAsked = false;
      break;
    case kDont:
      if (!f.BinaryOutAsked && f.BinaryOut) Reply(f, kWont, kBinary);
      f.BinaryOut = false;
      f.BinaryOutAsked = false;
      break;
    case kWill:
      if (!f.BinaryInAsked && !f.BinaryIn) Reply(f, kDo, kBinary);
      f.BinaryIn = true;
      f.BinaryInAsked = false;
      break;
    default:  // WONT
      if (!f.BinaryInAsked && f.BinaryIn) Reply(f, kDont, kBinary);
      f.BinaryIn = false;
      f.BinaryInAsked = false;
      break;
  }
}

// One answer per option and request: DO of an option not offered is refused
// (WONT); DONT of an offered one is agreed to (WONT); WILL is accepted for
// suppress-go-ahead (DO) and refused (DONT) for everything else. BINARY has
// its own rules (AnswerBinary).
void Answer(TelnetFilterRecord& f, unsigned char verb, unsigned char option) {
  if (!f.Negotiating) return;
  if (option == kBinary) return AnswerBinary(f, verb);
  if (verb == kDo && !Offered(option) && !f.AnsweredDo[option]) {
    f.AnsweredDo[option] = true;
    Reply(f, kWont, option);
  } else if (verb == kDont && Offered(option) && !f.AnsweredDont[option]) {
    f.AnsweredDont[option] = true;
    Reply(f, kWont, option);
  } else if (verb == kWill && !f.AnsweredWill[option]) {
    f.AnsweredWill[option] = true;
    Reply(f, option == kSuppressGoAhead ? kDo : kDont, option);
  }
}
}  // namespace

void TelnetOfferOptions(TelnetFilterRecord& filter) {
  if (filter.Negotiating) return;
  filter.Negotiating = true;
  Reply(filter, kWill, kEcho);
  Reply(filter, kWill, kSuppressGoAhead);
}

void TelnetOfferBinary(TelnetFilterRecord& filter) {
  if (!filter.Negotiating) return;
  if (!filter.BinaryOut && !filter.BinaryOutAsked) {
    filter.BinaryOutAsked = true;
    Reply(filter, kWill, kBinary);
  }
  if (!filter.BinaryIn && !filter.BinaryInAsked) {
    filter.BinaryInAsked = true;
    Reply(filter, kDo, kBinary);
  }
}

namespace {

// The input filter. For the program (relay false) CR NUL and CR LF are CR; for
// a child's relay CR NUL is CR while the caller does not send binary, and CR LF
// stays.
void FilterInput(TelnetFilterRecord& filter, std::string_view in, std::string& out, bool relay) {
  TelnetState& s = filter.State;
  for (char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    switch (s) {
      case TelnetState::AfterCr:
        s = TelnetState::Data;
        if (b == 0 || (b == '\n' && !relay)) break;  // CR NUL, CR LF: the CR alone
        [[fallthrough]];
      case TelnetState::Data:
        if (b == kIac) {
          s = TelnetState::Iac;
        } else {
          out.push_back(ch);
          if (b == '\r' && !(relay && filter.BinaryIn)) s = TelnetState::AfterCr;
        }
        break;
      case TelnetState::Iac:
        if (b == kIac) {
          out.push_back(ch);
          s = TelnetState::Data;
        } else if (b >= kWill && b <= kDont) {
          filter.Verb = b;
          s = TelnetState::Option;
        } else if (b == kSb) {
          s = TelnetState::Sub;
        } else {
          s = TelnetState::Data;  // NOP, GA, AYT and the like
        }
        break;
      case TelnetState::Option:
        Answer(filter, filter.Verb, b);
        s = TelnetState::Data;
        break;
      case TelnetState::Sub:
        if (b == kIac) s = TelnetState::SubIac;
        break;
      case TelnetState::SubIac:
        s = (b == kSe) ? TelnetState::Data : TelnetState::Sub;
        break;
    }
  }
}

}  // namespace

void TelnetFilterInput(TelnetFilterRecord& filter, std::string_view in, std::string& out) {
  FilterInput(filter, in, out, false);
}

void TelnetRelayFromCaller(TelnetFilterRecord& filter, std::string_view in, std::string& out) {
  FilterInput(filter, in, out, true);
}

void TelnetRelayToCaller(const TelnetFilterRecord& filter, std::string_view in, std::string& out) {
  out.reserve(out.size() + in.size() + in.size() / 64 + 8);
  for (char ch : in) {
    out.push_back(ch);
    if (ch == '\xFF') {
      out.push_back(ch);
    } else if (ch == '\r' && !filter.BinaryOut) {
      out.push_back('\0');
    }
  }
}

}  // namespace plat
