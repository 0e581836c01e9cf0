// Files a caller names for writing (the line editor's export) and the small
// descriptor steps around them, so that the layers above need no system I/O.
#pragma once

#include <string_view>

#include "platform/file_io.h"  // WriteAll and the other descriptor steps

namespace plat {

// Whether anything at all is there under the DOS name (file, folder, device).
bool NameExists(std::string_view dos_name);
// Opens the named file for writing without blocking on the way, created when
// missing, appended to or emptied; only a regular file is kept. -1 with errno
// set otherwise.
int OpenRegularForWriting(std::string_view dos_name, bool append);
// Closes the descriptor, ignoring errors.
void CloseDescriptor(int fd);

}  // namespace plat
