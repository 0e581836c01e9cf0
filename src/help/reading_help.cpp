// The help screens of the modes that show news: READ, VIEW, EDIT and OUTPUT.
#include "help/help_lines.h"
#include "help/help_screens.h"
#include "platform/cp437.h"

namespace {

// clang-format off
constexpr HelpLine kReadHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07News Reading Options"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path to door.sys (ie \"C:\\RENEGADE\")"_cp, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in |15[no extension]"_cp, 1),
    HelpText("  |11/H:|03<filename>     |08  ∙ │ ∙ |07Alternative header file (default=header) "_cp, 1),
    HelpText("  |11                |03  |08  ∙ │ ∙ |07|15[no extension]"_cp, 1),
    HelpText("  |11/I    |08              ∙ │ ∙ |07If switch is present it will ignore the news date"_cp, 1),
    HelpText("  |11/Z    |08              ∙ │ ∙ |07Quick Pack and Remove old entries before read"_cp, 1),
    HelpText("  |11/N|03                |08  ∙ │ ∙ |07No modem, local execution."_cp, 1),
    HelpText("  |11/#:|03<user number>  |08  ∙ │ ∙ |07User number specified, for local mode only."_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST READ [option(s)]|07"_cp, 1),
};

// The description of /H takes two entries, the second with blanks in place of the switch; its
// blanks are split by codes but still add up to 22 before the ∙. /I takes a file name here, while
// on the READ and OUTPUT screens it is a bare switch about dates. Its row is the longest at 78
// characters (28 up to the description, then 50), so longer wording would soon reach the 80
// columns.
constexpr HelpLine kViewHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07News Viewing Options"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path to door.sys (ie \"C:\\RENEGADE\")"_cp, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in |15[no extension]"_cp, 1),
    HelpText("  |11/H:|03<filename>     |08  ∙ │ ∙ |07Alternative header file (default=header) |15"_cp, 1),
    HelpText("  |11                |03  |08  ∙ │ ∙ |07|15[no extension]"_cp, 1),
    HelpText("  |11/R:|03               |08  ∙ │ ∙ |07Replace default header"_cp, 1),
    HelpText("  |11/I:|03<filename>     |08  ∙ │ ∙ |07Ansi to display at top of view mode|15 |15[no extension]"_cp, 1),
    HelpText("  |11/Z    |08              ∙ │ ∙ |07Quick Pack and Remove old entries before view"_cp, 1),
    HelpText("  |11/N|03                |08  ∙ │ ∙ |07No modem, local execution."_cp, 1),
    HelpText("  |11/#:|03<user number>  |08  ∙ │ ∙ |07User number specified, for local mode only."_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST VIEW [option(s)]|07"_cp, 1),
};

// The first entry has no text and no rule, only its line end, so the heading stands on row 2 and
// everything below is one row lower than on a screen without it. In the /Z entry the colour
// changes in the middle of the padding: 4 characters, 4 blanks and 14 blanks again make the 22
// columns before the ∙.
constexpr HelpLine kEditHelp[] = {
    HelpText(""_cp, 1),
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Edit Mode Help"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path to door.sys (ie \"C:\\RENEGADE\")"_cp, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in |15[no extension]"_cp, 1),
    HelpText("  |11/H:|03<filename>     |08  ∙ │ ∙ |07Alternative header file (default=header) "_cp, 1),
    HelpText("  |11                |03  |08  ∙ │ ∙ |07|15[no extension]"_cp, 1),
    HelpText("  |11/Z    |08              ∙ │ ∙ |07Quick Pack and Remove old entries before view"_cp, 1),
    HelpText("  |11/N|03                |08  ∙ │ ∙ |07No modem, local execution."_cp, 1),
    HelpText("  |11/#:|03<user number>  |08  ∙ │ ∙ |07User number specified, for local mode only."_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST EDIT [option(s)]|07"_cp, 1),
};

// The export file is an argument, so it appears in the syntax line and not among the switches.
// This list has no /P and no /N entry, unlike the other three screens here, so a line copied from
// one of them needs checking against this mode. Like EDIT, it opens with an entry that is only a
// line end.
constexpr HelpLine kOutputHelp[] = {
    HelpText(""_cp, 1),
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Output Mode Help"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in |15[no extension]"_cp, 1),
    HelpText("  |11/H:|03<filename>     |08  ∙ │ ∙ |07Alternative header file (default=header) "_cp, 1),
    HelpText("  |11                |03  |08  ∙ │ ∙ |07|15[no extension]"_cp, 1),
    HelpText("  |11/Z    |08              ∙ │ ∙ |07Quick Pack and Remove old entries before view"_cp, 1),
    HelpText("  |11/#:|03<user number>  |08  ∙ │ ∙ |07User number specified, for local mode only."_cp, 1),
    HelpText("  |11/I    |08              ∙ │ ∙ |07Ignore dates and export all items."_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST OUTPUT <filename.ext> [option(s)]|07"_cp, 1),
};

// clang-format on

}  // namespace

// The arrays are constexpr at namespace scope, so the span and the views inside it stay valid for
// the whole run. From row 1 the 13 entries lead to row 15, the heading counting twice.
void ShowReadHelp() { ShowHelpLines(kReadHelp); }
// One entry more than READ, so the cursor ends on row 16.
void ShowViewHelp() { ShowHelpLines(kViewHelp); }
// The empty first entry adds a row: 13 entries, 14 line ends, cursor on row 15.
void ShowEditHelp() { ShowHelpLines(kEditHelp); }
// Twelve entries with 13 line ends leave the cursor on row 14.
void ShowOutputHelp() { ShowHelpLines(kOutputHelp); }
