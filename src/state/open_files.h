// The board files and the configuration file the run keeps open: RENEGADE.DAT
// and USERS.DAT from start-up until the mode begins, Bellcast.CFG for the whole
// run. A descriptor of -1 means the file is not open.
#pragma once

#include <cstdint>

struct OpenFilesRecord {
  int RenegadeDat = -1;
  int UsersDat = -1;
  int BellcastCfg = -1;
  bool UserRecordPass = false;  // a reading pass keeps the caller's record once read
  int32_t HeldUserRecord = -1;  // the record RenegadeUser holds for the pass, or -1
};

extern OpenFilesRecord OpenFiles;

// Reads record n of the open USERS.DAT into RenegadeUser; false (RenegadeUser
// unchanged) when n is negative, the file is not open or the record lies
// beyond the end of the file.
bool ReadUserRecord(int32_t n);
// The record placeholders are filled from: ReadUserRecord outside a reading
// pass; within one (BeginUserRecordPass to EndUserRecordPass) it is read once,
// at the first line that needs it, and again only after another record was
// read or ForgetHeldUserRecord (a child program ran, which may change the file).
void ReadHeldUserRecord(int32_t n);
void BeginUserRecordPass();
void ForgetHeldUserRecord();
void EndUserRecordPass();
// Closes USERS.DAT and RENEGADE.DAT, ignoring errors; safe when they are not open.
void CloseBoardFiles();
// Closes Bellcast.CFG, ignoring errors; safe when it is not open.
void CloseConfigFile();
// Closes every file above and puts OpenFiles back to its start value.
void ResetOpenFiles();
