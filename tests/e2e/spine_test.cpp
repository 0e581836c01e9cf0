// The spine of the program through the real binary: the syntax and help screens,
// the command-line refusals, the door set-up, and the caller's line on a pty
// and on a socket (carrier, telnet filter, the byte 0xFF, large writes).
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::Rule;
using e2e::RunOptions;
using e2e::Session;

const std::string kRule80 = Rule(80);

// The title banner's visible rows 1-5 (rows 3 and 4 are the support and notice
// lines, whose wording is the program's own).
void ExpectTitleBanner(const e2e::Screen& screen) {
  EXPECT_TRUE(e2e::RowShows(screen, 1, kRule80));
  EXPECT_TRUE(e2e::RowShows(screen, 2,
                            "  |15BELLCAST (v1.21) ß.01|08 |15▐|23|00 Released: 08/14/95 |16|08▌"
                            "|16|15 File Display & System News Door"));
  EXPECT_EQ(screen.Row(3).substr(0, 2), "  ");
  EXPECT_GT(screen.Row(3).size(), 2u) << screen.Dump();
  EXPECT_EQ(screen.CellAt(3, 3).Fg, 7) << screen.Dump();
  EXPECT_EQ(screen.Row(4).substr(0, 2), "  ");
  EXPECT_GT(screen.Row(4).size(), 2u) << screen.Dump();
  EXPECT_EQ(screen.CellAt(3, 4).Fg, 8) << screen.Dump();
  EXPECT_TRUE(e2e::RowShows(screen, 5, kRule80));
}

const std::vector<std::string> kSyntaxScreen = {
    "|03■ Syntax : |11BELLCAST [mode] [option(s)] ",
    "",
    Rule(78),
    "|15   Program Modes Available:",
    Rule(78),
    "|08   - |15 POST|08   - |07Creates a news bulletin and enters the line editor.",
    "|08   - |15 READ|08   - |07Display the currently available news items to users.",
    "|08   - |15 PACK|08   - |07Pack the news file and remove old and deleted entries.",
    "|08   - |15 SETUP|08  - |07Customize news settings and bulletin board defaults.",
    "|08   - |15 EDIT|08   - |07Edit news content, status, or options on items.",
    "|08   - |15 ADD|08    - |07Autoposts a news message from a ascii text file.",
    "|08   - |15 VIEW|08   - |07Display and read from a list of available news items.",
    "|08   - |15 OUTPUT|08 - |07Export of news to a file for Offline Mail, etc.",
    Rule(78),
    "|03|07  If you require assistance, please type |15BELLCAST HELP [mode]|07.",
    Rule(78) + "|07",
};

RunOptions Local(std::vector<std::string> args, const std::string& cwd) {
  RunOptions o;
  o.args = std::move(args);
  o.cwd = cwd;
  return o;
}

TEST(SpineTest, NoArgumentsShowsBannerEmptyLineAndSyntaxScreen) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8 console" : "CP437 console");
    e2e::TempBoard folder(false);
    RunOptions o = Local({}, folder.Path());
    o.utf8_locale = utf8;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
    ExpectTitleBanner(run.Term());
    EXPECT_EQ(run.Term().Row(6), "");
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, kSyntaxScreen));
    EXPECT_EQ(run.Term().Text().find("Closing files"), std::string::npos);
    // The rules reach the terminal in its own character set.
    if (utf8) {
      EXPECT_NE(run.Output().find("─"), std::string::npos) << run.Transcript();
      EXPECT_EQ(run.Output().find('\xC4'), std::string::npos) << run.Transcript();
    } else {
      EXPECT_NE(run.Output().find('\xC4'), std::string::npos) << run.Transcript();
      EXPECT_EQ(run.Output().find("─"), std::string::npos) << run.Transcript();
    }
  }
}

