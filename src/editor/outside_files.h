// Files named by the caller (import, export, attach): only regular files are
// read or written, and nothing blocks on the way (a FIFO, a directory or a
// device counts as a file that does not exist).
#pragma once

#include <string>

// Opens the named file for reading; -1 when it is missing or no regular file.
int OpenOutsideFileForReading(const std::string& dos_name);
// Whether the named file exists as something (so that an export asks to append).
bool OutsideNameExists(const std::string& dos_name);
// Opens the named file for writing, appended to or emptied, created when
// missing; -1 when that fails or the name is not a regular file.
int OpenOutsideFileForWriting(const std::string& dos_name, bool append);
// Whether the DEVICES.LST of the current folder lists the (upper-cased) name on
// a line of its own (lines starting with ";" are comments). A listed name shows
// "Invalid filename." and resets the editor's key to a space.
bool DeviceNameRejected(const std::string& name);
