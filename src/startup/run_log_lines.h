// The run's two lines in the board's log (see platform/run_log.h): what starts,
// for whom and over what connection, and how it ended.
#pragma once

#include <string>

// The start line: mode, node, user number and name, how the caller is connected.
// Written once, when the connection is set up (or at the end, for a run that
// stopped before, with what was known by then).
void LogRunStart();
// The end line with the reason noted for the ending and the exit code (-1: the
// program aborts on an error that is no ending of its own).
void LogRunEnd(int exit_code);
// The two texts without time stamp, for tests.
std::string RunStartText();
std::string RunEndText(int exit_code);
