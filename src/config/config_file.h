// Bellcast.CFG in the current folder: one 4726-byte NewsConfig record. Loaded
// once at start-up (after RENEGADE.DAT is read and USERS.DAT opened), created
// with its defaults when missing or short, kept open for the run
// (OpenFiles.BellcastCfg) and written back only by SETUP and the macro screen.
#pragma once

#include <string_view>

#include "state/news_config.h"

inline constexpr const char* kConfigFileName = "Bellcast.CFG";

// The commands a new Bellcast.CFG gets: lrzsz's sz, sb and sx for the three
// transfers (the protocol path is put before them), and Debian's editor
// alternative for the full-screen editor (the editor the sysop chose with
// update-alternatives; nano or vim-tiny on a standard system).
inline constexpr std::string_view kDefaultZmodemCommand = "sz -b %F";
inline constexpr std::string_view kDefaultYmodemCommand = "sb -b %F";
inline constexpr std::string_view kDefaultXmodemCommand = "sx -b %F";
inline constexpr std::string_view kDefaultEditorCommand = "/usr/bin/editor %F";
// The default record: fixed texts, and the sysop's names (RenegadeUser, which
// holds user record 1 by then) and the board's protocol path and name
// (RenegadeConfig).
NewsConfigRecord DefaultNewsConfig();
// Reads Bellcast.CFG into NewsConfig, or (file missing, empty or shorter than a
// record) reads USERS.DAT record 1, shows the notice and creates the file with
// the defaults. Then strips scheme codes from NewsConfig.BoardName and copies
// NewsConfig.GiveUpTimeslices into DoorState.GiveUpSlices. I/O errors end the run
// through FatalIoError.
void LoadConfiguration();
// True when Bellcast.CFG is read-only (its mode grants no write, as 0444, or
// the run may not write it): it is read, and never replaced or written.
bool ConfigurationReadOnly();
// Writes NewsConfig over record 0 of Bellcast.CFG, keeping what follows it: a new
// file takes the old one's place, so the file is never left half-written. False
// with errno set when it fails (the file is then as it was); false with EACCES,
// writing nothing, when the file is read-only.
bool TrySaveConfiguration();
// As TrySaveConfiguration, but a failure ends the run through FatalIoError (SETUP,
// which checks ConfigurationReadOnly first).
void SaveConfiguration();
