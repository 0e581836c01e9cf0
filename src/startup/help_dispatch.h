// HELP and its topics, and ADD without a file name: a help screen on the local
// console, and the run ends.
#pragma once

// Shows the help screen the command line asks for and ends the run (exit code
// 0); returns when the command line asks for no help.
void DispatchHelp();
