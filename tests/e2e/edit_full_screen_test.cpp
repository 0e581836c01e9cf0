// EDIT's U through the real binary: the full-screen editor hand-off, with
// small scripts as the editor.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/edit_fixture.h"

namespace {

using namespace edit_e2e;

// ---------------------------------------------------------------------------
// U: the full-screen editor hand-off, with small scripts as the editor.

class FullScreenTest : public EditTextTest {
 protected:
  // Bellcast.CFG with the editor's command, title and drop-file kind.
  void ConfigureEditor(const std::string& command, uint8_t drop_file = 0,
                       const std::string& title = "Test Editor") {
    std::string config = board_.ReadFile("Bellcast.CFG");
    ASSERT_EQ(config.size(), 4726u);
    PutString(config, 1934, 255, command);
    config[2190] = static_cast<char>(drop_file);
    PutString(config, 2191, 40, title);
    board_.WriteFile("Bellcast.CFG", config);
  }
  // The run's own hand-off folder: BCEDIT.<pid> in the board's folder.
  std::string RunFolder(const Session& run) const {
    return board_.Path() + "/BCEDIT." + std::to_string(run.Pid()) + "/";
  }
  // An editor script: notes its arguments and folder, keeps a copy of the work
  // file as it was handed over, then runs `body` on the work file ($1).
  std::string Editor(const std::string& body, const std::string& folder = "") {
    const std::string dir = folder.empty() ? board_.Path() : board_.MakeDir(folder);
    const std::string path = dir + "/ed.sh";
    board_.WriteFile(path.substr(board_.Path().size() + 1),
                     "#!/bin/sh\necho \"$@\" > \"" + board_.File("args") + "\"\ncp \"$1\" \"" +
                         board_.File("handed-over") + "\"\n(" + body + ")\nstatus=$?\ntouch \"" +
                         board_.File("editor-done") + "\"\nexit $status\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // U, yes: the editor runs (its script has ended), cannot be started (the
  // message has come back), or is refused as local only.
  enum class Expect { Runs, NotStarted, LocalOnly };
  ::testing::AssertionResult RunEditor(Session& run, Expect expect = Expect::Runs) {
    if (auto r = Command(run, "u"); !r) return r;
    if (auto r = run.WaitForText("Do you wish to load Test Editor?"); !r) return r;
    run.Send("y");
    if (expect == Expect::LocalOnly) {
      if (auto r = run.WaitForText("* Configured editor is local only."); !r) return r;
      return run.WaitForQuiet(Ms{250});
    }
    if (expect == Expect::NotStarted) {
      if (auto r = run.WaitForText("Change(s), if any, incorporated."); !r) return r;
      return run.WaitForQuiet(Ms{250});
    }
    auto r = WaitForFile(run, "editor-done");
    board_.Remove("editor-done");
    return r;
  }
};

// L1 .. L200: what comes back of a work file of 250 lines.
std::vector<std::string> Lines200() {
  std::vector<std::string> out;
  for (int i = 1; i <= 200; ++i) out.push_back("L" + std::to_string(i));
  return out;
}

TEST_F(FullScreenTest, TheEditorsChangesReplaceTheMessage) {
  struct Case {
    const char* what;
    std::string body;
    std::vector<std::string> saved;  // the text stored by the save afterwards; {} = save aborted
    bool incorporated;               // the "Change(s), if any, incorporated." line
  };
  const std::vector<std::string> b = Lines("B", 5);
  std::vector<std::string> appended = b;
  appended.push_back("Added by the editor");
  const Case cases[] = {
      {"appends a line", "printf 'Added by the editor\\r\\n' >> \"$1\"", appended, true},
      {"empties the file", ": > \"$1\"", {}, true},
      {"fails", "exit 3", b, true},
      {"removes the file", "rm -f \"$1\"", b, false},
      {"writes 250 lines", "for i in $(seq 1 250); do printf 'L%d\\r\\n' $i; done > \"$1\"",
       Lines200(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThreeItems();
    ConfigureEditor(Editor(c.body) + " %F");
    Session run(Local());
    ASSERT_TRUE(ToFirstScreen(run));
    ASSERT_TRUE(KeyShows(run, "]", "[2 of"));
    ASSERT_TRUE(OpenEditor(run));
    ASSERT_TRUE(RunEditor(run));
    EXPECT_EQ(board_.ReadFile("args"), RunFolder(run) + "MSGTMP.\n");
    EXPECT_EQ(board_.ReadFile("handed-over"), Join(b)) << "the message as stored, CR LF";
    EXPECT_EQ(run.Term().Contains("Change(s), if any, incorporated."), c.incorporated)
        << run.Transcript();
    EXPECT_FALSE(board_.Exists("BCEDIT." + std::to_string(run.Pid())))
        << "the run's folder and the work file in it are removed";
    if (c.saved.empty()) {
      ASSERT_TRUE(Command(run, "s"));
      ASSERT_TRUE(run.WaitForText("Save this news message?"));
      run.Send("\r");
      ASSERT_TRUE(run.WaitForText("Save aborted.  Continue...")) << run.Transcript();
      ASSERT_TRUE(Command(run, "a"));
      ASSERT_TRUE(run.WaitForText("Abort this news message?"));
      run.Send("y");
      ASSERT_TRUE(run.WaitForText("Enter Selection:"));
      ExpectLayout({Lines("A", 4), b, Lines("C", 6)});
    } else {
      ASSERT_TRUE(Save(run));
      ASSERT_TRUE(run.WaitForText("Enter Selection:"));
      ExpectLayout({Lines("A", 4), c.saved, Lines("C", 6)});
    }
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    ExpectNoLeftovers();
  }
}

TEST_F(FullScreenTest, AMissingEditorLeavesTheMessageUnchanged) {
  ThreeItems();
  ConfigureEditor("/no/such/editor %F");
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(RunEditor(run, Expect::NotStarted));
  ASSERT_TRUE(Save(run));
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  ExpectLayout({Lines("A", 4), Lines("B", 5), Lines("C", 6)});
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
  ExpectNoLeftovers();
}

TEST_F(FullScreenTest, NoHandOffWhenTheCallerIsNo) {
  ThreeItems();
  ConfigureEditor(Editor("exit 0") + " %F");
  Session run(Local());
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Command(run, "u"));
  ASSERT_TRUE(run.WaitForText("Do you wish to load Test Editor? [No]:"));
  run.Send("\r");
  ASSERT_TRUE(run.WaitForQuiet(Ms{250}));
  EXPECT_FALSE(board_.Exists("args"));
  ASSERT_TRUE(Command(run, "a"));
  run.Send("y");
  ASSERT_TRUE(run.WaitForText("Enter Selection:"));
  run.Send("q");
  ASSERT_TRUE(run.WaitForExit());
}

// A remote caller: without a drop file the editor is local only; with one,
// DOOR.SYS (or DORINFO1.DEF) is written to the run's own folder, where the
// editor runs, and removed with it afterwards.
TEST_F(FullScreenTest, ARemoteCallerNeedsADropFile) {
  for (uint8_t drop : {0, 1, 2}) {
    SCOPED_TRACE(static_cast<int>(drop));
    ThreeItems();
    board_.Remove("args");
    board_.MakeDir("seen");
    const std::string editor =
        Editor("pwd > \"" + board_.File("cwd") + "\"; cp DOOR.SYS DORINFO1.DEF \"" +
                   board_.File("seen") + "\" 2>/dev/null; exit 0",
               "editor");
    ConfigureEditor(editor + " %F /N%N", drop);
    board_.WriteDoorSys(e2e::DoorSysCaller{});
    RunOptions o = Local({"EDIT"});
    o.remote_caller = true;
    Session run(o);
    ASSERT_TRUE(ToFirstScreen(run));
    ASSERT_TRUE(OpenEditor(run));
    ASSERT_TRUE(RunEditor(run, drop == 0 ? Expect::LocalOnly : Expect::Runs));
    if (drop == 0) {
      EXPECT_TRUE(run.Term().Contains("* Configured editor is local only.")) << run.Transcript();
      EXPECT_FALSE(board_.Exists("args"));
    } else {
      EXPECT_NE(run.Output().find("Writing doorfile to: \x1b[1m" + RunFolder(run) + "\r\n"),
                std::string::npos)
          << run.Transcript();
      EXPECT_TRUE(board_.Exists(drop == 1 ? "seen/DOOR.SYS" : "seen/DORINFO1.DEF"))
          << e2e::EscapeBytes(board_.ReadFile("args"));
      EXPECT_FALSE(board_.Exists(drop == 1 ? "seen/DORINFO1.DEF" : "seen/DOOR.SYS"));
      EXPECT_EQ(board_.ReadFile("args"), RunFolder(run) + "MSGTMP. /N1\n");
      EXPECT_EQ(board_.ReadFile("cwd"), RunFolder(run).substr(0, RunFolder(run).size() - 1) + "\n");
      EXPECT_FALSE(board_.Exists("editor/DOOR.SYS") || board_.Exists("editor/DORINFO1.DEF"))
          << "nothing is written where every node's editor would read it";
    }
    EXPECT_FALSE(board_.Exists("BCEDIT." + std::to_string(run.Pid())));
    ASSERT_TRUE(Command(run, "a"));
    run.Send("y");
    ASSERT_TRUE(run.WaitForText("Enter Selection:"));
    run.Send("q");
    ASSERT_TRUE(run.WaitForExit());
    board_.Remove("seen/DOOR.SYS");
    board_.Remove("seen/DORINFO1.DEF");
  }
}

// Two nodes hand over to the editor a moment apart: each editor gets its own
// node's text, and each node gets back what its own editor made of it (with a
// shared work file the later node's text came back to both).
TEST_F(FullScreenTest, TwoNodesAtOnceEachEditTheirOwnText) {
  ThreeItems();
  // The editor keeps what it was given under its node's process id (its parent),
  // waits until both editors run, then adds a line naming its node.
  const std::string body =
      "cp \"$1\" \"" + board_.Path() + "/given.$PPID\"; touch \"" + board_.Path() +
      "/running.$PPID\"; i=0; while [ $(ls \"" + board_.Path() +
      "\" | grep -c '^running\\.') -lt 2 ] && [ $i -lt 100 ]; " +
      "do sleep 0.05; i=$((i+1)); done; printf 'Added by %s\\r\\n' $PPID >> \"$1\"";
  ConfigureEditor(Editor(body) + " %F");
  Session first(Local());
  Session second(Local());
  ASSERT_TRUE(ToFirstScreen(first));
  ASSERT_TRUE(ToFirstScreen(second));
  ASSERT_TRUE(KeyShows(second, "[", "[3 of 3]"));
  ASSERT_TRUE(OpenEditor(first));
  ASSERT_TRUE(OpenEditor(second));
  for (Session* run : {&first, &second}) {
    ASSERT_TRUE(Command(*run, "u"));
    ASSERT_TRUE(run->WaitForText("Do you wish to load Test Editor?"));
    run->Send("y");
  }
  for (Session* run : {&first, &second})
    ASSERT_TRUE(run->WaitForText("Change(s), if any, incorporated.", Ms{20000}));
  const std::string a = std::to_string(first.Pid()), c = std::to_string(second.Pid());
  EXPECT_EQ(board_.ReadFile("given." + a), Join(Lines("A", 4)));
  EXPECT_EQ(board_.ReadFile("given." + c), Join(Lines("C", 6)));
  // Node 2 shows its own text with its own line (and leaves it); node 1 saves
  // what came back to it.
  ASSERT_TRUE(Command(second, "l"));
  ASSERT_TRUE(second.WaitForText("List message with line numbers?"));
  second.Send("\r");
  ASSERT_TRUE(second.WaitForText("Added by " + c)) << second.Transcript();
  EXPECT_FALSE(second.Term().Contains("Added by " + a)) << second.Transcript();
  EXPECT_FALSE(second.Term().Contains("A line 1")) << second.Transcript();
  ASSERT_TRUE(Command(second, "a"));
  second.Send("y");
  ASSERT_TRUE(second.WaitForText("Enter Selection:"));
  second.Send("q");
  ASSERT_TRUE(second.WaitForExit());
  ASSERT_TRUE(Save(first));
  ASSERT_TRUE(first.WaitForText("Enter Selection:"));
  std::vector<std::string> saved = Lines("A", 4);
  saved.push_back("Added by " + a);
  ExpectLayout({saved, Lines("B", 5), Lines("C", 6)});
  first.Send("q");
  ASSERT_TRUE(first.WaitForExit());
  ExpectNoLeftovers();
}

// A caller on a telnet socket hangs up while an external editor that never
// ends runs: the editor (and what it started) and the run end within 2 s, and
// the run's hand-off folder goes with them.
TEST_F(FullScreenTest, AHangUpEndsAnEditorThatNeverEnds) {
  ThreeItems();
  ConfigureEditor(Editor("touch \"" + board_.File("started") + "\"; sleep 61.25") + " %F", 1);
  board_.WriteDoorSys(e2e::DoorSysCaller{});
  RunOptions o = Local({"EDIT"});
  o.remote_caller = true;
  o.channel = Channel::Socket;
  Session run(o);
  ASSERT_TRUE(ToFirstScreen(run));
  ASSERT_TRUE(OpenEditor(run));
  ASSERT_TRUE(Command(run, "u"));
  ASSERT_TRUE(run.WaitForText("Do you wish to load Test Editor?"));
  run.Send("y");
  for (int i = 0; i < 500 && !board_.Exists("started"); ++i) run.Pump(Ms{20});
  ASSERT_TRUE(board_.Exists("started")) << run.Transcript();
  const auto hung_up = std::chrono::steady_clock::now();
  run.CloseFarEnd();
  ASSERT_TRUE(run.WaitForExit(Ms{10000}));
  EXPECT_LT(std::chrono::steady_clock::now() - hung_up, Ms{2000});
  EXPECT_EQ(run.ExitCode(), 0);
  std::string ps;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    ps += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
  }
  EXPECT_EQ(ps.find("61.25"), std::string::npos) << "the editor's sleep still runs";
  EXPECT_FALSE(board_.Exists("BCEDIT." + std::to_string(run.Pid())));
}

}  // namespace
