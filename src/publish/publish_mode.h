// PUBLISH: the news as a web page and an Atom feed. `bellcast PUBLISH folder`
// writes index.html and news.atom into an existing folder, showing the items
// an anonymous reader may read (publish/published_items.h) newest first, with
// their colours and glyphs as a /U caller sees them (publish/web_text.h). A
// sysop's run, like PACK and ADD: no drop file, no caller, one line on the
// console. Switches: /L:base, /S:n (the reader's security level, 0 by
// default), /B:url (the page's address, for the feed's links), /P:path (the
// board's drop-file folder, also refused as a place to publish).
#pragma once

#include <string_view>

// Exit code of a PUBLISH that wrote nothing: a missing folder, one of the
// board's own folders, a switch it cannot use, or no news database. (A name that
// is one of the program's own files gives kExitOwnFileRefused.) Beside
// kExitNothingPosted and kExitOwnFileRefused, above every error number.
inline constexpr int kExitNothingPublished = 202;

// Runs PUBLISH and returns (exit code 0) once both files are in place; a
// refusal ends the run with its message, writing nothing.
void PublishMode();
// The same, with today's date "mm/dd/yy" given (the date seam for tests).
void PublishModeOn(std::string_view today_mmddyy);
