/*
 * Draws each help screen on the console and checks chosen rows, the place where the cursor is left
 * and, for the READ screen, the colours of single cells. A table of ScreenCase entries feeds one
 * parameterised test, whose fixture resets the console first so that a screen's first line lands
 * on row 1. The expected texts are CP437 bytes without colour codes or trailing blanks. An entry
 * added to a screen moves the rows below it, so the row numbers and next_row of its case have to
 * move too.
 */
#include "help/help_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace {

// A row of the local console without its trailing blanks.
std::string Row(int row) {
  // ConsoleRowText gives the row at its full width, padded with blanks. Dropping them lets an
  // empty row compare equal to "" and hides a blank that ends a help line, such as the one after
  // "Uses the" on the ADD screen.
  std::string text = plat::ConsoleRowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A line written with |CL: centred on the 80 columns.
std::string Centred(const std::string& text) {
  // The halving rounds down: the SETUP heading has 37 characters, so it gets 39 - 18 = 21 blanks
  // and begins in column 22. The text must come without colour codes and with at most 79
  // characters, because a longer one makes the count negative before the cast to size_t.
  return std::string(static_cast<std::size_t>(39 - static_cast<int>(text.size()) / 2), ' ') + text;
}

// In CP437 a '─' is one byte, so count is the number of bytes as well as of columns.
std::string Dashes(int count) { return std::string(static_cast<std::size_t>(count), '\xC4'); }

// Eight characters wide. The switch text before it is padded to 20 columns, which puts the first ∙
// in column 23 and the description in column 29.
const std::string kSwitchBar = "  \xF9 \xB3 \xF9 ";  // the "∙ │ ∙" column of the switch lines

struct ScreenCase {
  // Used in the failure messages and, with blanks replaced, as the end of the test's name, so it
  // must be unique in the table.
  const char* name;
  void (*show)();
  // Rows count from 1. A row that is left out is not compared, so a change there goes unnoticed
  // unless it also moves the cursor.
  std::vector<std::pair<int, std::string>> rows;  // row number and its text
  // One below the last line, since every screen ends with a single line end: PACK fills rows 1 to
  // 7 and leaves the cursor on row 8.
  int next_row;                                   // where the cursor is left
};

class HelpScreen : public ::testing::TestWithParam<ScreenCase> {
 protected:
  // The screens do not clear the console, so a cursor left lower down by an earlier test would
  // shift every row number in the table.
  void SetUp() override { plat::ConsoleReset(); }
  void TearDown() override { plat::ConsoleReset(); }
};

TEST_P(HelpScreen, ShowsItsLinesInPlace) {
  const ScreenCase& c = GetParam();
  c.show();
  // EXPECT lets the loop go on after a mismatch, so one run reports all the wrong rows of a
  // screen.
  for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), text) << c.name << " row " << row;
  EXPECT_EQ(plat::ConsoleCursorRow(), c.next_row) << c.name;
  // Column 1 shows that the last line was ended, not just written.
  EXPECT_EQ(plat::ConsoleCursorColumn(), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, HelpScreen,
    ::testing::Values(
        ScreenCase{"syntax",
                   ShowSyntaxScreen,
                   {{1, "\xFE Syntax : BELLCAST [mode] [option(s)]"},
                    {2, ""},
                    {3, Dashes(78)},
                    {4, "   Program Modes Available:"},
                    {5, Dashes(78)},
                    {6, "   -  POST   - Creates a news bulletin and enters the line editor."},
                    {9, "   -  SETUP  - Customize news settings and bulletin board defaults."},
                    {13, "   -  OUTPUT - Export of news to a file for Offline Mail, etc."},
                    {14, Dashes(78)},
                    {15, "  If you require assistance, please type BELLCAST HELP [mode]."},
                    {16, Dashes(78)}},
                   17},
        ScreenCase{
            "read",
            ShowReadHelp,
            {{1, Centred("BELLCAST (v1.21) Beta-01 - News Reading Options")},
             {2, ""},
             {3, "  Available Switches:"},
             {4, Dashes(79)},
             {5, "  /P:<doorfile path>" + kSwitchBar + "Path to door.sys (ie \"C:\\RENEGADE\")"},
             {8, "                    " + kSwitchBar + "[no extension]"},
             {9, "  /I                " + kSwitchBar +
                     "If switch is present it will ignore the news date"},
             {13, Dashes(79)},
             {14, "  * Syntax: BELLCAST READ [option(s)]"}},
            15},
        ScreenCase{"view",
                   ShowViewHelp,
                   {{1, Centred("BELLCAST (v1.21) Beta-01 - News Viewing Options")},
                    {9, "  /R:               " + kSwitchBar + "Replace default header"},
                    {10, "  /I:<filename>     " + kSwitchBar +
                             "Ansi to display at top of view mode [no extension]"},
                    {15, "  * Syntax: BELLCAST VIEW [option(s)]"}},
                   16},
        ScreenCase{"edit",
                   ShowEditHelp,
                   {{1, ""},
                    {2, Centred("BELLCAST (v1.21) Beta-01 - Edit Mode Help")},
                    {10, "  /Z                " + kSwitchBar +
                             "Quick Pack and Remove old entries before view"},
                    {14, "  * Syntax: BELLCAST EDIT [option(s)]"}},
                   15},
        ScreenCase{
            "output",
            ShowOutputHelp,
            {{1, ""},
             {2, Centred("BELLCAST (v1.21) Beta-01 - Output Mode Help")},
             {11, "  /I                " + kSwitchBar + "Ignore dates and export all items."},
             {12, Dashes(79)},
             {13, "  * Syntax: BELLCAST OUTPUT <filename.ext> [option(s)]"}},
            14},
        ScreenCase{"post",
                   ShowPostHelp,
                   {{1, Centred("BELLCAST (v1.21) Beta-01 - Posting Options")},
                    {7, "  /T:\"xxx\"          " + kSwitchBar + "Set message title to \"xxx\""},
                    {8, "  /A:y|n              \xF9 \xB3 \xF9 News item abortable? [Y=yes, N=no]"},
                    {17, "  * Syntax: BELLCAST POST [option(s)]"}},
                   18},
        ScreenCase{
            "add",
            ShowAddHelp,
            {{1, Centred("BELLCAST (v1.21) Beta-01 - Autoposting Options")},
             {3, Dashes(79)},
             {4, "  <filename.ext>    " + kSwitchBar +
                     "Filename to include in a news item.  Uses the"},
             {5, "                      \xF9 \xB3 \xF9 autoposting options in the configuration."},
             {8, "  /F:\"xxx\"          " + kSwitchBar + "Set message from to \"xxx\""},
             {14, Dashes(79)},
             {15, ""},
             {16, "  * Syntax: BELLCAST ADD <filename.ext> [option(s)]"}},
            17},
        ScreenCase{"pack",
                   ShowPackHelp,
                   {{1, Centred("BELLCAST (v1.21) Beta-01 - News Packing Help")},
                    {5, "  /L:<filename>     " + kSwitchBar +
                            "Alternative data file to post in [no extension]"},
                    {6, Dashes(79)},
                    {7, "  * Syntax: BELLCAST PACK [option(s)]"}},
                   8},
        ScreenCase{"setup",
                   ShowSetupHelp,
                   {{1, Centred("BELLCAST (v1.21) Beta-01 - Setup Help")},
                    {4, Dashes(79)},
                    {5, ""},
                    {6, "      Setup is fairly self explanatory.  It allows you to edit your"},
                    {8, "      help on this option is located in the BELLCAST.DOC file."},
                    {9, ""},
                    {10, Dashes(79)},
                    {11, "  * Syntax: BELLCAST SETUP"}},
                   12},
        ScreenCase{
            "not found",
            ShowHelpNotFound,
            {{1, Centred("BELLCAST (v1.21) Beta-01 - Help System")},
             {2, ""},
             {3, Dashes(79)},
             {4, ""},
             {5, "      There seems to be no help available on the requested area.  If you are"},
             {6,
              "      having difficulties please type \"BELLCAST\x11\xD9\" at the dos command or"},
             {7, "      read BELLCAST.DOC for information on how to use the help system."},
             {8, ""},
             {9, Dashes(79)}},
            10}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter name, so "not found"
      // becomes "not_found".
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// A plain TEST, so the fixture's SetUp and TearDown do not run here despite the shared name; the
// body resets the console itself at both ends.
TEST(HelpScreen, UsesTheColoursOfItsCodes) {
  plat::ConsoleReset();
  ShowReadHelp();
  // "  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path ...": light cyan, cyan, dark grey, grey.
  EXPECT_EQ(plat::ConsoleCellAt(3, 5).Attr, 11);
  // Cells are addressed by column, then row. Codes take up no columns: "  /P:" fills columns 1 to
  // 5, so column 6 holds the '<' that |03 colours.
  EXPECT_EQ(plat::ConsoleCellAt(6, 5).Attr, 3);
  EXPECT_EQ(plat::ConsoleCellAt(23, 5).Attr, 8);
  // The last blank of the bar still belongs to |08; the colour changes with the first letter of
  // "Path" in column 29.
  EXPECT_EQ(plat::ConsoleCellAt(28, 5).Attr, 8);
  EXPECT_EQ(plat::ConsoleCellAt(29, 5).Attr, 7);
  EXPECT_EQ(plat::ConsoleCellAt(1, 4).Attr, 8);  // the rule
  plat::ConsoleReset();
}

}  // namespace