TEST(SpineTest, NoArgumentsToAPipeGivesPlainLines) {
  e2e::TempBoard folder(false);
  RunOptions o = Local({}, folder.Path());
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const std::string& out = run.Output();
  EXPECT_NE(out.find("Syntax : BELLCAST [mode] [option(s)]"), std::string::npos)
      << run.Transcript();
  EXPECT_NE(out.find("   -  VIEW   - Display and read from a list of available news items."),
            std::string::npos)
      << run.Transcript();
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << run.Transcript();
  EXPECT_EQ(out.find("|15"), std::string::npos) << run.Transcript();
}

// A board whose Bellcast.CFG exists, so that no creation notice moves the rows.
class SpineBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(board_.HasSample()) << board_.SampleError();
    ASSERT_TRUE(e2e::CreateConfiguration(board_));
  }
  e2e::TempBoard board_;
};

const std::vector<std::string> kReadHelp = {
    "|CL|15BELLCAST (v1.21) Beta-01|08 - |07News Reading Options",
    "",
    "|15  Available Switches:",
    Rule(79),
    "  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path to door.sys (ie \"C:\\RENEGADE\")",
    "  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in |15[no extension]",
    "  |11/H:|03<filename>     |08  ∙ │ ∙ |07Alternative header file (default=header) ",
    "  |11                |03  |08  ∙ │ ∙ |07|15[no extension]",
    "  |11/I    |08              ∙ │ ∙ |07If switch is present it will ignore the news date",
    "  |11/Z    |08              ∙ │ ∙ |07Quick Pack and Remove old entries before read",
    "  |11/N|03                |08  ∙ │ ∙ |07No modem, local execution.",
    "  |11/#:|03<user number>  |08  ∙ │ ∙ |07User number specified, for local mode only.",
    Rule(79),
    "|03  * Syntax: |11BELLCAST READ [option(s)]|07",
};

TEST_F(SpineBoardTest, HelpReadShowsTheReadHelpBelowTheBanner) {
  for (const char* topic : {"READ", "read"}) {
    SCOPED_TRACE(topic);
    Session run(Local({"HELP", topic}, board_.Path()));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    ExpectTitleBanner(run.Term());
    EXPECT_EQ(run.Term().Row(6), "");
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, kReadHelp));
    EXPECT_EQ(run.Term().Row(7 + static_cast<int>(kReadHelp.size())), "");
  }
}

// The other routes to a help screen: each starts below the banner and an empty
// line; the OUTPUT help brings an empty line of its own.
TEST_F(SpineBoardTest, EachHelpRouteShowsItsScreen) {
  const std::vector<std::string> pack = {
      "|CL|15BELLCAST (v1.21) Beta-01|08 - |07News Packing Help",
      "",
      "|15  Available Switches:",
      Rule(79),
      "  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in [no extension]",
      Rule(79),
      "|03  * Syntax: |11BELLCAST PACK [option(s)]|07",
  };
  const std::vector<std::string> setup = {
      "|CL|15BELLCAST (v1.21) Beta-01|08 - |07Setup Help",
      "",
      "|15  Available Switches:",
      Rule(79),
      "",
      "|07      Setup is fairly self explanatory.  It allows you to edit your ",
      "|07      specific news options that affect only your system.  Detailed ",
      "|07      help on this option is located in the |15BELLCAST.DOC|07 file.",
      "",
      Rule(79),
      "|03  * Syntax: |11BELLCAST SETUP|07",
  };
  const std::vector<std::string> add_title = {
      "|CL|15BELLCAST (v1.21) Beta-01|08 - |07Autoposting Options",
      "",
      Rule(79),
      "  |11<filename.ext>    |08  ∙ │ ∙ |07Filename to include in a news item.  Uses the ",
      "                      |08∙ │ ∙ |07autoposting options in the configuration.",
  };
  const std::vector<std::string> output_title = {
      "",
      "|CL|15BELLCAST (v1.21) Beta-01|08 - |07Output Mode Help",
      "",
      "|15  Available Switches:",
      Rule(79),
      "  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in |15[no extension]",
  };
  const std::vector<std::pair<std::vector<std::string>, const std::vector<std::string>*>> cases = {
      {{"HELP", "PACK"}, &pack},           {{"help", "setup"}, &setup},
      {{"HELP", "ADD"}, &add_title},       {{"ADD"}, &add_title},  // ADD without a file name
      {{"HELP", "OUTPUT"}, &output_title},
  };
  for (const auto& [args, screen] : cases) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    Session run(Local(args, board_.Path()));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    ExpectTitleBanner(run.Term());
    EXPECT_EQ(run.Term().Row(6), "");
    EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, *screen));
  }
}

