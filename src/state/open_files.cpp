/*
 * Reads user records into the shared RenegadeUser and notes in OpenFiles which one it holds, so
 * that a reading pass can skip repeated reads; it also closes the run's open files.
 */
#include "state/open_files.h"

#include "platform/file_io.h"
#include "state/board_records.h"
#include "state/record_io.h"

OpenFilesRecord OpenFiles;

bool ReadUserRecord(int32_t n) {
  // Cleared before any return: a direct call may replace the record a pass was holding, and after
  // a failed read the next held read must try the file again.
  OpenFiles.HeldUserRecord = -1;
  if (n < 0 || OpenFiles.UsersDat < 0) return false;
  RenegadeUserBytes bytes{};
  const long got = ReadRecordAt(OpenFiles.UsersDat, n, bytes.size(), bytes.data());
  if (got != static_cast<long>(bytes.size())) return false;
  RenegadeUser = DecodeRenegadeUser(bytes);
  return true;
}

void ReadHeldUserRecord(int32_t n) {
  // Without the sign test, n = -1 would match the marker for no held record.
  if (n >= 0 && n == OpenFiles.HeldUserRecord) return;
  if (ReadUserRecord(n) && OpenFiles.UserRecordPass) OpenFiles.HeldUserRecord = n;
}

void BeginUserRecordPass() {
  OpenFiles.UserRecordPass = true;
  OpenFiles.HeldUserRecord = -1;
}

void ForgetHeldUserRecord() { OpenFiles.HeldUserRecord = -1; }

void EndUserRecordPass() {
  OpenFiles.UserRecordPass = false;
  OpenFiles.HeldUserRecord = -1;
}

void CloseBoardFiles() {
  ForgetHeldUserRecord();
  plat::CloseFile(OpenFiles.UsersDat);
  plat::CloseFile(OpenFiles.RenegadeDat);
}

void CloseConfigFile() { plat::CloseFile(OpenFiles.BellcastCfg); }

void ResetOpenFiles() {
  CloseBoardFiles();
  CloseConfigFile();
}
