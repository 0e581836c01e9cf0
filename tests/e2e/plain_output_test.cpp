// What a sysop's shell and cron see: --version and --help without any board
// files, and the plain lines of a PACK run from cron, readable as UTF-8 or
// ASCII whatever the locale (iconv -f utf-8 reads both).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/e2e_harness.h"

namespace {

using e2e::Channel;
using e2e::RunOptions;
using e2e::Session;

// The cast matters where plain char is signed: byte 0xE2 would otherwise compare as -30 and pass
// as ASCII. Empty input returns true, so callers must also check that the expected text is there.
bool IsAscii(const std::string& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Runs iconv, the tool a sysop reads a log through, on the bytes.
bool IconvReadsAsUtf8(const e2e::TempBoard& folder, const std::string& bytes) {
  folder.WriteFile("log.txt", bytes);
  // The path stands in single quotes for the shell, so the folder's path must not hold a single
  // quote itself. The converted text is thrown away, as only iconv's exit status counts: it fails
  // on a byte sequence that is not valid UTF-8.
  const std::string command =
      "iconv -f utf-8 -t utf-8 '" + folder.File("log.txt") + "' >/dev/null 2>&1";
  // Zero means that the shell ran and iconv accepted every byte; a machine without iconv therefore
  // gives false too.
  return std::system(command.c_str()) == 0;
}

// Compared byte for byte with the whole of stdout, so a change to the syntax screen has to be made
// here as well, and this source has to stay saved as UTF-8.
const char kSyntaxUtf8[] =
    "■ Syntax : BELLCAST [mode] [option(s)]\n"
    "\n"
    "──────────────────────────────────────────────────────────────────────────────\n"
    "   Program Modes Available:\n"
    "──────────────────────────────────────────────────────────────────────────────\n"
    "   -  POST   - Creates a news bulletin and enters the line editor.\n"
    "   -  READ   - Display the currently available news items to users.\n"
    "   -  PACK   - Pack the news file and remove old and deleted entries.\n"
    "   -  SETUP  - Customize news settings and bulletin board defaults.\n"
    "   -  EDIT   - Edit news content, status, or options on items.\n"
    "   -  ADD    - Autoposts a news message from a ascii text file.\n"
    "   -  VIEW   - Display and read from a list of available news items.\n"
    "   -  OUTPUT - Export of news to a file for Offline Mail, etc.\n"
    "──────────────────────────────────────────────────────────────────────────────\n"
    "  If you require assistance, please type BELLCAST HELP [mode].\n"
    "──────────────────────────────────────────────────────────────────────────────\n";

// --help adds PUBLISH after the syntax screen, which stays as the other modes show it.
const char kPublishUtf8[] =
    "\n"
    "  PUBLISH <folder> [/L:base] [/S:level] [/B:url]\n"
    "      Writes the news an anonymous reader may read into an existing folder\n"
    "      as a web page (index.html) and an Atom feed (news.atom).\n"
    "      See bellcast(1) or BELLCAST HELP PUBLISH.\n";

TEST(InfoOptions, VersionAndHelpWorkInAnEmptyFolder) {
  struct Case {
    std::vector<std::string> args;
    bool utf8;
    // Read only when utf8 is true; an ASCII row leaves it empty and is checked by fragments.
    std::string expected;
  } cases[] = {
      {{"--version"},
       true,
       "bellcast (Bellcast for Linux) 1.21\nA system-news door for bulletin board systems.\n"},
      {{"--help"}, true, std::string(kSyntaxUtf8) + kPublishUtf8},
      {{"--help", "READ"}, false, ""},  // ASCII: checked below
  };
  for (const Case& c : cases) {
    // The suffix tells the two --help rows apart in a failure message.
    SCOPED_TRACE(c.args[0] + (c.utf8 ? " UTF-8" : " ASCII"));
    e2e::TempBoard empty(false);
    RunOptions o;
    o.args = c.args;
    o.cwd = empty.Path();
    o.channel = Channel::Pipe;
    o.utf8_locale = c.utf8;
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.Stderr(), "") << run.Transcript();
    EXPECT_TRUE(empty.List().empty()) << "files were written";
    if (c.utf8) {
      EXPECT_EQ(run.Output(), c.expected) << run.Transcript();
    } else {
      EXPECT_TRUE(IsAscii(run.Output())) << run.Transcript();
      // Position 0 means that nothing may come before the syntax line. The square turns into an
      // asterisk and the ruled line into hyphens.
      EXPECT_EQ(run.Output().find("* Syntax : BELLCAST [mode] [option(s)]\n\n---"), 0u)
          << run.Transcript();
      EXPECT_NE(run.Output().find("\n   -  OUTPUT - Export of news"), std::string::npos);
    }
  }
}

// Nothing else changes meaning: a mode word stays one, even after --help.
TEST(InfoOptions, OnlyTheFirstArgumentIsAnOption) {
  e2e::TempBoard empty(false);
  RunOptions o;
  o.args = {"HELP", "--version"};
  o.cwd = empty.Path();
  o.channel = Channel::Pipe;
  Session run(o);
  ASSERT_TRUE(run.WaitForExit());
  // The absence of the version text would also hold for empty output; the next check shows that
  // HELP ran as a mode and went looking for the board's files.
  EXPECT_EQ(run.Output().find("Bellcast for Linux) 1.21"), std::string::npos) << run.Transcript();
  EXPECT_NE(run.Output().find("Renegade.dat not found"), std::string::npos) << run.Transcript();
}

// PACK from cron: stdout a file, the environment empty (no LANG) or UTF-8.
TEST(PlainOutput, APackFromCronIsReadableWithOrWithoutAUtf8Locale) {
  // Both passes share this board, so the second packs what the first left behind. The checks
  // therefore look for the words of the summary and not for a number of removed items.
  e2e::TempBoard board;
  ASSERT_TRUE(board.HasSample()) << board.SampleError();
  ASSERT_TRUE(e2e::CreateConfiguration(board));
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "LANG=C.UTF-8" : "env -i");
    RunOptions o;
    o.cwd = board.Path();
    o.channel = Channel::Pipe;
    if (utf8) {
      o.args = {"PACK"};
    } else {
      // As cron starts it: env -i, only what the sanitizer build needs kept.
      o.binary = "/usr/bin/env";
      // env -i drops every inherited variable, so whatever the program still needs is handed over
      // as NAME=value; a variable that is unset here is skipped.
      o.args = {"-i", "BELLCAST_DELAY_SCALE=0"};
      for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
          o.args.push_back(std::string(name) + "=" + value);
      // env takes assignments up to the first argument without an equals sign and runs that one,
      // so the program's path must follow them and PACK must follow the path.
      o.args.push_back(e2e::BinaryPath());
      o.args.push_back("PACK");
    }
    Session run(o);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0) << run.Transcript();
    const std::string& out = run.Output();
    // Stops here if the summary is missing, because empty output would pass the iconv and ASCII
    // checks below.
    ASSERT_NE(out.find("items removed."), std::string::npos) << run.Transcript();
    // Holds in both passes since ASCII is a subset of UTF-8. A raw CP437 line, a run of 0xC4
    // bytes, would be rejected.
    EXPECT_TRUE(IconvReadsAsUtf8(board, out)) << e2e::EscapeBytes(out);
    EXPECT_TRUE(IconvReadsAsUtf8(board, run.Stderr())) << e2e::EscapeBytes(run.Stderr());
    if (utf8) {
      EXPECT_NE(out.find("■ Closing files; Thanks for choosing Bellcast."), std::string::npos)
          << run.Transcript();
      EXPECT_NE(out.find("────────"), std::string::npos) << run.Transcript();
    } else {
      EXPECT_TRUE(IsAscii(out)) << e2e::EscapeBytes(out);
      EXPECT_TRUE(IsAscii(run.Stderr())) << e2e::EscapeBytes(run.Stderr());
      EXPECT_NE(out.find("* Closing files; Thanks for choosing Bellcast."), std::string::npos)
          << run.Transcript();
      EXPECT_NE(out.find("--------"), std::string::npos) << run.Transcript();
      EXPECT_NE(out.find("BELLCAST (v1.21) B.01 | Released: 08/14/95 |"), std::string::npos)
          << run.Transcript();
    }
  }
}

}  // namespace