TEST_F(SpineBoardTest, HelpAloneShowsTheSyntaxScreen) {
  Session run(Local({"HELP"}, board_.Path()));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  ExpectTitleBanner(run.Term());
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, kSyntaxScreen));
}

const std::vector<std::string> kHelpNotFound = {
    "|CL|15BELLCAST (v1.21) Beta-01|08 - |07Help System",
    "",
    Rule(79),
    "",
    "|07   |08  |07 There seems to be no help available on the requested area.  If you are",
    "|07      having difficulties please type \"|15BELLCAST◄┘|07\" at the dos command or ",
    "|07      read |15BELLCAST.DOC|07 for information on how to use the help system.",
    "",
    Rule(79),
};

TEST_F(SpineBoardTest, HelpOnAnUnknownTopicShowsTheHelpNotFoundScreen) {
  Session run(Local({"HELP", "FOO"}, board_.Path()));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  ExpectTitleBanner(run.Term());
  EXPECT_EQ(run.Term().Row(6), "");
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, kHelpNotFound));
  EXPECT_EQ(run.Term().Row(16), "");
  // The two glyphs are the PC characters 0x11 and 0xD9, sent as UTF-8.
  EXPECT_EQ(e2e::Cp437GlyphsToUtf8("\x11\xD9"), "◄┘");
  EXPECT_NE(run.Output().find("BELLCAST◄┘"), std::string::npos) << run.Transcript();
}

// A CP437 terminal cannot show the glyphs of the control positions (0x11 is
// DC1 there): the console sends CP437 bytes, but never a bare control byte.
TEST_F(SpineBoardTest, TheCp437ConsoleSendsNoBareControlBytes) {
  RunOptions o = Local({"HELP", "FOO"}, board_.Path());
  o.utf8_locale = false;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  const std::vector<std::string> before(kHelpNotFound.begin(), kHelpNotFound.begin() + 5);
  const std::vector<std::string> after(kHelpNotFound.begin() + 6, kHelpNotFound.end());
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 7, before));
  EXPECT_TRUE(e2e::RowsShow(run.Term(), 13, after));
  const std::string start = "      having difficulties please type \"BELLCAST";
  EXPECT_EQ(run.Term().Row(12).substr(0, start.size()), start);
  EXPECT_NE(run.Term().Row(12).find("┘\" at the dos command or"), std::string::npos)
      << run.Transcript();
  EXPECT_NE(run.Output().find('\xD9'), std::string::npos) << run.Transcript();  // ┘ in CP437
  for (unsigned char c : run.Output()) {
    if (c < 0x20) {
      EXPECT_TRUE(c == 0x1B || c == '\r' || c == '\n' || c == '\b' || c == '\a')
          << "byte " << int{c} << "\n"
          << run.Transcript();
    }
  }
}

