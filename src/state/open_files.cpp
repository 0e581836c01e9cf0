#include "state/open_files.h"

#include <unistd.h>

#include "state/board_records.h"
#include "state/record_io.h"

OpenFilesRecord OpenFiles;

namespace {

void CloseQuietly(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

bool ReadUserRecord(int32_t n) {
  if (n < 0 || OpenFiles.UsersDat < 0) return false;
  RenegadeUserBytes bytes{};
  const long got = ReadRecordAt(OpenFiles.UsersDat, n, bytes.size(), bytes.data());
  if (got != static_cast<long>(bytes.size())) return false;
  RenegadeUser = DecodeRenegadeUser(bytes);
  return true;
}

void CloseBoardFiles() {
  CloseQuietly(OpenFiles.UsersDat);
  CloseQuietly(OpenFiles.RenegadeDat);
}

void CloseConfigFile() { CloseQuietly(OpenFiles.BellcastCfg); }

void ResetOpenFiles() {
  CloseBoardFiles();
  CloseConfigFile();
}
