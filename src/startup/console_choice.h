// Who owns the terminal on stdin/stdout. In a local run the local console is
// drawn there; in a door run it is held in memory until DOOR.SYS tells whether
// the connection is local (drawn) or a remote caller owns the terminal (memory
// only). A run that ends while the console is held draws it, so a sysop trying
// the program at a terminal sees why it stopped.
#pragma once

void HoldLocalConsole();
// Draws the local console on the terminal (raw keyboard), unless
// ConsoleMayBeDrawn is 0.
void DrawLocalConsole();
void KeepLocalConsoleInMemory();
// At the end of the run: a held console is drawn.
void ReleaseHeldConsole();
