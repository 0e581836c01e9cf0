/*
 * Puts drop files into a temporary folder, has the kit read or write them there, and checks the
 * outcome in DoorState or in the lines on disk. The reading tests start from FullDoorSys, change
 * single lines, join them with a chosen line end and call KitReadDoorSys on the folder. The
 * writing tests fill DoorState first and take the written file apart with ReadLines. DoorState is
 * a global, and a line that cannot be read may leave its field as it was, so the tables call
 * ResetProgramState before each case.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "support/temp_folder.h"
#include "terminal/doorkit/doorkit.h"

namespace {

namespace fs = std::filesystem;

// gtest builds a new fixture for each TEST_F, so every test gets its own TempFolder and starts
// from a reset program state.
class DropFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The trailing separator lets the helpers form a path as folder_ + name, and it lets a test
    // look for folder_ + "DOOR.SYS" in DropNote, where the kit puts the folder text in front
    // unchanged.
    folder_ = temp_.Path().string() + "/";
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the kit opens the file. Binary mode keeps CR LF, LF and control bytes exactly as
    // given.
    std::ofstream(folder_ + name, std::ios::binary) << bytes;
  }
  std::vector<std::string> ReadLines(const std::string& name) {
    std::ifstream in(folder_ + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Only the pair CR LF ends a line here; a lone LF stays inside the line's text, so a writer
    // that dropped the CR would not pass.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    // After the loop, start stands just past the last CR LF. For "a\r\nb" it is 3 while the size
    // is 4, so an unfinished last line fails here.
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
  }
  TempFolder temp_{"doorkit-drop"};
  std::string folder_;
};

// The 52 lines of a DOOR.SYS as a board writes it.
std::vector<std::string> FullDoorSys() {
  std::vector<std::string> l(52, "");
  l[0] = "COM2:";
  l[1] = "14400";
  l[2] = "8";
  l[3] = "3";
  l[4] = "19200";
  l[9] = "Jane Q Public";
  l[14] = "100";
  l[15] = "42";
  l[16] = "08/14/95";
  l[17] = "2700";
  l[18] = "45";
  l[19] = "GR";
  l[20] = "23";
  l[25] = "17";
  return l;
}

std::string EscapeForTest(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative; the cast makes the range test
    // see them as 128 to 255.
    const auto b = static_cast<unsigned char>(c);
    out += b >= 0x20 && b < 0x7F ? std::string(1, c) : "\\x" + std::to_string(b);
  }
  return out;
}

// The end is put after every line, the last one included; a case that wants no final line end has
// to cut it off again.
std::string Join(const std::vector<std::string>& lines, const std::string& end) {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

// Filled by position in kDefaults and kFull, so a field added or moved here means changing both.
// The one name is compared with RealName and with Handle.
struct Expect {
  int32_t port, baud;
  int node;
  std::string name;
  int32_t level, calls;
  std::string last_call;
  int32_t seconds;
  int emulation, page;
  int32_t user;
};

struct ParseCase {
  const char* what;
  std::string bytes;
  Expect want;
};

// The values these fields have after ResetProgramState, and so what remains when a line is missing
// or refused. The speed is the exception: a read without a usable speed line gives 300, not 0.
const Expect kDefaults{0, 0, 1, "", 0, 0, "01/01/80", 0, 0, 25, 0};
const Expect kFull{2, 14400, 3, "Jane Q Public", 100, 42, "08/14/95", 2700, 1, 23, 17};

TEST_F(DropFiles, ReadDoorSysTable) {
  std::vector<std::string> no_colon = FullDoorSys();
  no_colon[0] = "COM1";
  std::vector<std::string> padded = FullDoorSys();
  // The blanks land before the line end, and also turn the empty lines into blank ones; both must
  // be trimmed back for the result to equal kFull.
  for (auto& l : padded) l += "   ";
  std::vector<std::string> garbage = FullDoorSys();
  // Each line is refused or limited in its own way: "12x" has a non-digit, page length 300 is
  // above the highest accepted value of 255, and a negative node is not stored, so those three
  // fields keep their reset values.
  garbage[1] = "fast";
  garbage[3] = "-1";
  garbage[14] = "12x";
  garbage[17] = "99999999999";
  garbage[18] = "";
  garbage[19] = "NG";
  garbage[20] = "300";
  std::vector<std::string> local = FullDoorSys();
  local[0] = "COM0:";
  Expect local_want = kFull;
  local_want.port = 0;
  Expect no_colon_want = kFull;
  no_colon_want.port = 1;
  Expect garbage_want = kFull;
  garbage_want.baud = 300;  // a speed that cannot be read is a remote caller
  garbage_want.node = 1;
  garbage_want.level = 0;
  garbage_want.seconds = 32767 * 60;  // capped, with nothing in line 19 to say otherwise
  garbage_want.emulation = 0;
  garbage_want.page = 25;
  Expect short_want = kDefaults;
  short_want.port = 2;
  short_want.baud = 14400;
  short_want.node = 3;
  short_want.name = "Jane Q Public";
  const std::vector<std::string> full = FullDoorSys();
  const std::vector<std::string> first_ten(full.begin(), full.begin() + 10);

  const ParseCase cases[] = {
      {"full file, CR LF", Join(full, "\r\n"), kFull},
      {"LF-only lines", Join(full, "\n"), kFull},
      {"COM1 without a colon", Join(no_colon, "\r\n"), no_colon_want},
      {"trailing blanks", Join(padded, "\r\n"), kFull},
      {"COM0: is port 0", Join(local, "\r\n"), local_want},
      {"short file", Join(first_ten, "\r\n"), short_want},
      {"no final line end", Join(full, "\r\n").substr(0, Join(full, "\r\n").size() - 2), kFull},
      {"garbage numbers", Join(garbage, "\r\n"), garbage_want},
  };
  for (const auto& c : cases) {
    // Without this, a field that the case leaves alone would still hold the value of the case
    // before, and the expected defaults would not show.
    ResetProgramState();
    WriteFile("DOOR.SYS", c.bytes);
    KitReadDoorSys(folder_);
    const Expect& w = c.want;
    EXPECT_EQ(DoorState.ErrorCode, 0) << c.what;
    EXPECT_EQ(DoorState.ComPort, w.port) << c.what;
    EXPECT_EQ(DoorState.Baud, w.baud) << c.what;
    EXPECT_EQ(DoorState.Node, w.node) << c.what;
    EXPECT_EQ(DoorState.RealName, w.name) << c.what;
    EXPECT_EQ(DoorState.Handle, w.name) << c.what;
    EXPECT_EQ(DoorState.SecurityLevel, w.level) << c.what;
    EXPECT_EQ(DoorState.TotalCalls, w.calls) << c.what;
    EXPECT_EQ(DoorState.LastCallDate, w.last_call) << c.what;
    EXPECT_EQ(DoorState.SecondsLeft, w.seconds) << c.what;
    EXPECT_EQ(DoorState.Emulation, w.emulation) << c.what;
    EXPECT_EQ(DoorState.PageLength, w.page) << c.what;
    EXPECT_EQ(DoorState.UserNumber, w.user) << c.what;
  }
}

// Only a speed that reads as the number 0 makes a local session; the port line
// never decides it, and a speed that cannot be read is a remote caller.
TEST_F(DropFiles, LocalMeansSpeedZero) {
  struct Case {
    const char* port;
    const char* speed;
    bool local;
    int32_t baud;
    bool noted;  // a line for the sysop about the speed
  };
  // "COM0:STDIO" becomes "0:STDIO" once "COM" is cut, which is no number, so the port stays. The
  // last row is readable although too large: it is held to INT32_MAX and brings no note, unlike
  // the rows that fall back to 300.
  const Case cases[] = {
      {"COM0:", "38400", false, 38400, false},
      {"COM0:STDIO", "38400", false, 38400, false},
      {"TELNET", "115200", false, 115200, false},
      {"COM1:", "14400", false, 14400, false},
      {"COM1:", "0", true, 0, false},
      {"COM0:", "0", true, 0, false},
      {"COM0:", "", false, 300, true},
      {"COM0:", "fast", false, 300, true},
      {"COM0:", "-1", false, 300, true},
      {"COM0:", "0x10", false, 300, true},
      {"COM2:", "99999999999", false, INT32_MAX, false},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::vector<std::string> lines = FullDoorSys();
    lines[0] = c.port;
    lines[1] = c.speed;
    WriteFile("DOOR.SYS", Join(lines, "\r\n"));
    KitReadDoorSys(folder_);
    const std::string what = std::string(c.port) + " / '" + c.speed + "'";
    EXPECT_EQ(DoorState.ErrorCode, 0) << what;
    EXPECT_EQ(KitLocalConnection(), c.local) << what;
    EXPECT_EQ(DoorState.Baud, c.baud) << what;
    EXPECT_EQ(DoorState.Kit.DropNote.find("speed") != std::string::npos, c.noted)
        << what << ": " << DoorState.Kit.DropNote;
  }
  // A file of one line has no speed line at all: a remote caller too.
  ResetProgramState();
  WriteFile("DOOR.SYS", "COM0:\r\n");
  KitReadDoorSys(folder_);
  EXPECT_FALSE(KitLocalConnection());
  EXPECT_EQ(DoorState.Baud, 300);
  EXPECT_NE(DoorState.Kit.DropNote.find(folder_ + "DOOR.SYS"), std::string::npos)
      << DoorState.Kit.DropNote;
}

// An empty DOOR.SYS, one of blanks only, or one that is no file counts as missing.
TEST_F(DropFiles, EmptyOrUnreadableDoorSysIsMissing) {
  // No DOOR32.SYS is in the folder, so once DOOR.SYS counts as missing there is nothing to fall
  // back on and the read ends with error 9. The "\x1a" file is empty because the text stops at the
  // DOS end-of-file mark.
  for (const char* bytes : {"", "\r\n\r\n  \r\n", "\x1a", "  \t\n"}) {
    ResetProgramState();
    WriteFile("DOOR.SYS", bytes);
    KitReadDoorSys(folder_);
    EXPECT_EQ(DoorState.ErrorCode, 9) << EscapeForTest(bytes);
    EXPECT_NE(DoorState.Kit.DropNote.find("DOOR.SYS"), std::string::npos);
  }
  fs::remove(folder_ + "DOOR.SYS");
  // A directory of that name exists but cannot be read as a file. The file has to be removed first
  // so that the directory can take its name.
  fs::create_directory(folder_ + "DOOR.SYS");
  ResetProgramState();
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 9);
  fs::remove(folder_ + "DOOR.SYS");
  // Binary junk is readable: a remote caller at the speed shown for an unreadable line.
  std::string junk;
  // 37 is odd, so 256 steps in a row give every byte value once. The first byte is 11, not a
  // blank, so the file counts as having content. At i = 35 the sum is 1306, which is 26 modulo
  // 256, the end-of-file mark; no LF comes before it, so the parser sees one line and no speed
  // line.
  for (int i = 0; i < 600; ++i) junk += static_cast<char>((i * 37 + 11) % 256);
  ResetProgramState();
  WriteFile("DOOR.SYS", junk);
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 0);
  EXPECT_EQ(DoorState.Baud, 300);
  EXPECT_FALSE(KitLocalConnection());
}

// Drop files as boards write them: the time left, four-digit years, a node above range.
TEST_F(DropFiles, ToleranceTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> lines;  // line number, text (-1: drop the line)
    int32_t seconds;
    std::string last_call;
    int node;
  };
  const Case cases[] = {
      {"seconds in line 18", {{18, "2700"}, {19, "45"}}, 2700, "08/14/95", 3},
      {"line 18 empty, minutes in 19", {{18, ""}, {19, "45"}}, 2700, "08/14/95", 3},
      {"line 18 zero, minutes in 19", {{18, "0"}, {19, "45"}}, 2700, "08/14/95", 3},
      {"line 18 not a number", {{18, "lots"}, {19, "45"}}, 2700, "08/14/95", 3},
      {"line 18 capped at 32767", {{18, "32767"}, {19, "600"}}, 36000, "08/14/95", 3},
      {"line 18 at 32767, line 19 smaller", {{18, "32767"}, {19, "500"}}, 32767, "08/14/95", 3},
      {"huge seconds capped", {{18, "99999999999"}, {19, ""}}, 32767 * 60, "08/14/95", 3},
      {"huge minutes capped", {{18, ""}, {19, "99999999999"}}, 32767 * 60, "08/14/95", 3},
      {"negative seconds: no limit", {{18, "-1"}, {19, "-1"}}, 32767 * 60, "08/14/95", 3},
      {"negative seconds, minutes", {{18, "-1"}, {19, "30"}}, 1800, "08/14/95", 3},
      {"both zero: no time", {{18, "0"}, {19, "0"}}, 0, "08/14/95", 3},
      {"four-digit year", {{17, "12/25/2026"}}, 2700, "12/25/26", 3},
      {"four-digit year, dashes", {{17, "01-02-1999"}}, 2700, "01/02/99", 3},
      {"one-digit month and day", {{17, "1/5/2026"}}, 2700, "01/05/26", 3},
      {"not a date", {{17, "yesterday"}}, 2700, "01/01/80", 3},
      {"month 13", {{17, "13/01/26"}}, 2700, "01/01/80", 3},
      {"node above range", {{4, "300"}}, 2700, "08/14/95", 255},
      {"node far above range", {{4, "99999999999"}}, 2700, "08/14/95", 255},
      {"node 255", {{4, "255"}}, 2700, "08/14/95", 255},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    std::vector<std::string> lines = FullDoorSys();
    // Only the named lines are replaced. The rest keep FullDoorSys's values, which is why most
    // rows expect 2700, 08/14/95 or node 3 in the other columns.
    for (const auto& [number, text] : c.lines) lines[static_cast<std::size_t>(number - 1)] = text;
    WriteFile("DOOR.SYS", Join(lines, "\r\n"));
    KitReadDoorSys(folder_);
    EXPECT_EQ(DoorState.SecondsLeft, c.seconds) << c.what;
    EXPECT_EQ(DoorState.LastCallDate, c.last_call) << c.what;
    // Node is an 8-bit field: a plain cast would turn 300 into 44, so the value must be limited to
    // 255 before it is stored.
    EXPECT_EQ(DoorState.Node, c.node) << c.what;
  }
  // A file that ends before line 18: the time left stays as it was.
  ResetProgramState();
  // 77 is neither the reset value 0 nor a time any line gives, so finding it afterwards proves the
  // field was not written.
  DoorState.SecondsLeft = 77;
  const std::vector<std::string> full = FullDoorSys();
  WriteFile("DOOR.SYS", Join(std::vector<std::string>(full.begin(), full.begin() + 17), "\r\n"));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.SecondsLeft, 77);
}

TEST_F(DropFiles, AliasLine) {
  std::vector<std::string> lines = FullDoorSys();
  lines[35] = "Janie";
  WriteFile("DOOR.SYS", Join(lines, "\r\n"));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.Kit.DropAlias, "Janie");
  EXPECT_EQ(DoorState.Handle, "Jane Q Public");  // the name on the board is line 10's
  EXPECT_EQ(DoorState.Kit.DropFile, DropFileKind::DoorSys);
}

TEST_F(DropFiles, MissingFileIsErrorNineAndNameCaseIsIgnored) {
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 9);
  // Read without a reset in between, so this also shows that a successful read puts the earlier
  // error 9 back to 0.
  WriteFile("door.sys", Join(FullDoorSys(), "\r\n"));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 0);
  EXPECT_EQ(DoorState.Baud, 14400);
  // A folder given without its trailing separator, with DOS backslashes.
  ResetProgramState();
  // With no separator at the end, the kit joins folder and name with a backslash, and
  // plat::ResolvePath must turn that into a path the system can open.
  KitReadDoorSys(folder_.substr(0, folder_.size() - 1));
  EXPECT_EQ(DoorState.Baud, 14400);
}

TEST_F(DropFiles, LongNameIsCut) {
  std::vector<std::string> lines = FullDoorSys();
  // 50 characters against the limit of 35; the first 35 are kept and the file is still accepted.
  lines[9] = std::string(50, 'N');
  WriteFile("DOOR.SYS", Join(lines, "\r\n"));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.RealName, std::string(35, 'N'));
}

TEST_F(DropFiles, WriteDoorSysLineByLine) {
  DoorState.ComPort = 2;
  DoorState.Baud = 14400;
  DoorState.Node = 3;
  DoorState.RealName = "Jane Q Public";
  DoorState.Handle = "JQP";
  DoorState.SecurityLevel = 100;
  DoorState.TotalCalls = 42;
  DoorState.LastCallDate = "08/14/95";
  DoorState.SecondsLeft = 2700;
  DoorState.Emulation = 1;
  DoorState.PageLength = 23;
  DoorState.UserNumber = 17;
  KitWriteDoorSys(folder_);
  const std::vector<std::string> lines = ReadLines("DOOR.SYS");
  ASSERT_EQ(lines.size(), 52u);
  const std::pair<int, std::string> want[] = {
      {1, "COM2:"}, {2, "14400"}, {4, "3"},         {10, "Jane Q Public"},
      {15, "100"},  {16, "42"},   {17, "08/14/95"}, {18, "2700"},
      {19, "45"},   {20, "GR"},   {21, "23"},       {26, "17"},
      {36, "JQP"}};
  for (const auto& [number, text] : want) EXPECT_EQ(lines[number - 1], text) << "line " << number;
  // What we write, we read back.
  const DoorStateRecord written = DoorState;
  ResetProgramState();
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ComPort, written.ComPort);
  EXPECT_EQ(DoorState.Baud, written.Baud);
  EXPECT_EQ(DoorState.SecondsLeft, written.SecondsLeft);
  EXPECT_EQ(DoorState.UserNumber, written.UserNumber);
  EXPECT_EQ(DoorState.Emulation, 1);
}

// ComPort is 1, yet COM0: is expected: with Baud 0 the connection is local and the writer ignores
// the stored port.
TEST_F(DropFiles, WriteDoorSysLocalAndPlain) {
  DoorState.Baud = 0;
  DoorState.ComPort = 1;
  DoorState.Emulation = 0;
  KitWriteDoorSys(folder_);
  const std::vector<std::string> lines = ReadLines("DOOR.SYS");
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], "COM0:");
  EXPECT_EQ(lines[19], "NG");
}

// The name is split at its first blank only, so "Jane Q Public" gives JANE and Q PUBLIC, both in
// upper case. The time is written in whole minutes, 600 seconds as 10.
TEST_F(DropFiles, WriteDorinfoLineByLine) {
  RenegadeConfig.BoardName = "^1The ^2Board";
  DoorState.ComPort = 1;
  DoorState.Baud = 2400;
  DoorState.RealName = "Jane Q Public";
  DoorState.Emulation = 2;
  DoorState.SecurityLevel = 30;
  DoorState.SecondsLeft = 600;
  KitWriteDorinfo(folder_);
  const std::vector<std::string> lines = ReadLines("DORINFO1.DEF");
  ASSERT_EQ(lines.size(), 13u);
  const std::pair<int, std::string> want[] = {{1, "The Board"}, {4, "COM1"}, {5, "2400 BAUD,N,8,1"},
                                              {6, "0"},         {7, "JANE"}, {8, "Q PUBLIC"},
                                              {10, "2"},        {11, "30"},  {12, "10"}};
  for (const auto& [number, text] : want) EXPECT_EQ(lines[number - 1], text) << "line " << number;
  // The board name lives in RenegadeConfig, not in DoorState, and is emptied again so that it does
  // not outlast this test.
  RenegadeConfig.BoardName.clear();
}

}  // namespace
