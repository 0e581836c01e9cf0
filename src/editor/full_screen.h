// The hand-off to an external full-screen editor (the line editor's command U):
// the message is written to the work file MSGTMP. in the current folder, a drop
// file is written to the editor's folder when one is configured, the editor's
// command (its template expanded, split at blanks, no shell) runs on the
// caller's line, and the work file, read back, replaces the message.
//
// The work file keeps the name the editor is given for "%F", dot included
// ("MSGTMP."), so that the name in the editor's command line and the file the
// program reads back are one file on a file system that keeps trailing dots.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kWorkFileName = "MSGTMP.";

// The editor's folder: the command text up to and including its last backslash
// (parameters included), or without one up to the last slash of the program
// part; empty when there is neither.
std::string EditorFolder(std::string_view editor_command);
// Command U: asks, hands the message over, takes it back; returns to typing.
void FullScreenEditor();
