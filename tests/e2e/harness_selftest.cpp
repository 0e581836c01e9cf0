// The harness proven against trivial programs, before the product is ready.
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::Ms;
using e2e::RunOptions;
using e2e::Session;

// Fills in just the program and its arguments and leaves the other options at their defaults.
// Tests that need another channel, directory or environment change the returned copy before they
// build a Session from it.
RunOptions Program(std::string binary, std::vector<std::string> args) {
  RunOptions o;
  o.binary = std::move(binary);
  o.args = std::move(args);
  return o;
}

TEST(HarnessSelfTest, RendersAnsiColoursAndUtf8OnAPty) {
  // The doubled backslashes pass \033 on as text, and printf turns it into the ESC byte when it
  // decodes its format.
  Session run(Program("/usr/bin/printf",
                      {"\\033[1;37mWhite\\033[0;31m red\\033[44m blue\\033[0m\\r\\nnext ◄┘"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.Term().Row(1), "White red blue");
  EXPECT_EQ(run.Term().Row(2), "next ◄┘");
  EXPECT_EQ(run.Term().CellAt(1, 1).Fg, 15);  // bold white is PC colour 15
  EXPECT_FALSE(run.Term().CellAt(1, 1).DefaultFg);
  // "White" fills columns 1 to 5 and the space column 6, so "red" starts at 7 and "blue" at 11.
  // The 0 in 0;31 ends the bold; with bold still on, red would be the bright colour 12.
  EXPECT_EQ(run.Term().CellAt(7, 1).Fg, 4);  // ANSI red is PC colour 4
  EXPECT_EQ(run.Term().CellAt(7, 1).Bg, 0);
  EXPECT_EQ(run.Term().CellAt(11, 1).Bg, 1);  // ANSI blue background is PC colour 1
  EXPECT_EQ(run.Term().CellAt(11, 1).Fg, 4);
  // CellAt takes the column first, so this is the start of row 2, written after the reset.
  EXPECT_TRUE(run.Term().CellAt(1, 2).DefaultFg);
  EXPECT_EQ(run.Term().CursorRow(), 2);
  // "next " and the two glyphs fill seven cells, which leaves the cursor on the eighth, although
  // the glyphs take several bytes each.
  EXPECT_EQ(run.Term().CursorColumn(), 8);
  EXPECT_NE(run.Output().find("\x1b[1;37m"), std::string::npos);
}

TEST(HarnessSelfTest, TheRowComparatorRejectsAWrongColourOrText) {
  Session run(Program("/usr/bin/printf", {"\\033[1;37mWhite\\033[0;31m red\\033[0m\\r\\n"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_TRUE(RowShows(run.Term(), 1, "|15White|04 red", 1));
  struct Case {
    const char* pipe;
    const char* what;
  };
  // Each entry departs from the accepted text in one respect, so a failure names what the
  // comparator overlooks. The shorter text makes sure that matching the start of a row is not
  // enough.
  const Case wrong[] = {
      {"|14White|04 red", "a wrong foreground"},
      {"|15White|12 red", "a wrong colour after the first"},
      {"|15White|04|17 red", "a wrong background"},
      {"|15Whito|04 red", "a wrong character"},
      {"|15White|04 re", "a shorter text"},
      {"|15White|04 red!", "a longer text"},
  };
  for (const Case& c : wrong) EXPECT_FALSE(RowShows(run.Term(), 1, c.pipe, 1)) << c.what;
  EXPECT_FALSE(RowShows(run.Term(), 1, "|15White|04 red", 2)) << "a wrong column";
}

TEST(HarnessSelfTest, DecodesCp437LikeACallersTerminal) {
  // The octal escapes are 0x0C, 0x11, 0xD9, 0xC4 and 0xFE, sent as single bytes that would not be
  // valid UTF-8 from 0xD9 on.
  RunOptions o = Program("/usr/bin/printf", {"gone\\014\\021\\331 \\304\\304 \\376"});
  o.remote_caller = true;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  // The form feed cleared the screen; 0x11 0xD9 are the glyphs ◄┘.
  EXPECT_EQ(run.Term().Row(1), "◄┘ ── ■");
  // The raw output still holds "gone", which the form feed took off the screen.
  EXPECT_EQ(run.Output(), "gone\x0c\x11\xD9 \xC4\xC4 \xFE");
  EXPECT_EQ(e2e::Cp437GlyphsToUtf8("\x11\xD9\xF9\xB3"), "◄┘∙│");
}

// The harness's CP437 table against glibc's converter, a source of its own.
TEST(HarnessSelfTest, Cp437TableAgreesWithIconvForTheUpperHalf) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and never end the
  // loop. Bytes below 0x20 are left out: iconv keeps them as control codes, while the harness
  // shows glyphs for them.
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* in_p = in;
    // iconv moves both pointers and lowers both counts, so they are set up afresh for each byte. A
    // box-drawing character leaves out_left at 5, and 8 - 5 gives its three UTF-8 bytes.
    char* out_p = out;
    size_t in_left = 1, out_left = sizeof out;
    ASSERT_NE(iconv(cd, &in_p, &in_left, &out_p, &out_left), static_cast<size_t>(-1)) << b;
    EXPECT_EQ(e2e::Cp437GlyphsToUtf8(std::string(1, static_cast<char>(b))),
              std::string(out, sizeof out - out_left))
        << "byte " << b;
  }
  iconv_close(cd);
}

TEST(HarnessSelfTest, FindsColourSequencesInBytes) {
  const std::string bytes = "a\x1b[1;37mb\x1b[0m\x1b[44mcd\x1b[2J";
  // The sequences ending in m count: 1;37, 0 and 44. The final 2J does not.
  EXPECT_EQ(e2e::CountSgr(bytes), 3u);
  EXPECT_TRUE(e2e::HasSgrBetween(bytes, "a", "b"));
  EXPECT_TRUE(e2e::HasSgrBetween(bytes, "b", "cd"));
  EXPECT_FALSE(e2e::HasSgrBetween(bytes, "cd", ""));  // erase display is no colour
  // Colour changes do lie between these two, but so does the letter b.
  EXPECT_FALSE(e2e::HasSgrBetween(bytes, "a", "c"));
  EXPECT_FALSE(e2e::HasSgrBetween("ab", "a", "b"));
}

TEST(HarnessSelfTest, FindsTextAndReportsItsColumn) {
  // The cursor sequence names the row first, so x lands at column 10 of row 5. The two line glyphs
  // take columns 3 and 4, which puts "ab" at column 5; counting their six bytes would give 9.
  Session run(Program("/usr/bin/printf", {"\\033[5;10Hx\\033[2;3H──ab"}));
  ASSERT_TRUE(run.WaitForExit());
  int column = 0, row = 0;
  ASSERT_TRUE(run.Term().Find("ab", &column, &row));
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(run.Term().CellAt(10, 5).Text, "x");
  EXPECT_FALSE(run.Term().Contains("zz"));
}

TEST(HarnessSelfTest, CapturesExitCodeAndStderrSeparately) {
  Session run(Program("/bin/sh", {"-c", "echo out; echo oops >&2; exit 3"}));
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 3);
  // The bare line feed shows that stderr bypasses the pty, which would have made it CR LF.
  EXPECT_EQ(run.Stderr(), "oops\n");
  EXPECT_EQ(run.Term().Row(1), "out");
}

TEST(HarnessSelfTest, PassesWorkingDirectoryAndEnvironment) {
  e2e::TempBoard board(false);
  RunOptions o = Program("/bin/sh", {"-c", "pwd; echo \"$LANG $BELLCAST_DELAY_SCALE $EXTRA\""});
  o.cwd = board.Path();
  o.env["EXTRA"] = "yes";
  o.utf8_locale = false;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Term().Row(1), board.Path());
  EXPECT_EQ(run.Term().Row(2), "C 0 yes");
}

TEST(HarnessSelfTest, AFailedWaitCarriesTheTranscriptAndKeepsItsDeadline) {
  // The sleep outlasts every wait below, so they fail by their own deadlines and not because the
  // program ended.
  Session run(Program("/bin/sh", {"-c", "printf 'shown\\033[31m'; sleep 5"}));
  ASSERT_TRUE(run.WaitForText("shown"));
  const auto start = std::chrono::steady_clock::now();
  // The result is kept instead of asserted, since the failure and its message are what is being
  // tested.
  const ::testing::AssertionResult missing = run.WaitForText("absent", Ms{300});
  EXPECT_LT(std::chrono::steady_clock::now() - start, Ms{2000});
  EXPECT_FALSE(missing);
  const std::string message = missing.message();
  EXPECT_NE(message.find("\"absent\""), std::string::npos) << message;
  EXPECT_NE(message.find("shown\\e[31m"), std::string::npos) << message;  // raw bytes, escaped
  EXPECT_NE(message.find(" 1|shown"), std::string::npos) << message;      // rendered screen
  EXPECT_FALSE(run.WaitForExit(Ms{200}));
}

TEST(HarnessSelfTest, SendsKeysOverEachChannel) {
  for (Channel channel : {Channel::Pty, Channel::Socket, Channel::Pipe}) {
    RunOptions o = Program("/bin/sh", {"-c", "read line; echo \"got:$line\""});
    o.channel = channel;
    Session run(o);
    run.Send("hello\n");
    ASSERT_TRUE(run.WaitForExit()) << static_cast<int>(channel);
    EXPECT_EQ(run.ExitCode(), 0);
    // A search instead of a comparison, because a pty also echoes the typed line and adds carriage
    // returns.
    EXPECT_NE(run.Output().find("got:hello"), std::string::npos) << run.Transcript();
  }
}

TEST(HarnessSelfTest, ClosingTheFarEndIsSeenByTheProgram) {
  // On a socket the program reads end of file; on a pty it gets SIGHUP.
  RunOptions socket = Program("/bin/cat", {});
  socket.channel = Channel::Socket;
  Session on_socket(socket);
  on_socket.Send("x");
  // A socket has no echo of its own, so the x coming back proves that cat is running before the
  // far end closes.
  ASSERT_TRUE(on_socket.WaitForBytes("x"));
  on_socket.CloseFarEnd();
  ASSERT_TRUE(on_socket.WaitForExit(Ms{3000}));
  EXPECT_EQ(on_socket.ExitCode(), 0);

  Session on_pty(Program("/bin/cat", {}));
  ASSERT_TRUE(on_pty.WaitForQuiet(Ms{100}));
  on_pty.CloseFarEnd();
  ASSERT_TRUE(on_pty.WaitForExit(Ms{3000}));
  // Death by a signal is reported the way a shell does it: 128 plus the signal number, here 129.
  EXPECT_EQ(on_pty.ExitCode(), 128 + SIGHUP);
}

TEST(HarnessSelfTest, HandsTheLineToAPeerAndTakesItBack) {
  RunOptions o =
      Program("/bin/sh", {"-c", "echo ping; read answer; echo \"heard:$answer\"; read x"});
  o.channel = Channel::Socket;
  Session run(o);
  // Takes "ping" off the line before the handover; left unread, it would be the line the peer
  // reads.
  ASSERT_TRUE(run.WaitForBytes("ping\n"));
  int code = -1;
  std::string peer_err;
  // The peer sends "pong", the program answers "heard:pong", and the peer reports that on its
  // stderr. The program's last read keeps it alive until "done" arrives from the session again.
  ASSERT_TRUE(run.HandOver({"/bin/sh", "-c", "echo pong; read l; echo peer-saw:$l >&2"}, "", &code,
                           &peer_err));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(peer_err, "peer-saw:heard:pong\n");
  run.Send("done\n");
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST(HarnessSelfTest, SeesATtyModeLeftChanged) {
  Session left_raw(Program("/bin/stty", {"raw", "-echo"}));
  ASSERT_TRUE(left_raw.WaitForExit());
  termios now{};
  // The mode belongs to the terminal and not to the process, so it can still be read after stty
  // has ended.
  ASSERT_TRUE(left_raw.CurrentMode(&now));
  EXPECT_NE(now.c_lflag, left_raw.InitialMode().c_lflag);

  // The counterpart: a program that leaves the terminal alone must show no difference.
  Session untouched(Program("/bin/true", {}));
  ASSERT_TRUE(untouched.WaitForExit());
  ASSERT_TRUE(untouched.CurrentMode(&now));
  EXPECT_EQ(now.c_lflag, untouched.InitialMode().c_lflag);
  EXPECT_EQ(now.c_iflag, untouched.InitialMode().c_iflag);
}

TEST(HarnessSelfTest, SeqPacketKeepsEachWriteAsOneChunk) {
  // The full path starts a separate printf process for each text, so each makes its own write.
  RunOptions o = Program("/bin/sh", {"-c", "/usr/bin/printf aaaa; /usr/bin/printf bbbbbb"});
  o.channel = Channel::SeqPacket;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Output(), "aaaabbbbbb");
  // A stream could merge the two writes into one chunk of 10.
  EXPECT_EQ(run.Chunks(), (std::vector<size_t>{4, 6}));
}

TEST(HarnessSelfTest, PlainPipeOutputIsKeptAsBytes) {
  RunOptions o = Program("/usr/bin/printf", {"one\\ntwo\\n"});
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  EXPECT_EQ(run.Output(), "one\ntwo\n");  // no pty, so no CR added
}

TEST(HarnessSelfTest, DoorSysHasThePublishedFiftyTwoLines) {
  e2e::DoorSysCaller caller;
  caller.Port = "COM0:";
  caller.Speed = 0;
  caller.Node = 3;
  caller.Name = "Jane Doe";
  caller.Security = 100;
  caller.LastCallDate = "08/14/95";
  caller.SecondsLeft = 1200;
  caller.Graphics = false;
  caller.PageLength = 20;
  caller.UserNumber = 7;
  const std::string text = e2e::DoorSysText(caller);
  std::vector<std::string> lines;
  size_t start = 0;
  // Each step goes past the two bytes of CR LF, so start ends just behind the last one and equals
  // the text's size only if nothing follows it.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size());  // every line ends in CR LF
  // Must stop the test on a mismatch, since the checks below index as far as lines[35].
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[0], "COM0:");
  EXPECT_EQ(lines[1], "0");
  EXPECT_EQ(lines[3], "3");
  EXPECT_EQ(lines[9], "Jane Doe");
  EXPECT_EQ(lines[14], "100");
  EXPECT_EQ(lines[16], "08/14/95");
  EXPECT_EQ(lines[17], "1200");
  // The time left again, in minutes: 1200 / 60 = 20. The 20 two lines on is the page length.
  EXPECT_EQ(lines[18], "20");
  EXPECT_EQ(lines[19], "NG");
  EXPECT_EQ(lines[20], "20");
  EXPECT_EQ(lines[25], "7");
  EXPECT_EQ(lines[35], "Jane Doe");
  EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1);
}

TEST(HarnessSelfTest, TempBoardIsRemovedAfterwards) {
  // Declared outside the block so that the path outlives the board, whose destructor removes the
  // folder.
  std::string path;
  {
    e2e::TempBoard board(false);
    path = board.Path();
    board.WriteDoorSys(e2e::DoorSysCaller{}, "");
    board.MakeDir("NODE1");
    board.WriteFile("NODE1/x.txt", "abc");
    EXPECT_EQ(board.ReadFile("NODE1/x.txt"), "abc");
    // Lists the top level alone: x.txt inside NODE1 does not appear.
    EXPECT_EQ(board.List(), (std::vector<std::string>{"DOOR.SYS", "NODE1"}));
    EXPECT_EQ(board.ReadFile("DOOR.SYS").substr(0, 7), "COM1:\r\n");
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

}  // namespace
