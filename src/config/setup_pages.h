// The two pages of the SETUP screen: page 1 the protocols, the closing strings,
// the clear-screen flag and the autopost defaults; page 2 the full-screen
// editor, the board and the other options. Each is written from the top of the
// window down to its "Q. Quit to DOS" line.
#pragma once

#include <string>

void ShowSetupPage(int page);
// "|08" and count rule glyphs (─).
std::string SetupRule(int count);
