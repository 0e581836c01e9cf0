// SETUP's small menus and the colour chart.
#pragma once

// The full-screen editor's drop file: 0 none, 1 DOOR.SYS, 2 DORINFO1.DEF; Q keeps it.
void DropFileMenu();
// Where memory goes while a child program runs: 1 EMS/XMS, 2 disk; Q keeps it.
void SwapMethodMenu();
// The pipe colour chart: each of the codes 1 to 15 in its own colour.
void ShowPipeColorReference();
