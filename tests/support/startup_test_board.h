// A small board in a temporary folder for the start-up tests: RENEGADE.DAT,
// USERS.DAT (records 0 to 3), SCHEME.DAT and STRING.DAT, written through the
// record encoders. The test runs inside the folder while the object lives.
//
//   user 1  THE SYSOP   flags A V  600 min  first 01/01/95  last 12/20/96
//   user 2  JOE CALLER  flag A      60 min  first 03/15/96  last 06/01/96
//   user 3  NEWBIE NELL no flags    30 min  first 12/01/96  last 12/01/96
#pragma once

#include <string>

#include "support/temp_folder.h"

class StartupTestBoard {
 public:
  StartupTestBoard();
  ~StartupTestBoard();
  StartupTestBoard(const StartupTestBoard&) = delete;
  StartupTestBoard& operator=(const StartupTestBoard&) = delete;

  const std::string& Path() const { return path_; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // DOOR.SYS in the board folder: 52 CR LF lines, port COM0 (local), the given
  // user number, last-call date and graphics line.
  void WriteDoorSys(int user_number, const std::string& last_call, bool graphics) const;

 private:
  TempFolder folder_{"bellcast-startup"};
  std::string path_;
  std::string previous_folder_;
};
