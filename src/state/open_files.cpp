/*
 * Reads single user records by number from the open USERS.DAT and closes the files held in
 * OpenFiles.
 */
#include "state/open_files.h"

#include "platform/file_io.h"
#include "state/board_records.h"
#include "state/record_io.h"

OpenFilesRecord OpenFiles;

bool ReadUserRecord(int32_t n) {
  if (n < 0 || OpenFiles.UsersDat < 0) return false;
  RenegadeUserBytes bytes{};
  const long got = ReadRecordAt(OpenFiles.UsersDat, n, bytes.size(), bytes.data());
  // Decoding waits for this check, as a short or failed read leaves the local buffer incomplete.
  if (got != static_cast<long>(bytes.size())) return false;
  RenegadeUser = DecodeRenegadeUser(bytes);
  return true;
}

void CloseBoardFiles() {
  plat::CloseFile(OpenFiles.UsersDat);
  plat::CloseFile(OpenFiles.RenegadeDat);
}

void CloseConfigFile() { plat::CloseFile(OpenFiles.BellcastCfg); }

void ResetOpenFiles() {
  CloseBoardFiles();
  CloseConfigFile();
}
