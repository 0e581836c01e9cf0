#include "platform/telnet.h"

namespace plat {

namespace {
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253,
                        kDont = 254;
constexpr unsigned char kEcho = 1, kSuppressGoAhead = 3;

bool Offered(unsigned char option) { return option == kEcho || option == kSuppressGoAhead; }

void Reply(TelnetFilterRecord& f, unsigned char verb, unsigned char option) {
  f.Replies.push_back(static_cast<char>(kIac));
  f.Replies.push_back(static_cast<char>(verb));
  f.Replies.push_back(static_cast<char>(option));
}

// One answer per option and request: DO of an option not offered is refused
// (WONT); DONT of an offered one is agreed to (WONT); WILL is accepted for
// suppress-go-ahead (DO) and refused (DONT) for everything else.
void Answer(TelnetFilterRecord& f, unsigned char verb, unsigned char option) {
  if (!f.Negotiating) return;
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

void TelnetFilterInput(TelnetFilterRecord& filter, std::string_view in, std::string& out) {
  TelnetState& s = filter.State;
  for (char ch : in) {
    const auto b = static_cast<unsigned char>(ch);
    switch (s) {
      case TelnetState::AfterCr:
        s = TelnetState::Data;
        if (b == 0 || b == '\n') break;  // CR NUL, CR LF: the CR alone
        [[fallthrough]];
      case TelnetState::Data:
        if (b == kIac) {
          s = TelnetState::Iac;
        } else {
          out.push_back(ch);
          if (b == '\r') s = TelnetState::AfterCr;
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

}  // namespace plat
