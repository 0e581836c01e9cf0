// The syntax screen and the screen for a help topic that does not exist.
#include "help/help_lines.h"
#include "help/help_screens.h"
#include "platform/cp437.h"

namespace {

// clang-format off
constexpr HelpLine kSyntaxScreen[] = {
    HelpText("|03■ Syntax : |11BELLCAST [mode] [option(s)] "_cp, 2),
    HelpRule(78, 1),
    HelpText("|15   Program Modes Available:"_cp, 1),
    HelpRule(78, 1),
    HelpText("|08   - |15 POST|08   - |07Creates a news bulletin and enters the line editor."_cp, 1),
    HelpText("|08   - |15 READ|08   - |07Display the currently available news items to users."_cp, 1),
    HelpText("|08   - |15 PACK|08   - |07Pack the news file and remove old and deleted entries."_cp, 1),
    HelpText("|08   - |15 SETUP|08  - |07Customize news settings and bulletin board defaults."_cp, 1),
    HelpText("|08   - |15 EDIT|08   - |07Edit news content, status, or options on items."_cp, 1),
    HelpText("|08   - |15 ADD|08    - |07Autoposts a news message from a ascii text file."_cp, 1),
    HelpText("|08   - |15 VIEW|08   - |07Display and read from a list of available news items."_cp, 1),
    HelpText("|08   - |15 OUTPUT|08 - |07Export of news to a file for Offline Mail, etc."_cp, 1),
    HelpRule(78, 1),
    HelpText("|03|07  If you require assistance, please type |15BELLCAST HELP [mode]|07."_cp, 1),
    HelpRule(78, 1, "|07"_cp),
};

// The first sentence has codes between its leading blanks, yet 3 + 2 + 1 gives the same indent of
// six as the two lines below it. The ◄┘ turns into the two CP437 bytes 0x11 and 0xD9, one column
// each. Double line ends after the first rule and after the last sentence set the paragraph off
// with empty rows.
constexpr HelpLine kHelpNotFound[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Help System"_cp, 2),
    HelpRule(79, 2),
    HelpText("|07   |08  |07 There seems to be no help available on the requested area.  If you are"_cp, 1),
    HelpText("|07      having difficulties please type \"|15BELLCAST◄┘|07\" at the dos command or "_cp, 1),
    HelpText("|07      read |15BELLCAST.DOC|07 for information on how to use the help system."_cp, 2),
    HelpRule(79, 1),
};

// clang-format on

}  // namespace

// Fifteen entries with 16 line ends: the cursor goes from row 1 to row 17.
void ShowSyntaxScreen() { ShowHelpLines(kSyntaxScreen); }
void ShowHelpNotFound() { ShowHelpLines(kHelpNotFound); }
// Built from the same array as the screen, so a mode added there appears in both. The tail of the
// last rule is only a colour code and leaves nothing in the text.
std::string SyntaxScreenText() { return HelpLinesText(kSyntaxScreen); }
