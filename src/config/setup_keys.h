// Keys for SETUP and its screens (ActiveReadKey): through the door kit when it
// is open, from the local keyboard otherwise. When no key can come any more (a
// script's keys on stdin are used up, the terminal went away) the run ends with
// exit code 0 and nothing is saved.
#pragma once

// The next key: an ordinary key is its CP437 code, an extended key comes as 0
// and then its scan code on the next call.
int ReadSetupKey();
// The next ordinary key; extended keys (arrows, function keys) are read whole and
// passed over, so that a scan code is never taken for a letter.
int ReadSetupPlainKey();
