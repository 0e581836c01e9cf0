// A small board in a temporary folder for the start-up tests: RENEGADE.DAT,
// USERS.DAT (records 0 to 3), SCHEME.DAT and STRING.DAT, written through the
// record encoders. The test runs inside the folder while the object lives.
// Header-only: it uses the product's encoders, which bellcast_testsupport
// (linked into the e2e binary too) does not link.
//
//   user 1  THE SYSOP   flags A V  600 min  first 01/01/95  last 12/20/96
//   user 2  JOE CALLER  flag A      60 min  first 03/15/96  last 06/01/96
//   user 3  NEWBIE NELL no flags    30 min  first 12/01/96  last 12/01/96
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "state/board_records.h"
#include "support/temp_folder.h"
#include "support/temp_path.h"

class StartupTestBoard {
 public:
  StartupTestBoard() {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);  // start-up's notices wait a second each
    path_ = folder_.Path().string();

    RenegadeConfigRecord config;
    config.DataPath = path_ + "/";
    config.ProtocolPath = "/usr/bin/";
    config.BoardName = "The Test Board";
    WriteFile("RENEGADE.DAT", AsText(EncodeRenegadeConfig(config)));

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
    in_folder_ = std::make_unique<InFolder>(folder_.Path());
  }
  StartupTestBoard(const StartupTestBoard&) = delete;
  StartupTestBoard& operator=(const StartupTestBoard&) = delete;

  const std::string& Path() const { return path_; }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // DOOR.SYS in the board folder: 52 CR LF lines, port COM0 (local), the given
  // user number, last-call date and graphics line.
  void WriteDoorSys(int user_number, const std::string& last_call, bool graphics) const {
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

 private:
  template <typename Bytes>
  static std::string AsText(const Bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static RenegadeUserRecord User(const char* handle, const char* name, uint8_t flags,
                                 uint16_t minutes, const char* first, const char* last) {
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

  TempFolder folder_{"bellcast-startup"};
  std::string path_;
  std::unique_ptr<InFolder> in_folder_;  // the folder is current while the board lives
};
