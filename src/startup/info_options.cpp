#include "startup/info_options.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "help/help_screens.h"
#include "platform/console_state.h"
#include "platform/cp437.h"

#ifndef BELLCAST_VERSION
#define BELLCAST_VERSION "1.21"
#endif

namespace {

void WriteStdout(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string VersionText() {
  return "bellcast (Bellcast for Linux) " BELLCAST_VERSION
         "\n"
         "A system-news door for bulletin board systems.\n";
}

bool ShowInfoOption(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  if (arguments[0] == "--version") {
    WriteStdout(VersionText());
    return true;
  }
  if (arguments[0] == "--help") {
    WriteStdout(cp437::ToPlain(SyntaxScreenText(), plat::LocaleIsUtf8()));
    return true;
  }
  return false;
}
