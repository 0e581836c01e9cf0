// The board's files at start-up: RENEGADE.DAT (found in the current folder, else
// through RENEGADE or BBS), USERS.DAT, SCHEME.DAT and STRING.DAT in its data
// folder, then Bellcast.CFG and the news database. ReadUserRecord,
// CloseBoardFiles and CloseConfigFile come with state/open_files.h.
#pragma once

#include <cstdint>
#include <string>

#include "state/open_files.h"

// The start-up step: finds and reads the board files, loads the configuration,
// settles the header and news file names, runs the /Z quick pack and opens the
// news files (not for PACK). Its failures end the run (exit code 0 with their
// messages, or FatalIoError for SCHEME.DAT and STRING.DAT).
void OpenBoardFiles();
// Once the caller's record is known: SCHEME.DAT record ColorScheme - 1 becomes
// SchemeRecord (record 0 when ColorScheme is 0 or beyond the file); the record
// read at start-up stays when the file cannot be read.
void LoadCallerScheme();
// The path of a file in the board's data folder (DataPath and name joined as
// they stand, then resolved on this file system).
std::string BoardDataFile(const std::string& name);
