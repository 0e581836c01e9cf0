// Temporary board folders, the sample board and DOOR.SYS files.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/e2e_harness.h"
#include "support/temp_path.h"

namespace e2e {

namespace fs = std::filesystem;

std::string BinaryPath() { return BELLCAST_BINARY; }
std::string MkboardPath() { return BELLCAST_MKBOARD; }

std::string DoorSysText(const DoorSysCaller& c) {
  const std::string alias = c.Alias.empty() ? c.Name : c.Alias;
  const long minutes = c.SecondsLeft / 60;
  const std::vector<std::string> lines = {
      c.Port,                         // 1 port, COM0: = local
      std::to_string(c.Speed),        // 2 speed
      "8",                            // 3 data bits
      std::to_string(c.Node),         // 4 node
      std::to_string(c.Speed),        // 5 locked (DTE) speed
      "Y",                            // 6 screen display
      "N",                            // 7 printer
      "Y",                            // 8 page bell
      "Y",                            // 9 caller alarm
      c.Name,                         // 10 user's name
      "Springfield, USA",             // 11 calling from
      "555-555-0100",                 // 12 home phone
      "555-555-0101",                 // 13 work phone
      "",                             // 14 password (not given to doors)
      std::to_string(c.Security),     // 15 security level
      std::to_string(c.TotalCalls),   // 16 total calls
      c.LastCallDate,                 // 17 last call date
      std::to_string(c.SecondsLeft),  // 18 seconds left
      std::to_string(minutes),        // 19 minutes left
      c.Graphics ? "GR" : "NG",       // 20 graphics
      std::to_string(c.PageLength),   // 21 page length
      "N",                            // 22 expert mode
      "1,2,3,4,5,6,7",                // 23 conferences
      "1",                            // 24 conference exited from
      "12/31/99",                     // 25 expiration date
      std::to_string(c.UserNumber),   // 26 user record number
      "Z",                            // 27 default protocol
      "0",                            // 28 uploads
      "0",                            // 29 downloads
      "0",                            // 30 daily download K
      "9999",                         // 31 daily download limit K
      "01/01/70",                     // 32 birth date
      "C:\\RG\\DATA",                 // 33 main folder
      "C:\\RG\\DATA",                 // 34 gen folder
      "Sysop",                        // 35 sysop's name
      alias,                          // 36 alias
      "00:00",                        // 37 event time
      "Y",                            // 38 error-correcting connection
      "N",                            // 39 ANSI in NG mode
      "Y",                            // 40 record locking
      "7",                            // 41 default colour
      "0",                            // 42 time credits
      "01/01/95",                     // 43 last new-files scan
      "12:00",                        // 44 time of this call
      "11:00",                        // 45 time of last call
      "99",                           // 46 daily files allowed
      "0",                            // 47 files today
      "0",                            // 48 K uploaded
      "0",                            // 49 K downloaded
      "",                             // 50 user comment
      "0",                            // 51 doors opened
      "0",                            // 52 messages left
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TempBoard::TempBoard(bool sample) : path_(MakeTempFolder("bellcast-e2e").string()) {
  if (path_.empty() || !sample) return;
  const std::string tool = MkboardPath();
  if (access(tool.c_str(), X_OK) != 0) {
    sample_error_ = "bellcast-mkboard not built: " + tool;
    return;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The tool reports what it wrote on stdout; the test output stays clean.
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, 1);
    execl(tool.c_str(), tool.c_str(), path_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The tool gets ten seconds, like every other wait of the harness.
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      sample_error_ = "bellcast-mkboard did not finish within 10 s";
      return;
    }
    usleep(5000);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    sample_error_ = "bellcast-mkboard failed with status " + std::to_string(status);
  } else if (!HasSample()) {
    sample_error_ = "bellcast-mkboard wrote no RENEGADE.DAT into " + path_;
  }
}

TempBoard::~TempBoard() { RemoveTempFolder(path_); }

std::string TempBoard::File(std::string_view name) const { return path_ + "/" + std::string(name); }

bool TempBoard::HasSample() const { return Exists("RENEGADE.DAT"); }

void TempBoard::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << File(name);
}

std::string TempBoard::ReadFile(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool TempBoard::Exists(std::string_view name) const {
  struct stat st;
  return stat(File(name).c_str(), &st) == 0;
}

void TempBoard::Remove(std::string_view name) const {
  std::error_code ignored;
  fs::remove(File(name), ignored);
}

std::string TempBoard::MakeDir(std::string_view name) const {
  std::error_code ignored;
  fs::create_directories(File(name), ignored);
  return File(name);
}

void TempBoard::WriteDoorSys(const DoorSysCaller& caller, std::string_view folder) const {
  const std::string name = folder.empty() ? "DOOR.SYS" : std::string(folder) + "/DOOR.SYS";
  WriteFile(name, DoorSysText(caller));
}

std::vector<std::string> TempBoard::List(std::string_view folder) const {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? path_ : File(folder), ignored))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace e2e
