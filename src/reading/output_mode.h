// OUTPUT: writes the items a given user would be shown, header and text without
// colour codes, to a text file for the sysop to publish or archive.
#pragma once

// Runs the export for the file named by ModeArgument and the user of /#:, and
// ends the run (CloseAndExit, or exit code 0 after a refusal). ModeArgument is
// not empty: the start-up shows the help screen for a bare OUTPUT.
void OutputMode();