TEST_F(SpineBoardTest, AWrongCommandLineShowsTheTwoCentredLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"FROB"},
      {"READ", "/#:5"},  // /# without /N: neither set-up runs, READ finds the kit closed
      {"read", "/#:5"},
      {"POSTNEWS"},  // the door connection opens only for the exact word POST
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
    Session run(Local(args, board_.Path()));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    ExpectTitleBanner(run.Term());
    EXPECT_TRUE(
        e2e::RowsShow(run.Term(), 7,
                      {"|CL|15Invalid, Missing, or Conflicting parameters.  Please try again.", "",
                       "|CL|07Read documentation on how to use the commandline properly.|07", ""}));
    EXPECT_FALSE(run.Term().Contains("Closing files"));
  }
}

TEST_F(SpineBoardTest, ADoorRunWithoutDoorSysSaysWhereItLooked) {
  board_.MakeDir("drop");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"READ"}, "DOOR.SYS"},
      // Switch values are taken in upper case.
      {{"VIEW", "/P:drop"}, "DROP\\DOOR.SYS"},
      {{"READ", "/P:drop\\"}, "DROP\\DOOR.SYS"},
  };
  for (const auto& [args, shown] : cases) {
    SCOPED_TRACE(args.back());
    Session run(Local(args, board_.Path()));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    ExpectTitleBanner(run.Term());
    EXPECT_TRUE(e2e::RowShows(run.Term(), 7,
                              "|CL|15Bellcast|07 cannot locate the door drop file - |15" + shown));
    EXPECT_FALSE(run.Term().Contains("Closing files"));  // no closing message
  }
}

// ---------------------------------------------------------------------------
// A remote caller on the line

class SpineCallerTest : public SpineBoardTest {
 protected:
  RunOptions Caller(std::vector<std::string> args, Channel channel = Channel::Pty) {
    return e2e::CallerRun(board_, std::move(args), channel);
  }
  void WriteDoorSys() {
    e2e::DoorSysCaller joe;  // user 2 of the sample board: flag A, so ANSI
    joe.Name = "Joe Caller";
    joe.UserNumber = 2;
    joe.Security = 50;
    joe.LastCallDate = "06/01/96";
    board_.WriteDoorSys(joe);
  }
  void SetUp() override {
    SpineBoardTest::SetUp();
    WriteDoorSys();
  }
};

const char kNoUnread[] =
    "|09■ |11There are no unread news bulletins.  Returning to The Sample Board.";

