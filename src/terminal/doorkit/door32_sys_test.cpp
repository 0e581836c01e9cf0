/*
 * Writes drop files into a temporary folder, lets the kit read them, and checks the resulting
 * state, error code and sysop note. Door32Lines gives a valid set of eleven lines, and each test
 * spoils or replaces one of them before Door32 joins them into file text. Real descriptors back
 * the handle line: a socket pair, a plain file and a closed number. The state is global, so it is
 * reset before each fresh read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "startup/run_program.h"
#include "support/socket_pair.h"
#include "support/temp_folder.h"
#include "terminal/doorkit/doorkit.h"

namespace {

namespace fs = std::filesystem;

// Ends every line with CR LF, the last one included.
std::string Door32(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// A DOOR32.SYS as a board writes it for a telnet caller on descriptor `handle`.
std::vector<std::string> Door32Lines(int comm_type, int handle) {
  // The position in the list is the line number less one, which the tests rely on when they
  // replace a line.
  return {std::to_string(comm_type),
          std::to_string(handle),
          "38400",
          "Some BBS v1.0",
          "3",
          "Jane Q Public",
          "Janie",
          "40",
          "45",
          "1",
          "4"};
}

class Door32Files : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    // The slash is part of the folder text because file names are simply appended to it.
    folder_ = temp_.Path().string() + "/";
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // the kit opens it. Binary mode keeps the bytes as given.
    std::ofstream(folder_ + name, std::ios::binary) << bytes;
  }
  TempFolder temp_{"doorkit-door32"};
  std::string folder_;
  // Supplies an open socket, so that comm type 2 can pass the handle check.
  SocketPair pair_;
};

TEST_F(Door32Files, FieldsOfTheElevenLines) {
  // The lower-case name is deliberate: other tests write it in capitals, and both must be found.
  WriteFile("door32.sys", Door32(Door32Lines(2, pair_.Near())));
  KitReadDoorSys(folder_);
  ASSERT_EQ(DoorState.ErrorCode, 0) << DoorState.Kit.DropNote;
  EXPECT_EQ(DoorState.Kit.DropFile, DropFileKind::Door32Sys);
  EXPECT_EQ(DoorState.Baud, 38400);
  EXPECT_EQ(DoorState.UserNumber, 3);
  EXPECT_EQ(DoorState.RealName, "Jane Q Public");
  EXPECT_EQ(DoorState.Handle, "Janie");
  EXPECT_EQ(DoorState.Kit.DropAlias, "Janie");
  EXPECT_EQ(DoorState.SecurityLevel, 40);
  // 45 minutes times 60.
  EXPECT_EQ(DoorState.SecondsLeft, 2700);
  EXPECT_EQ(DoorState.Emulation, 1);
  EXPECT_EQ(DoorState.Node, 4);
  // A socket carries both directions, so input and output share one descriptor.
  EXPECT_EQ(DoorState.Kit.LineInFd, pair_.Near());
  EXPECT_EQ(DoorState.Kit.LineOutFd, pair_.Near());
  EXPECT_FALSE(KitLocalConnection());
  EXPECT_TRUE(DoorState.Kit.DropNote.empty()) << DoorState.Kit.DropNote;
}

// Calls the parser directly, with no file and no handle check, so each row shows the effect of one
// changed line. Control bytes turn into blanks one for one, which keeps the length of the alias.
TEST_F(Door32Files, EmulationNodeAndNamesTable) {
  struct Case {
    const char* what;
    int line;  // 1-based, replaced
    std::string text;
    int emulation, node;
    std::string handle;
  };
  const Case cases[] = {
      {"ASCII", 10, "0", 0, 4, "Janie"},
      {"AVATAR", 10, "2", 2, 4, "Janie"},
      {"RIP", 10, "3", 3, 4, "Janie"},
      {"max graphics is ANSI", 10, "4", 1, 4, "Janie"},
      {"node above range", 11, "1000", 1, 255, "Janie"},
      {"no alias: the real name", 7, "", 1, 4, "Jane Q Public"},
      {"control bytes in the alias are blanks", 7, "Ja\x1b[2Jnie\x7f", 1, 4, "Ja [2Jnie "},
  };
  for (const Case& c : cases) {
    // Needed because the parser keeps old values for lines it cannot read; a result from the
    // previous row could otherwise pass for this one.
    ResetProgramState();
    std::vector<std::string> lines = Door32Lines(2, pair_.Near());
    lines[static_cast<std::size_t>(c.line - 1)] = c.text;
    KitParseDoor32Sys(Door32(lines));
    EXPECT_EQ(DoorState.Emulation, c.emulation) << c.what;
    EXPECT_EQ(DoorState.Node, c.node) << c.what;
    EXPECT_EQ(DoorState.Handle, c.handle) << c.what;
  }
}

// A handle that is not open, or not of its comm type, fails like a missing drop
// file, with a line that names the file and the handle.
TEST_F(Door32Files, HandleChecks) {
  const int file_fd = open((folder_ + "plain").c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(file_fd, 0);
  // Duplicating and then closing gives a number that was valid a moment ago and is now not open,
  // without guessing at a free one.
  const int closed_fd = dup(file_fd);
  close(closed_fd);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    bool ok;
  };
  std::vector<std::string> bad_type = Door32Lines(2, pair_.Near());
  bad_type[0] = "7";
  std::vector<std::string> no_handle = Door32Lines(2, pair_.Near());
  no_handle[1] = "";
  // Comm type 0 passes with handle 99, since that type never looks at the handle. The failures
  // cover a wrong kind of descriptor in both directions as well as unreadable lines.
  const Case cases[] = {
      {"socket for comm type 2", Door32Lines(2, pair_.Near()), true},
      {"closed descriptor", Door32Lines(2, closed_fd), false},
      {"a regular file is no socket", Door32Lines(2, file_fd), false},
      {"a socket is no serial line", Door32Lines(1, pair_.Near()), false},
      {"comm type 0 uses stdin/stdout", Door32Lines(0, 99), true},
      {"unknown comm type", bad_type, false},
      {"handle missing", no_handle, false},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    WriteFile("DOOR32.SYS", Door32(c.lines));
    KitReadDoorSys(folder_);
    // 9 is kKitFileNotFound, the same code a missing drop file gives.
    EXPECT_EQ(DoorState.ErrorCode, c.ok ? 0 : 9) << c.what;
    if (!c.ok) {
      // The full path must be in the note, not just the file name, so the sysop can see which
      // folder was read.
      EXPECT_NE(DoorState.Kit.DropNote.find(folder_ + "DOOR32.SYS"), std::string::npos)
          << c.what << ": " << DoorState.Kit.DropNote;
      EXPECT_TRUE(DoorState.Kit.DropNote.find("handle") != std::string::npos ||
                  DoorState.Kit.DropNote.find("comm type") != std::string::npos)
          << c.what << ": " << DoorState.Kit.DropNote;
    }
  }
  // Read once more because the last row of the table failed; this run shows that type 0 selects
  // descriptors 0 and 1 and not the 99 in the file.
  ResetProgramState();
  WriteFile("DOOR32.SYS", Door32(Door32Lines(0, 99)));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.Kit.LineInFd, 0);
  EXPECT_EQ(DoorState.Kit.LineOutFd, 1);
  close(file_fd);
}

TEST_F(Door32Files, SpeedZeroOnASocketIsStillARemoteCaller) {
  std::vector<std::string> lines = Door32Lines(2, pair_.Near());
  lines[2] = "0";
  WriteFile("DOOR32.SYS", Door32(lines));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 0);
  EXPECT_FALSE(KitLocalConnection());
  // 300 is the speed assumed for a remote caller whose speed is unknown; any value but 0 keeps the
  // session remote.
  EXPECT_EQ(DoorState.Baud, 300);
  EXPECT_NE(DoorState.Kit.DropNote.find("speed 0"), std::string::npos);
  // Comm type 0 with speed 0 is the local session of DOOR32.SYS.
  ResetProgramState();
  // The same speed 0 now means local, so it is the comm type that decides between the two
  // readings.
  lines = Door32Lines(0, 0);
  lines[2] = "0";
  WriteFile("DOOR32.SYS", Door32(lines));
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 0);
  EXPECT_TRUE(KitLocalConnection());
}

TEST_F(Door32Files, DoorSysWinsWhenBothExist) {
  WriteFile("DOOR32.SYS", Door32(Door32Lines(2, pair_.Near())));
  // Two lines are enough for this file to win, and its speed differs from the 38400 in the other,
  // which shows whose values were used.
  WriteFile("DOOR.SYS", "COM1:\r\n14400\r\n");
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.ErrorCode, 0);
  EXPECT_EQ(DoorState.Kit.DropFile, DropFileKind::DoorSys);
  EXPECT_EQ(DoorState.Baud, 14400);
  // An empty DOOR.SYS counts as missing: DOOR32.SYS is read.
  ResetProgramState();
  // Writing nothing cuts the existing file to zero bytes; the DOOR32.SYS from the first half is
  // still in the folder.
  WriteFile("DOOR.SYS", "");
  KitReadDoorSys(folder_);
  EXPECT_EQ(DoorState.Kit.DropFile, DropFileKind::Door32Sys);
  EXPECT_EQ(DoorState.Baud, 38400);
}

}  // namespace
