// The two options a Linux command line expects of every program: --version and
// --help. They need no board files and change nothing else on the command line.
#pragma once

#include <string>
#include <vector>

// The text `bellcast --version` prints.
std::string VersionText();
// When the first argument is --version or --help: prints the version, or the
// syntax screen as plain text (UTF-8 or ASCII after the locale), on stdout and
// returns true (the run is over, exit code 0). Otherwise false.
bool ShowInfoOption(const std::vector<std::string>& arguments);
