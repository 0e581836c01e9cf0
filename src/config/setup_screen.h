// SETUP: the sysop's configuration screen for NewsConfig, on the local console.
// Two pages of settings; an entry is picked by one key at the selection prompt
// and edited in place (EditField), toggled, or chosen from a small menu. Q saves
// the whole record over Bellcast.CFG and ends the run.
#pragma once

// The SETUP mode; never returns (Q saves and ends the run with exit code 0; the
// run also ends, without saving, when no more keys can come).
[[noreturn]] void RunSetup();
