// The display and help files that ship with the program (BC-READ.HLP,
// BC-PLIST.HLP, BC-EDIT.HLP, BC-ACS.HLP, BC-INT.HLP, RGPIPE.ANS, RGPIPE.ASC),
// found beside the program itself: an installed program in PREFIX/bin finds
// them in PREFIX/share/bellcast, whatever the prefix; a program in a build
// tree finds the copies the build puts in share/bellcast under its own folder.
// A board's own copy is always looked for first; these are the fallback.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace plat {

// The names of the shipped files, as they are spelled in the folder.
inline constexpr std::array<std::string_view, 7> kShippedFileNames = {
    "BC-READ.HLP", "BC-PLIST.HLP", "BC-EDIT.HLP", "BC-ACS.HLP",
    "BC-INT.HLP",  "RGPIPE.ANS",   "RGPIPE.ASC",
};

// The folder of the shipped files, with a trailing '/'; empty when neither
// place exists (the program's own path cannot be read, or nothing is installed).
const std::string& ShippedFilesFolder();
// The shipped copy of a display or help file: for a name whose last component
// is one of the shipped files' names (in any case), its path in
// ShippedFilesFolder when it is there; otherwise empty.
std::string ShippedFile(std::string_view dos_name);

}  // namespace plat
