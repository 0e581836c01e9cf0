// The syntax screen and the per-mode help screens of the local console. None
// clears the screen: the start-up sequence clears it and shows the title banner.
#pragma once

#include <string>

void ShowSyntaxScreen();  // the modes and the HELP hint
void ShowReadHelp();
void ShowViewHelp();
void ShowEditHelp();    // starts with its own empty line
void ShowOutputHelp();  // starts with its own empty line
void ShowPostHelp();
void ShowAddHelp();
void ShowPackHelp();
void ShowSetupHelp();
void ShowHelpNotFound();  // HELP with a topic that has no screen

// The syntax screen as plain CP437 text: codes removed, rules as '─', trailing
// blanks dropped, a '\n' for every line end (for `bellcast --help`).
std::string SyntaxScreenText();
