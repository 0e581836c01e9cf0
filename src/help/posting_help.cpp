// The help screens of the modes that write news: POST, ADD, PACK and SETUP.
#include "help/help_lines.h"
#include "help/help_screens.h"
#include "platform/cp437.h"

namespace {

// clang-format off
constexpr HelpLine kPostHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Posting Options"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path to door.sys (ie \"C:\\RENEGADE\")"_cp, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in [no extension]"_cp, 1),
    HelpText("  |11/T:|03\"xxx\"          |08  ∙ │ ∙ |07Set message title to \"xxx\""_cp, 1),
    HelpText("  |11/A:|03y|n             |08 ∙ │ ∙ |07News item abortable? [Y=yes, N=no]"_cp, 1),
    HelpText("  |11/E:|03y|n             |08 ∙ │ ∙ |07Display item everytime? [Y=yes, N=no]"_cp, 1),
    HelpText("  |11/K:|03<days>         |08  ∙ │ ∙ |07Number of days before removal of item"_cp, 1),
    HelpText("  |11/S:|03<security>     |08  ∙ │ ∙ |07The security level to use for news post (ie s50)"_cp, 1),
    HelpText("  |11/D:|03<pause>        |08  ∙ │ ∙ |07The amount of time to delay in seconds"_cp, 1),
    HelpText("  |11/Z                |08  ∙ │ ∙ |07Quick Pack and Remove old entries before post"_cp, 1),
    HelpText("  |11/N|03                |08  ∙ │ ∙ |07No modem, local execution."_cp, 1),
    HelpText("  |11/#:|03<user number>  |08  ∙ │ ∙ |07User number specified, for local mode only."_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST POST [option(s)]|07"_cp, 1),
};

// The file name is an argument and not a switch, so it stands first, without a slash. Its
// description takes two entries; the second begins with 22 blanks so that its ∙ falls in column 23
// like the others. In "y|n" the bar is followed by a letter that forms no code, so it is shown as
// it stands. The rule with two line ends leaves an empty row above the syntax line.
constexpr HelpLine kAddHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Autoposting Options"_cp, 2),
    HelpRule(79, 1),
    HelpText("  |11<filename.ext>    |08  ∙ │ ∙ |07Filename to include in a news item.  Uses the "_cp, 1),
    HelpText("                      |08∙ │ ∙ |07autoposting options in the configuration."_cp, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in [no extension]"_cp, 1),
    HelpText("  |11/T:|03\"xxx\"          |08  ∙ │ ∙ |07Set message title to \"xxx\""_cp, 1),
    HelpText("  |11/F:|03\"xxx\"          |08  ∙ │ ∙ |07Set message from to \"xxx\""_cp, 1),
    HelpText("  |11/A:|03y|n            |08  ∙ │ ∙ |07News item abortable? [Y=yes, N=no]"_cp, 1),
    HelpText("  |11/E:|03y|n            |08  ∙ │ ∙ |07Display item everytime? [Y=yes, N=no]"_cp, 1),
    HelpText("  |11/K:|03<days>         |08  ∙ │ ∙ |07Number of days before removal of item"_cp, 1),
    HelpText("  |11/S:|03<security>     |08  ∙ │ ∙ |07The security level to use for news post (ie s50)"_cp, 1),
    HelpText("  |11/D:|03<pause>        |08  ∙ │ ∙ |07The amount of time to delay in seconds"_cp, 1),
    HelpRule(79, 2),
    HelpText("|03  * Syntax: |11BELLCAST ADD <filename.ext> [option(s)]|07"_cp, 1),
};

// The single switch keeps the common layout: "  /L:<filename>" is padded to 20 columns and two
// more blanks come before the first ∙. Codes do not count towards the padding, so the width has to
// be checked on the text without them.
constexpr HelpLine kPackHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07News Packing Help"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to post in [no extension]"_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST PACK [option(s)]|07"_cp, 1),
};

// The empty rows around the paragraph come from line ends, not from entries of their own: the
// first rule and the last sentence each have two. The |15 and |07 around BELLCAST.DOC change only
// the colour and leave the spacing alone.
constexpr HelpLine kSetupHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Setup Help"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 2),
    HelpText("|07      Setup is fairly self explanatory.  It allows you to edit your "_cp, 1),
    HelpText("|07      specific news options that affect only your system.  Detailed "_cp, 1),
    HelpText("|07      help on this option is located in the |15BELLCAST.DOC|07 file."_cp, 2),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST SETUP|07"_cp, 1),
};

// clang-format on

}  // namespace

// The array converts to a span that carries its own length, so an entry can be added without
// changing a count. The 16 entries make 17 line ends, as the heading has two, and the cursor goes
// from row 1 to row 18.
void ShowPostHelp() { ShowHelpLines(kPostHelp); }
// The heading and the second rule have two line ends each, so 14 entries fill 16 rows.
void ShowAddHelp() { ShowHelpLines(kAddHelp); }
void ShowPackHelp() { ShowHelpLines(kPackHelp); }
// Three of the eight entries have two line ends, which makes 11 rows and leaves the cursor on row
// 12.
void ShowSetupHelp() { ShowHelpLines(kSetupHelp); }