TEST_F(SpineCallerTest, AReadWithNothingNewReachesTheCallerInColour) {
  Session run(Caller({"READ"}));
  ASSERT_TRUE(run.WaitForText("There are no unread news bulletins."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  int column = 0, row = 0;
  ASSERT_TRUE(run.Term().Find("■ There are no unread", &column, &row));
  EXPECT_TRUE(e2e::RowShows(run.Term(), row, kNoUnread, column));
  EXPECT_GT(e2e::CountSgr(run.Output()), 0u) << run.Transcript();
  // Exact bytes: the clear screen is erase display and cursor home, the square is
  // the CP437 byte 0xFE, the line ends in CR LF.
  EXPECT_NE(run.Output().find("\x1b[2J\x1b[H"), std::string::npos) << run.Transcript();
  EXPECT_TRUE(
      e2e::HasSgrBetween(run.Output(), "\xFE ",
                         "There are no unread news bulletins.  Returning to The Sample Board.\r\n"))
      << run.Transcript();
  // Sysop-only text never reaches the caller; it goes to stderr, a file of its own.
  EXPECT_EQ(run.Output().find("Released: 08/14/95"), std::string::npos) << run.Transcript();
  EXPECT_EQ(run.Output().find("Closing files"), std::string::npos) << run.Transcript();
  EXPECT_NE(run.Stderr().find("Closing files.  Thanks for choosing Bellcast."), std::string::npos)
      << run.Transcript();
  EXPECT_EQ(run.Stderr().find("|11"), std::string::npos) << run.Transcript();
}

// Sysop-only text goes to stderr as plain lines, unless stderr is the caller's
// line itself (some boards hand a door's stderr to the caller).
TEST_F(SpineCallerTest, SysopTextNeverReachesTheCaller) {
  for (Channel channel : {Channel::Pty, Channel::Socket}) {
    for (bool stderr_is_line : {false, true}) {
      SCOPED_TRACE(std::string(channel == Channel::Pty ? "pty" : "socket") +
                   (stderr_is_line ? ", stderr on the line" : ", stderr a file of its own"));
      RunOptions o = Caller({"READ"}, channel);
      o.stderr_to_channel = stderr_is_line;
      Session run(o);
      ASSERT_TRUE(run.WaitForText("There are no unread news bulletins."));
      ASSERT_TRUE(run.WaitForExit());
      EXPECT_EQ(run.ExitCode(), 0);
      EXPECT_EQ(run.Output().find("Closing files"), std::string::npos) << run.Transcript();
      EXPECT_EQ(run.Output().find("Released: 08/14/95"), std::string::npos) << run.Transcript();
      if (!stderr_is_line) {
        EXPECT_NE(run.Stderr().find("Closing files.  Thanks for choosing Bellcast."),
                  std::string::npos)
            << run.Transcript();
      }
    }
  }
}

TEST_F(SpineCallerTest, ALocalConnectionInDoorSysDrawsTheConsole) {
  e2e::DoorSysCaller local;
  local.Port = "COM0:";
  local.Speed = 0;
  local.UserNumber = 2;
  board_.WriteDoorSys(local);
  RunOptions o = Caller({"READ"});
  o.remote_caller = false;  // the sysop's own terminal, UTF-8
  Session run(o);
  ASSERT_TRUE(run.WaitForText("There are no unread news bulletins."));
  ASSERT_TRUE(run.WaitForText("Closing files.  Thanks for choosing Bellcast."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

// DOOR.SYS as boards write it: LF-only lines, COM1 without its colon, trailing
// blanks, files cut after the user-number line, COM0: for telnet callers.
// Remote runs reach the caller (the title banner stays with the sysop); only a
// speed of 0 makes a local run, which draws the console.
TEST_F(SpineCallerTest, DoorSysIsReadAsBoardsWriteIt) {
  auto lines_of = [](const e2e::DoorSysCaller& c) {
    std::vector<std::string> lines;
    const std::string text = e2e::DoorSysText(c);
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  };
  auto join = [](const std::vector<std::string>& lines, size_t count, const char* eol) {
    std::string out;
    for (size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + eol;
    return out;
  };
  e2e::DoorSysCaller joe;  // user 2, flag A: ANSI
  joe.UserNumber = 2;
  e2e::DoorSysCaller anne;  // user 4, no A/V/R flag, NG: plain text
  anne.UserNumber = 4;
  anne.Graphics = false;
  std::vector<std::string> joe_lines = lines_of(joe);
  std::vector<std::string> no_colon = joe_lines;
  no_colon[0] = "COM1";
  std::vector<std::string> blanks = joe_lines;
  blanks[0] = "COM1:   ";
  blanks[1] = "38400  ";
  blanks[25] = "2   ";
  e2e::DoorSysCaller com0 = joe;
  com0.Port = "COM0:";
  e2e::DoorSysCaller stdio = joe;
  stdio.Port = "COM0:STDIO";
  e2e::DoorSysCaller telnet = joe;
  telnet.Port = "TELNET";
  e2e::DoorSysCaller speed0 = joe;
  speed0.Speed = 0;
  e2e::DoorSysCaller com0_speed0 = com0;
  com0_speed0.Speed = 0;
  struct Case {
    const char* name;
    std::string text;
    bool remote;
    bool ansi;
  };
  const std::vector<Case> cases = {
      {"CR LF, 52 lines", join(joe_lines, 52, "\r\n"), true, true},
      {"LF only", join(joe_lines, 52, "\n"), true, true},
      {"COM1 without colon", join(no_colon, 52, "\r\n"), true, true},
      {"trailing blanks", join(blanks, 52, "\r\n"), true, true},
      {"cut after line 26", join(joe_lines, 26, "\r\n"), true, true},
      {"plain-text caller, LF only", join(lines_of(anne), 52, "\n"), true, false},
      {"COM0 with a speed is a remote caller", e2e::DoorSysText(com0), true, true},
      {"COM0:STDIO with a speed", e2e::DoorSysText(stdio), true, true},
      {"TELNET with a speed", e2e::DoorSysText(telnet), true, true},
      {"speed 0", e2e::DoorSysText(speed0), false, true},
      {"COM0 and speed 0", e2e::DoorSysText(com0_speed0), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    board_.WriteFile("DOOR.SYS", c.text);
    RunOptions o = Caller({"READ"});
    o.remote_caller = c.remote;
    Session run(o);
    ASSERT_TRUE(run.WaitForText("There are no unread news bulletins."));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.Output().find("Released: 08/14/95") != std::string::npos, !c.remote)
        << run.Transcript();
    if (c.remote) {
      EXPECT_EQ(run.Output().find('\x1b') != std::string::npos, c.ansi) << run.Transcript();
    }
  }
}

TEST_F(SpineCallerTest, ALocalConnectionShowsTheStatusLine) {
  e2e::DoorSysCaller local;
  local.Port = "COM0:";
  local.Speed = 0;
  local.Name = "JOE CALLER";
  local.UserNumber = 2;
  board_.WriteDoorSys(local);
  RunOptions o = Caller({"VIEW"});
  o.remote_caller = false;
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  ASSERT_TRUE(run.WaitForQuiet(Ms{200}));
  // White on blue; the name in proper case; the speed field from column 62.
  EXPECT_TRUE(e2e::RowShows(run.Term(), 25,
                            "|17|15 BELLCAST (v1.21) ß.01|09  |07Joe Caller|08" +
                                std::string(27, ' ') + "|10 LOCAL|08  |02 N#1|08   |11DOS"));
  EXPECT_EQ(run.Term().CellAt(80, 25).Bg, 1) << run.Transcript();
  run.Send(" ");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(SpineCallerTest, SigtermEndsTheRunAndRestoresTheTty) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    Session run(Caller({"VIEW"}));
    ASSERT_TRUE(run.WaitForText("Press any key"));
    ASSERT_TRUE(run.WaitForQuiet(Ms{200}));
    ASSERT_EQ(kill(run.Pid(), sig), 0);
    ASSERT_TRUE(run.WaitForExit(Ms{3000}));
    EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
    termios after{};
    ASSERT_TRUE(run.CurrentMode(&after));
    EXPECT_EQ(after.c_lflag, run.InitialMode().c_lflag);
    EXPECT_EQ(after.c_iflag, run.InitialMode().c_iflag);
    EXPECT_EQ(after.c_oflag, run.InitialMode().c_oflag);
  }
}

TEST_F(SpineCallerTest, TheKitEndsTheCallWhenTimeIsUsedUp) {
  e2e::DoorSysCaller joe;
  joe.UserNumber = 2;
  joe.SecondsLeft = 2;
  board_.WriteDoorSys(joe);
  RunOptions o = Caller({"VIEW"});
  o.delay_scale = "1";  // real time: the clock counts two seconds down
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  ASSERT_TRUE(run.WaitForText("Your time for this call is used up.", Ms{8000}));
  ASSERT_TRUE(run.WaitForExit(Ms{3000}));
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(SpineCallerTest, TheKitEndsTheCallAfterInactivity) {
  // BELLCAST_DELAY_SCALE scales the 300-second limit down to 1.5 seconds.
  RunOptions o = Caller({"VIEW"});
  o.delay_scale = "0.005";
  Session run(o);
  ASSERT_TRUE(run.WaitForText("Press any key"));
  ASSERT_TRUE(run.WaitForText("No key pressed for 300 seconds.", Ms{8000}));
  ASSERT_TRUE(run.WaitForExit(Ms{3000}));
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(SpineCallerTest, TheTtyGetsItsModeBackAfterTheRun) {
  Session run(Caller({"VIEW"}));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  termios during{};
  ASSERT_TRUE(run.CurrentMode(&during));
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the caller's tty is not in raw mode";
  run.Send(" ");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  termios after{};
  ASSERT_TRUE(run.CurrentMode(&after));
  const termios& before = run.InitialMode();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

TEST_F(SpineCallerTest, CarrierLossWhenTheFarEndClosesEndsTheRun) {
  for (Channel channel : {Channel::Pty, Channel::Socket}) {
    SCOPED_TRACE(channel == Channel::Pty ? "pty" : "socket");
    Session run(Caller({"VIEW"}, channel));
    ASSERT_TRUE(run.WaitForText("Press any key"));
    ASSERT_TRUE(run.WaitForQuiet(Ms{200}));
    run.CloseFarEnd();
    ASSERT_TRUE(run.WaitForExit(Ms{3000}));
    EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
  }
}

TEST_F(SpineCallerTest, TelnetCommandsAreTakenOutOfTheInput) {
  Session run(Caller({"VIEW"}, Channel::Socket));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  // IAC DO ECHO, IAC WILL SUPPRESS-GO-AHEAD, IAC DO TERMINAL-TYPE,
  // IAC SB NAWS 0 80 0 25 IAC SE: none of them is a key.
  const std::string negotiation(
      "\xff\xfd\x01\xff\xfb\x03\xff\xfd\x18\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 18);
  run.Send(negotiation);
  ASSERT_TRUE(run.WaitForQuiet(Ms{500}));
  EXPECT_FALSE(run.Exited());
  EXPECT_TRUE(run.Term().Contains("Press any key")) << run.Transcript();
  run.Send("\r");
  ASSERT_TRUE(run.WaitForText("There are currently no available news items."));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST_F(SpineCallerTest, TheByte0xFFIsNeverSentOnASocket) {
  // A board name holding the CP437 byte 0xFF (a no-break blank) reaches the
  // caller through %BN; on a socket a blank goes in its place.
  std::string config = board_.ReadFile("RENEGADE.DAT");
  ASSERT_GE(config.size(), 987u);
  const std::string name = "Board\xFFName";
  config[369] = static_cast<char>(name.size());
  config.replace(370, name.size(), name);
  board_.WriteFile("RENEGADE.DAT", config);
  board_.Remove("Bellcast.CFG");  // built again from the board name
  ASSERT_TRUE(e2e::CreateConfiguration(board_));

  Session run(Caller({"READ"}, Channel::Socket));
  ASSERT_TRUE(run.WaitForText("Returning to Board"));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Output().find('\xff'), std::string::npos) << run.Transcript();
  EXPECT_TRUE(run.Term().Contains("Returning to Board Name.")) << run.Transcript();
}

TEST_F(SpineCallerTest, OutputGoesOutInFewLargeWrites) {
  // On a SOCK_SEQPACKET pair every write() of the program arrives as one chunk.
  Session run(Caller({"VIEW"}, Channel::SeqPacket));
  ASSERT_TRUE(run.WaitForText("Press any key"));
  ASSERT_TRUE(run.WaitForQuiet(Ms{300}));
  const auto& chunks = run.Chunks();
  size_t total = 0, largest = 0;
  for (size_t n : chunks) {
    total += n;
    largest = std::max(largest, n);
  }
  // The large banner and the pause prompt (about a kilobyte), sent before the
  // first wait for a key in a handful of writes, not one per character or line.
  EXPECT_GT(total, 600u) << run.Transcript();
  EXPECT_LE(chunks.size(), 4u) << run.Transcript();
  EXPECT_GE(largest * 10, total * 8) << run.Transcript();
}

}  // namespace
