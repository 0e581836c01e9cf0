#include "startup/board_files.h"

#include <cerrno>

#include "config/config_file.h"
#include "newsdb/news_database.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/run_log.h"
#include "session/news_notices.h"
#include "session/pack_mode.h"
#include "startup/mode_table.h"
#include "state/board_records.h"
#include "state/record_io.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

namespace {

// A board file that is no regular file (a FIFO, a device) counts as missing.
int OpenForReading(const std::string& path) { return plat::OpenRegularForReading(path); }

// RENEGADE.DAT in the current folder, else in the folder RENEGADE (or BBS) names.
int OpenRenegadeDat() {
  int fd = OpenForReading(plat::ResolvePath("RENEGADE.DAT"));
  if (fd >= 0) return fd;
  std::string folder = plat::GetEnv("RENEGADE");
  if (folder.empty()) folder = plat::GetEnv("BBS");
  // An empty value becomes a lone separator: the root folder.
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return OpenForReading(plat::ResolvePath(folder + "RENEGADE.DAT"));
}

// Where OpenRenegadeDat looked, for the log.
std::string RenegadeDatFolders() {
  std::string folders = plat::CurrentFolder();
  for (const char* name : {"RENEGADE", "BBS"}) {
    const std::string value = plat::GetEnv(name);
    if (!value.empty()) return folders + ", " + name + "=" + value;
  }
  return folders + " (RENEGADE and BBS unset)";
}

[[noreturn]] void RenegadeDatNotFound() {
  plat::NoteEndingReason("board file missing: RENEGADE.DAT not found in " + RenegadeDatFolders());
  ShowLocal(" |08 > |15 Renegade.dat |07not found in current directory.  Bellcast allows you", 1);
  ShowLocal("|07     to use environment variables such as: ", 2);
  ShowLocal("|07        SET RENEGADE=C:\\RG\\", 1);
  ShowLocal("|07        SET BBS=C:\\RG\\", 2);
  ShowLocal("|08  >  |07Make sure not to include the filename ...", 1);
  CloseBoardFiles();
  EndProgram(0);
}

// Reads record `index` of a board file into bytes; false when the file cannot be
// opened or is too short (errno then tells why: ENOENT for a missing file).
template <std::size_t N>
bool ReadBoardRecord(const std::string& name, long index, std::array<uint8_t, N>& bytes) {
  const int fd = OpenForReading(BoardDataFile(name));
  if (fd < 0) return false;
  const long got = ReadRecordAt(fd, index, N, bytes.data());
  const int saved = errno;
  int open_fd = fd;
  plat::CloseFile(open_fd);
  if (got == static_cast<long>(N)) return true;
  errno = got < 0 ? saved : EIO;
  return false;
}

// SCHEME.DAT and STRING.DAT must hold their record 0: the run cannot go on without.
template <std::size_t N>
void ReadRequiredRecord(const std::string& name, std::array<uint8_t, N>& bytes) {
  if (!ReadBoardRecord(name, 0, bytes)) FatalIoError(errno, name);
}

}  // namespace

std::string BoardDataFile(const std::string& name) {
  return plat::ResolvePath(RenegadeConfig.DataPath + name);
}

void OpenBoardFiles() {
  // Step 1, sharing: files opened here never lock, so other nodes may open them too.
  StartFolder = plat::CurrentFolder();
  DoorState.InactivitySeconds = 300;

  CloseBoardFiles();
  OpenFiles.RenegadeDat = OpenRenegadeDat();
  if (OpenFiles.RenegadeDat < 0) RenegadeDatNotFound();
  RenegadeConfigBytes config{};
  if (ReadRecordAt(OpenFiles.RenegadeDat, 0, config.size(), config.data()) !=
      static_cast<long>(config.size()))
    RenegadeDatNotFound();
  RenegadeConfig = DecodeRenegadeConfig(config);

  OpenFiles.UsersDat = OpenForReading(BoardDataFile("USERS.DAT"));
  if (OpenFiles.UsersDat < 0) {
    ShowLocal("Could not open USERS.DAT.", 1);
    plat::NoteEndingReason("board file missing: USERS.DAT not found in " +
                           plat::AbsolutePath(RenegadeConfig.DataPath));
    CloseBoardFiles();
    EndProgram(0);
  }

  // The caller is not known yet: the scheme of record 0 (LoadCallerScheme follows).
  SchemeRecordBytes scheme{};
  ReadRequiredRecord("SCHEME.DAT", scheme);
  SchemeRecord = DecodeSchemeRecord(scheme);
  StringRecordBytes strings{};
  ReadRequiredRecord("STRING.DAT", strings);
  StringRecord = DecodeStringRecord(strings);

  LoadConfiguration();

  const std::string header = SwitchValue("H");
  HeaderFileName = header.empty() ? "HEADER.ASC" : header + ".ASC";
  SettleNewsFileNames();

  // The quick pack ends the run itself (CloseAndExit) when there is no index.
  if (ModeRowFor(ModeWord).QuickPackAllowed && SwitchPresent("Z")) QuickPack();
  if (!OpensNewsFiles(ModeWord)) return;
  OpenNewsDatabaseForMode();
}

void LoadCallerScheme() {
  // ColorScheme counts from 1; 0 means the board's first scheme.
  const long wanted = RenegadeUser.ColorScheme == 0 ? 0 : RenegadeUser.ColorScheme - 1;
  SchemeRecordBytes scheme{};
  if (ReadBoardRecord("SCHEME.DAT", wanted, scheme) ||
      (wanted != 0 && ReadBoardRecord("SCHEME.DAT", 0, scheme)))
    SchemeRecord = DecodeSchemeRecord(scheme);
}
