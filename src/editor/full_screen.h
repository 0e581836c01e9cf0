// The hand-off to an external full-screen editor (the line editor's command U):
// the message is written to the work file MSGTMP., a drop file is written when
// one is configured, the editor's command (its template expanded, split at
// blanks, no shell) runs on the caller's line, and the work file, read back,
// replaces the message.
//
// Every run has a folder of its own for the hand-off, BCEDIT.<process id> in
// the board's folder (mode 0700): the work file and the drop file are made
// there, the editor runs with it as its current folder, and it is removed with
// them on every way out. %F is the work file's absolute path. Two nodes handing
// over at the same moment never share a work file or a drop file, and no node
// waits for another's editing session.
//
// The work file keeps its documented name, dot included ("MSGTMP."): Linux
// keeps trailing dots, so the name in the editor's command line and the file
// the program reads back are one file.
#pragma once

#include <string>
#include <string_view>

#include "reading/own_files.h"

inline constexpr std::string_view kWorkFileName = "MSGTMP.";

// This run's hand-off folder: the absolute path of BCEDIT.<process id> in the
// start folder (the current one when none is known), with a trailing '/'.
std::string EditorRunFolder();

// Command U: asks, hands the message over, takes it back; returns to typing.
void FullScreenEditor();
