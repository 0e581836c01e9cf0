#include "platform/telnet.h"

namespace plat {

namespace {
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kDont = 254;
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
          s = TelnetState::Option;
        } else if (b == kSb) {
          s = TelnetState::Sub;
        } else {
          s = TelnetState::Data;  // NOP, GA, AYT and the like
        }
        break;
      case TelnetState::Option:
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
