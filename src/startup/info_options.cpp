/*
 * Answers two command-line options by writing their text straight to standard output, and tells
 * its caller through the returned bool whether the run is already over.
 */
#include "startup/info_options.h"

#include "help/help_screens.h"
#include "platform/console_state.h"
#include "platform/cp437.h"
#include "platform/outside_files.h"
#include "publish/publish_help.h"

#ifndef BELLCAST_VERSION
// A build that defines this itself must give a quoted string literal, since VersionText joins it
// to its neighbours at compile time.
#define BELLCAST_VERSION "1.21"
#endif

namespace {
constexpr int kStdout = 1;
}  // namespace

std::string VersionText() {
  return "bellcast (Bellcast for Linux) " BELLCAST_VERSION
         "\n"
         "A system-news door for bulletin board systems.\n";
}

bool ShowInfoOption(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  if (arguments[0] == "--version") {
    plat::WriteAll(kStdout, VersionText());
    return true;
  }
  if (arguments[0] == "--help") {
    // The syntax screen as the other modes show it, then the lines about PUBLISH.
    plat::WriteAll(kStdout,
                   cp437::ToPlain(SyntaxScreenText() + PublishHelpText(), plat::LocaleIsUtf8()));
    return true;
  }
  return false;
}
