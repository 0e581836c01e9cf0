#include "config/config_file.h"

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "state/open_files.h"
#include "state/record_io.h"
#include "terminal/doorkit/door_state.h"
#include "terminal/pipe_output.h"

namespace {

int OpenConfigForUpdate() { return plat::OpenForUpdate(plat::ResolvePath(kConfigFileName)); }

// Closes fd and ends the run with the error number at hand.
[[noreturn]] void FailOn(int fd) {
  const int error_number = errno;
  plat::CloseFile(fd);
  FatalIoError(error_number, kConfigFileName);
}

// Reads record 0 of the open file into NewsConfig; false on a short file. A
// read error ends the run rather than replacing the file with the defaults.
bool ReadConfigRecord(int fd) {
  NewsConfigBytes bytes{};
  const long got = ReadRecordAt(fd, 0, bytes.size(), bytes.data());
  if (got < 0) FailOn(fd);
  if (got != static_cast<long>(bytes.size())) return false;
  NewsConfig = DecodeNewsConfig(bytes);
  return true;
}

// Creates the file anew with the default record and leaves it open.
void CreateDefaultConfig() {
  if (!ReadUserRecord(1)) FatalIoError(OpenFiles.UsersDat < 0 ? EBADF : EIO, "USERS.DAT");
  ShowLocal("|08> |15" + ProperCase("BELLCAST") + ".cfg |07not found or bad; Creating new file...",
            1);
  plat::Delay(1500);
  // An existing file of another case (bellcast.cfg) is replaced under its own name.
  const std::string path = plat::ResolvePath(kConfigFileName);
  int fd = plat::CreateForUpdate(path);
  if (fd < 0) FatalIoError(errno, kConfigFileName);
  plat::Delay(150);
  NewsConfig = DefaultNewsConfig();
  const NewsConfigBytes bytes = EncodeNewsConfig(NewsConfig);
  if (!WriteRecordAt(fd, 0, bytes.size(), bytes.data())) FailOn(fd);
  if (!plat::CloseChecked(fd)) FatalIoError(errno, kConfigFileName);
  fd = OpenConfigForUpdate();
  if (fd < 0) FatalIoError(errno, kConfigFileName);
  OpenFiles.BellcastCfg = fd;
}

}  // namespace

NewsConfigRecord DefaultNewsConfig() {
  NewsConfigRecord c;
  c.ProtocolPath = RenegadeConfig.ProtocolPath;
  // lrzsz's senders, binary: they talk on stdin/stdout, which is the caller's
  // line (or the telnet relay), so they need no port or speed.
  c.ZmodemCommand = std::string(kDefaultZmodemCommand);
  c.YmodemCommand = std::string(kDefaultYmodemCommand);
  c.XmodemCommand = std::string(kDefaultXmodemCommand);
  c.Reserved = 1;
  c.ClearScreen = true;
  c.SwapMethod = 1;
  c.DefaultTitle = "Auto-posted through Bellcast v1.21 Beta-01";
  c.DefaultDeletionDays = "7";
  c.DefaultReadAcs = "s50";
  c.DefaultAbortable = true;
  c.DefaultPause = "5";
  c.DefaultEveryTime = false;
  c.DefaultAuthor = CutTo(ProperCase(RenegadeUser.RealName), 36);
  c.EditorCommand = std::string(kDefaultEditorCommand);
  c.EditorDropFile = 0;
  c.EditorTitle = "MS-DOS Editor [local only]";
  c.BoardName = CutTo(StripSchemeCodes(RenegadeConfig.BoardName), 80);
  c.SysopName = CutTo(ProperCase(RenegadeUser.RealName), 36);
  c.SysopAlias = CutTo(ProperCase(RenegadeUser.Handle), 36);
  c.UseRealNames = false;
  c.TabSize = 5;
  // Special functions (importing and attaching server files, editing macros,
  // ";HANGUP" lines) go to level 255, user 1 and local sessions. The older
  // default ended in "B0", which every caller passes (every speed is at least 0).
  c.SpecialAcs = "s255|U1|!B1";
  c.GiveUpTimeslices = true;
  c.EditorColor = 3;
  for (std::string& macro : c.Macros) macro = "Default macro.";
  c.ModeStrings = {
      std::string("|09■ |11There are currently no available news items."_cp),
      std::string("|09■ |11There are no unread news bulletins.  Returning to %BN."_cp),
      std::string("|09■ |11News view complete.  Returning to %BN."_cp),
      std::string("|09■ |11Modification(s) complete|03... |11Leaving edit mode."_cp),
      std::string("|09■ |11News reading complete.  Returning you to %BN."_cp),
  };
  return c;
}

void LoadConfiguration() {
  CloseConfigFile();
  int fd = OpenConfigForUpdate();
  // A file the door may read but not write is read, not replaced: the sysop
  // made it so on purpose. A save leaves it as it is too (ConfigurationReadOnly),
  // and says so.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = plat::OpenRegularForReading(kConfigFileName);
  bool loaded = false;
  if (fd >= 0) {
    loaded = ReadConfigRecord(fd);
    if (loaded) {
      OpenFiles.BellcastCfg = fd;
    } else {
      int unused = fd;
      plat::CloseFile(unused);
    }
  }
  if (!loaded) CreateDefaultConfig();
  NewsConfig.BoardName = CutTo(StripSchemeCodes(NewsConfig.BoardName), 80);
  DoorState.GiveUpSlices = NewsConfig.GiveUpTimeslices ? 1 : 0;
}

bool ConfigurationReadOnly() { return plat::FileReadOnly(kConfigFileName); }

bool TrySaveConfiguration() {
  if (ConfigurationReadOnly()) {
    errno = EACCES;
    return false;
  }
  // The record is written whole into a new file that then takes the old one's
  // place: a failure midway never leaves Bellcast.CFG short or half-written, and
  // whatever follows the record in the file is carried over.
  const NewsConfigBytes bytes = EncodeNewsConfig(NewsConfig);
  const std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!plat::ReplaceFileHead(kConfigFileName, head)) return false;
  // The descriptor kept for the run follows the file to its new self.
  CloseConfigFile();
  OpenFiles.BellcastCfg = OpenConfigForUpdate();
  return true;
}

void SaveConfiguration() {
  if (!TrySaveConfiguration()) FatalIoError(errno, kConfigFileName);
}
