// The start-up tests' sample board (see startup_test_board.h); test code only.
#include "support/startup_test_board.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/board_records.h"

namespace {

// Binary mode writes the bytes as given, and trunc drops whatever the file held, so a test can
// replace a file with a shorter one and leave no old tail.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

template <typename Bytes>
std::string AsText(const Bytes& bytes) {
  // The size is passed because encoded records hold many zero bytes, and a string built from the
  // pointer alone would end at the first.
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

RenegadeUserRecord User(const char* handle, const char* name, uint8_t flags, uint16_t minutes,
                        const char* first, const char* last) {
  // Fields not set here keep their zero defaults, Raw included, so the encoded record is zero
  // everywhere else.
  RenegadeUserRecord user;
  user.Handle = handle;
  user.RealName = name;
  user.Flags = flags;
  user.MinutesLeft = minutes;
  user.FirstCallDate = first;
  user.LastCallDate = last;
  user.SecurityLevel = 50;
  user.PageLength = 24;
  user.TotalCalls = 7;
  return user;
}

}  // namespace

StartupTestBoard::StartupTestBoard() {
  setenv("BELLCAST_DELAY_SCALE", "0", 1);  // start-up's notices wait a second each
  path_ = folder_.Path().string();
  // Must be read before the constructor's last step changes the folder; the destructor goes back
  // to it.
  previous_folder_ = std::filesystem::current_path().string();

  RenegadeConfigRecord config;
  config.DataPath = path_ + "/";
  config.ProtocolPath = "/usr/bin/";
  config.BoardName = "The Test Board";
  WriteFile("RENEGADE.DAT", AsText(EncodeRenegadeConfig(config)));

  // A blank record 0 puts user n at byte n * 1567: THE SYSOP at 1567, JOE CALLER at 3134, NEWBIE
  // NELL at 4701.
  std::string users = AsText(EncodeRenegadeUser(RenegadeUserRecord{}));
  users += AsText(
      EncodeRenegadeUser(User("THE SYSOP", "Samuel Sample", 0x90, 600, "01/01/95", "12/20/96")));
  users += AsText(
      EncodeRenegadeUser(User("JOE CALLER", "Joe Caller", 0x80, 60, "03/15/96", "06/01/96")));
  users += AsText(
      EncodeRenegadeUser(User("NEWBIE NELL", "nell newbie", 0x00, 30, "12/01/96", "12/01/96")));
  WriteFile("USERS.DAT", users);
  WriteFile("SCHEME.DAT", AsText(EncodeSchemeRecord(SchemeRecordData{})));
  StringRecordData strings;
  strings.PausePrompt = "[Pause]";
  WriteFile("STRING.DAT", AsText(EncodeStringRecord(strings)));
  std::filesystem::current_path(path_);
}

StartupTestBoard::~StartupTestBoard() {
  // With an error_code, a failed change of folder does not throw out of the destructor. This body
  // runs before the members are destroyed, so the process has left the board's folder before
  // folder_ goes.
  std::error_code ignored;
  std::filesystem::current_path(previous_folder_, ignored);
}

void StartupTestBoard::WriteFile(const std::string& name, const std::string& bytes) const {
  WriteBytes(path_ + "/" + name, bytes);
}

void StartupTestBoard::WriteDoorSys(int user_number, const std::string& last_call,
                                    bool graphics) const {
  // Indexes count from 0, so the user number in lines[25] is the 26th line of the file. Lines not
  // set below stay "0".
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM0:";
  lines[1] = "0";
  lines[3] = "1";
  lines[9] = "Door Caller";
  lines[14] = "50";
  lines[15] = "12";
  lines[16] = last_call;
  lines[17] = "3600";
  lines[19] = graphics ? "GR" : "NG";
  lines[20] = "24";
  lines[25] = std::to_string(user_number);
  lines[35] = "DOOR ALIAS";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile("DOOR.SYS", text);
}
