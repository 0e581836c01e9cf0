/*
 * Keeps the PUBLISH help as two constant tables: a coloured screen that is shown directly, and a
 * shorter block handed back as a string for the caller to place. Both describe switches that are
 * parsed elsewhere, so a change to a switch or its default has to be carried into these lines by
 * hand.
 */
#include "publish/publish_help.h"

#include "help/help_lines.h"
#include "platform/cp437.h"

namespace {

// clang-format off
constexpr HelpLine kPublishHelp[] = {
    HelpText("|CL|15BELLCAST (v1.21) Beta-01|08 - |07Web Publishing Help"_cp, 2),
    HelpText("|15  Available Switches:"_cp, 1),
    HelpRule(79, 1),
    HelpText("  |11<folder>          |08  ∙ │ ∙ |07Existing folder for index.html and news.atom"_cp, 1),
    HelpText("  |11/L:|03<filename>     |08  ∙ │ ∙ |07Alternative data file to publish |15[no extension]"_cp, 1),
    HelpText("  |11/S:|03<level>        |08  ∙ │ ∙ |07Security level of the anonymous reader (0)"_cp, 1),
    HelpText("  |11/B:|03<url>          |08  ∙ │ ∙ |07Web address of the page, for the feed's links"_cp, 1),
    HelpText("  |11/P:|03<doorfile path>|08  ∙ │ ∙ |07Path to door.sys, never published into"_cp, 1),
    HelpRule(79, 1),
    HelpText("|03  * Syntax: |11BELLCAST PUBLISH <folder> [option(s)]|07"_cp, 1),
};

// No colour codes such as |11 belong in these lines, since they are returned as plain text. The
// /P: switch appears only on the screen above.
constexpr HelpLine kPublishHelpText[] = {
    HelpText("", 1),
    HelpText("  PUBLISH <folder> [/L:base] [/S:level] [/B:url]"_cp, 1),
    HelpText("      Writes the news an anonymous reader may read into an existing folder"_cp, 1),
    HelpText("      as a web page (index.html) and an Atom feed (news.atom)."_cp, 1),
    HelpText("      See bellcast(1) or BELLCAST HELP PUBLISH."_cp, 1),
};
// clang-format on

}  // namespace

void ShowPublishHelp() { ShowHelpLines(kPublishHelp); }
std::string PublishHelpText() { return HelpLinesText(kPublishHelpText); }
