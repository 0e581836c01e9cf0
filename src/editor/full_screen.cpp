#include "editor/full_screen.h"

#include <cerrno>
#include <string>
#include <vector>

#include "childexec/child_run.h"
#include "editor/edit_buffer.h"
#include "editor/line_editor.h"
#include "editor/option_prompts.h"
#include "newsdb/news_database.h"
#include "newsdb/news_files.h"
#include "newsdb/text_lines.h"
#include "platform/clock.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "reading/download.h"
#include "state/news_config.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

void WriteWorkFile() {
  std::string text;
  for (int line = 1; line <= EditBuffer.LineCount; ++line) {
    text += EditBuffer.Lines[static_cast<std::size_t>(line)];
    text += "\r\n";
  }
  if (!plat::WriteWholeFile(kWorkFileName, text)) FatalIoError(errno, std::string(kWorkFileName));
}

// The editor's command: the template expanded with the work file's name, the
// program up to the first blank and the parameters after it. The swap method
// is whatever the last shell or download left.
void RunEditor() {
  const std::string command = ExpandTemplate(NewsConfig.EditorCommand, kWorkFileName);
  const std::size_t space = command.find(' ');
  RunChildProgram({.Program = command.substr(0, space),
                   .CommandTail = space == std::string::npos ? "" : command.substr(space + 1),
                   .SwapMethod = SwapMethodChoice::AsLeft});
}

// The work file replaces the message (its first 200 lines); a work file that
// cannot be opened leaves the message as it was.
void ReadWorkFileBack() {
  int fd = plat::OpenRegularForReading(kWorkFileName);
  if (fd < 0) {
    ShowCaller("", 2);
    return;
  }
  KitWriteLine("", 1);
  TextLineReader reader;
  reader.StopAtCtrlZ = true;
  StartTextLines(reader, fd);
  std::vector<std::string> lines;
  std::string line;
  while (ReadTextLine(reader, line, std::string(kWorkFileName))) {
    if (lines.size() < static_cast<std::size_t>(kMaxItemLines)) lines.push_back(line);
  }
  CloseFd(fd);
  for (std::size_t slot = 1; slot < EditBuffer.Lines.size(); ++slot) EditBuffer.Lines[slot].clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ShowCaller("|03", 0);
    EditBuffer.Lines[i + 1] = lines[i];
  }
  EditBuffer.LineCount = static_cast<uint8_t>(lines.size());
  EditBuffer.CurrentLine = static_cast<uint16_t>(lines.size() + 1);
  ShowCaller("|08** |07Change(s), if any, incorporated.", 2);
}

}  // namespace

std::string EditorFolder(std::string_view editor_command) {
  // DOS paths: the last backslash, wherever it is. Linux paths: the last slash
  // of the program part, since a slash in the parameters starts a switch (/N%N).
  std::size_t last = editor_command.rfind('\\');
  if (last == std::string_view::npos)
    last = editor_command.substr(0, editor_command.find(' ')).rfind('/');
  return last == std::string_view::npos ? std::string()
                                        : std::string(editor_command.substr(0, last + 1));
}

void FullScreenEditor() {
  ShowCaller("", 1);
  ShowCaller("|07Do you wish to load |15" + NewsConfig.EditorTitle + "|07? |08[No]: |15", 0);
  if (ReadAnswerKey() != 'Y') {
    ShowCaller("No", 1);
    ShowCaller("|15Continue...", 1);
    return;
  }
  ShowCaller("Yes", 1);
  const std::string folder = EditorFolder(NewsConfig.EditorCommand);
  if (NewsConfig.EditorDropFile > 0) {
    ShowCaller("|07Writing doorfile to: |15" + folder, 1);
    plat::Delay(500);
    if (NewsConfig.EditorDropFile == 1) KitWriteDoorSys(folder);
    if (NewsConfig.EditorDropFile == 2) KitWriteDorinfo(folder);
  }
  if (NewsConfig.EditorDropFile == 0 && DoorState.Baud > 0) {
    ShowCaller("|15* Configured editor is local only.", 1);
    return;
  }
  WriteWorkFile();
  ShowCaller("", 1);
  ShowCaller("|15* Loading full-screen editor * Please wait ...", 1);
  plat::Delay(200);
  ShowCaller("", 1);
  RunEditor();  // ends with the status line drawn
  LocalTextBackground(0);
  ShowEditorHeader();
  ReadWorkFileBack();
  plat::RemoveFile(kWorkFileName);
}
