// The shell: run locally with the start folder back afterwards, refused for a
// remote caller, nothing started without an interpreter.
#include "childexec/dos_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "childexec/swap.h"
#include "platform/console.h"
#include "platform/files.h"
#include "state/news_config.h"
#include "support/child_run_fixture.h"
#include "support/console_text.h"

namespace {

namespace fs = std::filesystem;

class DosShellTest : public ChildRunFixture {
 protected:
  void SetUp() override {
    ChildRunFixture::SetUp();
    for (const char* name : {"COMSPEC", "SHELL"}) {
      const char* value = getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    ChildRunFixture::TearDown();
  }
  // A shell script that notes the folder it started in, then leaves for another.
  std::string Script(const std::string& body) {
    const std::string path = (root_ / "shell.sh").string();
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path;
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DosShellTest, TheInterpreterRunsLocallyAndTheFolderComesBack) {
  struct Case {
    const char* variable;  // where the interpreter is named
  };
  for (const Case c : {Case{"COMSPEC"}, Case{"SHELL"}}) {
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    fs::remove(root_ / "ran");
    setenv(c.variable, Script("pwd > \"" + (root_ / "ran").string() + "\"; cd /").c_str(), 1);
    KitOpen(0, 0, 0, "SYSOP", "Sysop", 3600, 1, 0);
    RunDosShell();
    EXPECT_TRUE(fs::exists(root_ / "ran")) << c.variable;
    EXPECT_EQ(fs::current_path(), root_) << c.variable;
    EXPECT_FALSE(fs::exists(root_ / "Bellcast.TMP")) << "the swap file is released";
    EXPECT_EQ(SwapControl.FileAllocated, 0);
  }
}

// Back from the interpreter the window is rows 1-24, cleared on black, and the
// status line is on row 25.
TEST_F(DosShellTest, TheLocalScreenIsRestoredAfterwards) {
  setenv("COMSPEC", "/bin/true", 1);
  KitOpen(0, 0, 0, "SYSOP", "Sysop", 3600, 1, 0);
  RunDosShell();
  for (int row : {1, 2, 12, 24}) {
    EXPECT_EQ(plat::ConsoleRowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(plat::ConsoleCellAt(40, row).Attr >> 4, 0) << "row " << row << " on black";
  }
  EXPECT_NE(plat::ConsoleRowText(25).find("BELLCAST"), std::string::npos) << "the status line";
}

// COMSPEC wins over SHELL.
TEST_F(DosShellTest, ComspecIsPreferredToShell) {
  setenv("COMSPEC", "/bin/true", 1);
  setenv("SHELL", "/bin/false", 1);
  EXPECT_EQ(ShellProgram(), "/bin/true");
  unsetenv("COMSPEC");
  EXPECT_EQ(ShellProgram(), "/bin/false");
  unsetenv("SHELL");
  EXPECT_EQ(ShellProgram(), "");
}

TEST_F(DosShellTest, NoInterpreterStartsNothingAndReturns) {
  KitOpen(0, 0, 0, "SYSOP", "Sysop", 3600, 1, 0);
  RunDosShell();
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_EQ(SwapControl.FileAllocated, 0);
}

TEST_F(DosShellTest, ARemoteCallerIsRefusedAndNothingRuns) {
  setenv("COMSPEC", Script("touch \"" + (root_ / "ran").string() + "\"").c_str(), 1);
  OpenRemote(1);
  Type("x");  // the key for the board's pause prompt
  RunDosShell();
  const std::string sent = Sent();
  EXPECT_NE(sent.find("Sorry this option is only used in local mode."), std::string::npos) << sent;
  EXPECT_FALSE(fs::exists(root_ / "ran"));
  EXPECT_FALSE(fs::exists(root_ / "Bellcast.TMP"));
}

// The caller's time left stands still while the shell (here its refusal and
// the pause prompt) waits. The clock has run 0.8 s of a second when the shell
// starts, and the key comes 0.3 s after the prompt is out: a clock that kept
// running would count that second; a stopped one counts none.
TEST_F(DosShellTest, TheTimeLeftStandsStillMeanwhile) {
  OpenRemote(1);
  KitSetClockRunning(true);
  DoorState.Kit.ClockMarkMs -= 800;
  const int32_t before = DoorState.SecondsLeft;
  std::thread typist([this] {
    std::string sent;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sent.find("only used in local mode.") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      sent += Sent();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Type("x");
  });
  RunDosShell();
  typist.join();
  EXPECT_EQ(DoorState.SecondsLeft, before);
  EXPECT_TRUE(DoorState.Kit.ClockRunning);
}

// The folder the program was in is gone when the interpreter ends: the run
// ends with the error, as any unexpected file error does.
TEST_F(DosShellTest, AStartFolderThatCannotBeEnteredAgainEndsTheRun) {
  const fs::path inner = root_ / "inner";
  fs::create_directory(inner);
  fs::current_path(inner);
  setenv("COMSPEC", Script("rm -rf \"" + inner.string() + "\"").c_str(), 1);
  KitOpen(0, 0, 0, "SYSOP", "Sysop", 3600, 1, 0);
  EXPECT_GT(EndingOf([] { RunDosShell(); }), 0);
}

}  // namespace
