// File-attach downloads: the ";FILE" offer box, the protocol choice and the
// transfer program run on the caller's line; and the command templates in
// which the protocol and editor commands are written.
#pragma once

#include <string>
#include <string_view>

// Replaces %B %P %F %R %T %N %G (upper case only) with the door state's
// values and file_name; any other "%" pair is kept. At most 255 characters.
std::string ExpandTemplate(std::string_view command_template, std::string_view file_name);
// Offers the attached file for download. True when the caller chose a
// protocol (the item's reading pause then counts as done).
bool OfferAttachedFile(const std::string& attached_path);
