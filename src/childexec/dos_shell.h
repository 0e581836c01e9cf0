// The sysop's shell: from the line editor (command J) and the item editor (key
// J) the sysop at the local console leaves for the command interpreter and comes
// back by ending it. A remote caller gets a refusal instead. The caller's time
// left stands still meanwhile, and the program is back in the folder it was in.
#pragma once

#include <string>

// Runs the interpreter named by COMSPEC, else SHELL, without arguments (no other
// shell is involved in starting it); returns with the local window at rows 1-24,
// cleared, and the status line drawn. The caller redraws its own screen. A
// folder that cannot be entered again afterwards ends the run (FatalIoError).
void RunDosShell();
// The interpreter RunDosShell starts: COMSPEC, else SHELL; empty when neither is set.
std::string ShellProgram();
