// The codes an item's header and text lines may carry: the header codes led by
// "@" (@ST @NT @LB @PO @TL @BD @UN @UH) and the bracketed placeholders of the
// text ([HANDLE] [NAME] [FIRST] [LAST] [TIMELEFT] [BAUD] [CALLS] [ENV] [NODE]).
// Both are upper case only; a value put in is never scanned again.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Appends a blank, then replaces every header code from the current item, the
// caller and the door state. Every value but that of @ST then overwrites as many
// characters behind it as it has, so the columns reserved behind a code hold.
std::string ExpandHeaderCodes(std::string_view text);
// Replaces the placeholders with the caller's values. The caller's record is
// first read again from USERS.DAT (record DoorState.UserNumber, when the file is
// open and the text holds a "["), so a name changed on the board shows at once.
std::string ExpandPlaceholders(std::string_view text);
// A placeholder's name and what makes its value.
struct PlaceholderValue {
  std::string_view Name;
  std::string (*Value)();
};
// Replaces every name of table found in text by its value (a value put in is
// never scanned again), the whole cut to 255 characters.
std::string FillPlaceholders(std::string_view text, std::span<const PlaceholderValue> table);
