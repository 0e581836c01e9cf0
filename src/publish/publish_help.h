// The PUBLISH help screen (HELP PUBLISH, or PUBLISH without a folder) and the
// lines `bellcast --help` adds about PUBLISH after the syntax screen, which
// stays as the other modes know it.
#pragma once

#include <string>

void ShowPublishHelp();
// The PUBLISH lines of --help as plain CP437 text, one '\n' per line end.
std::string PublishHelpText();
