// The macro definitions screen: the four texts that Ctrl-D, Ctrl-E, Ctrl-F and
// Ctrl-R type in the line editor. Through the door kit when it is open, on the
// local console otherwise; Bellcast.CFG is written when the screen is left.
#pragma once

// Shows and edits the macros until Q, then saves NewsConfig (a failure to
// write is ignored) and sets the local text colour to 7.
void EditMacros();
