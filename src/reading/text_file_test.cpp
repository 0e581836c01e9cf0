/*
 * Shows small files through ShowTextFile on a remote session and checks the result in two places:
 * the rows and cells of the local console, and the bytes sent to the far end. Each test writes its
 * own file into a temporary folder, and the fixture clears the console first, so row 1 is the
 * first line shown.
 */
#include "reading/text_file.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/console.h"
#include "support/kit_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class ShowTextFileTest : public KitFixture {
 protected:
  void SetUp() override {
    KitFixture::SetUp();
    // Scales the delays to nothing, so the one second wait after a missing file does not slow the
    // tests.
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    folder_ = temp_.Path();
    OpenRemote(1);
    plat::ConsoleClearScreen();
  }
  void TearDown() override { KitFixture::TearDown(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return (folder_ / name).string();
  }
  static std::string Row(int row) {
    std::string text = plat::ConsoleRowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is an
    // empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  TempFolder temp_{"bellcast-txt"};
  fs::path folder_;
};

TEST_F(ShowTextFileTest, ShowsLinesAndEndsWithoutALineEnd) {
  ShowTextFile(Write("HELP.HLP", "|15First line\r\n; a comment\r\nSecond line\r\n"));
  EXPECT_EQ(Row(1), "First line");
  EXPECT_EQ(Row(2), "Second line");
  EXPECT_EQ(plat::ConsoleCursorRow(), 2) << "no line end after the last line";
  EXPECT_EQ(plat::ConsoleCursorColumn(), 12);
  EXPECT_EQ(Sent().find("comment"), std::string::npos);
}

TEST_F(ShowTextFileTest, AFileOfCommentsShowsNothing) {
  ShowTextFile(Write("C.HLP", ";one\r\n;two\r\n;three"));
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(plat::ConsoleCursorColumn(), 1);
}

TEST_F(ShowTextFileTest, LinesAreCutAt79VisibleCharacters) {
  const std::string visible(100, 'x');
  // The cut falls inside the second half: 50 characters come before "|12" and 29 after it, so
  // column 79 must have colour 12.
  ShowTextFile(Write("L.HLP", "|14|16" + visible.substr(0, 50) + "|12" + visible.substr(50)));
  EXPECT_EQ(Row(1), std::string(79, 'x')) << "colour codes do not count toward the limit";
  EXPECT_EQ(plat::ConsoleCellAt(79, 1).Attr & 0x0F, 12);
}

TEST_F(ShowTextFileTest, ColourCarriesOverOnABlackBackground) {
  ShowTextFile(Write("K.HLP", "|20|10green on red\r\nstill green\r\n"));
  EXPECT_EQ(plat::ConsoleCellAt(1, 2).Attr, 10) << "foreground 10 on background 0";
}

TEST_F(ShowTextFileTest, TheSpaceBarAborts) {
  // A short page makes the display wait after the first line; the far end
  // answers the pause and presses the space bar in the same breath.
  DoorState.PageLength = 3;
  std::thread far_end([&] {
    std::string seen;
    // Waits for output before typing, because ShowTextFile flushes the input when it starts and
    // would lose earlier keys.
    for (int i = 0; i < 100 && seen.empty(); ++i) seen += Sent();
    Type("  ");
  });
  ShowTextFile(Write("LONG.HLP", "one\r\ntwo\r\nthree\r\nfour\r\n"));
  far_end.join();
  EXPECT_EQ(Row(1), "one");
  EXPECT_EQ(Row(2), "Aborted.");
  EXPECT_EQ(Row(3), "");
}

TEST_F(ShowTextFileTest, AMissingFileIsReported) {
  ShowTextFile((folder_ / "NONE.HLP").string());
  EXPECT_EQ(Row(1), "Display file bad or missing.");
}

}  // namespace
