#include "editor/device_names.h"

#include "editor/edit_buffer.h"
#include "newsdb/text_lines.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/outside_files.h"
#include "platform/text.h"
#include "terminal/pipe_output.h"

bool DeviceNameRejected(const std::string& name) {
  const std::string wanted = UpperCase(name);
  const int fd = plat::OpenRegularForReading("DEVICES.LST");
  if (fd < 0) return false;
  TextLineReader reader;
  StartTextLines(reader, fd);
  reader.StopAtCtrlZ = true;
  std::string line;
  bool listed = false;
  while (!listed && ReadTextLine(reader, line, "DEVICES.LST"))
    listed = (line.empty() || line[0] != ';') && UpperCase(line) == wanted;
  plat::CloseDescriptor(fd);
  if (!listed) return false;
  ShowCaller("", 2);
  ShowCaller("|09■ |11Invalid filename.  Please try again|03..."_cp, 1);
  // The key is reset to a space, and that space is never stored: the command
  // ends and the caller's next key is typed normally.
  EditBuffer.Key = ' ';
  EditBuffer.NoStore = true;
  return true;
}
