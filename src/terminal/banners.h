// Screen furniture: the title banner (local), the large banner (to the caller),
// the sysop's status line on row 25 of the local console, and the operations
// that give row 25 back when a mode ends.
#pragma once

// Clears the local console and shows the program's title, support and notice lines.
void ShowTitleBanner();
// Clears the caller's screen and shows the large block-letter banner through the kit.
void ShowLargeBanner();
// Draws the status line (name, speed, node, environment) on local row 25; the
// local window becomes rows 1-24.
void DrawStatusLine();
// Window back to the whole screen, row 25 cleared in the current background,
// cursor back where it was, local text colour 7.
void RestoreScreen();
// ClearStatusRow (row 25 given back on background 0) is the door kit's, since
// the kit's shutdown calls it: terminal/doorkit/doorkit.h.
