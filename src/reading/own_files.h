// The program's own files, guarded against exports and imports: an export (OUTPUT,
// the line editor's X) or an import (the editor's T) that names the news index or
// text file, any other news database of a folder (a <name>.IDX beside its
// <name>.DAT), Bellcast.CFG, a board file, the item header template, DEVICES.LST,
// the drop files of the /P: folder and the current one, the full-screen editor's
// work file (and anything in a run's hand-off folder, BCEDIT.<process id>, which
// holds another node's work file and drop file while it edits), the database
// lock or swap note, or a scratch or swap file (this
// run's or any other's, by its name pattern) is refused before anything is
// opened. So is a name with a DOS drive letter, which means nothing here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The head of a run's folder for the full-screen editor hand-off, BCEDIT.<pid>.
inline constexpr std::string_view kEditorRunFolderHead = "BCEDIT.";

// What dos_name would hit ("the news index", ...), or empty when it is none of
// the program's own files. An existing file is compared by device and inode (a
// link or another spelling is caught); a name that does not exist (yet) by its
// folder and its name without regard to case, as a later lookup would find it.
std::string OwnFileHit(std::string_view dos_name);
// OwnFileHit of each name, the program's own files looked up once for all.
std::vector<std::string> OwnFileHits(const std::vector<std::string>& dos_names);
// What the name was asked for: an export writes it, an import reads it.
enum class OwnFileUse { Export, Import };
// The refusal to show (pipe codes, one line) when dos_name is one of the
// program's own files; empty when the name may be used.
std::string OwnFileRefusal(std::string_view dos_name, OwnFileUse use = OwnFileUse::Export);
