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
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "reading/download.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

// The run's hand-off folder, made on first use and removed, with the work
// file and the drop files in it, when the hand-off is over in whatever way
// (a hang-up during the editor ends the run through here too).
class HandOffFolder {
 public:
  HandOffFolder() : folder_(EditorRunFolder()) {}
  ~HandOffFolder() {
    if (!made_) return;
    for (std::string_view name :
         {kWorkFileName, std::string_view("DOOR.SYS"), std::string_view("DORINFO1.DEF")})
      plat::RemovePath(folder_ + std::string(name));
    plat::RemoveEmptyFolder(folder_);
  }
  HandOffFolder(const HandOffFolder&) = delete;
  HandOffFolder& operator=(const HandOffFolder&) = delete;

  // The folder, made when it is not there yet; a folder that cannot be made ends the run.
  const std::string& Folder() {
    if (!made_) {
      if (!plat::MakePrivateFolder(folder_.substr(0, folder_.size() - 1)))
        FatalIoError(errno != 0 ? errno : EEXIST, folder_);
      made_ = true;
    }
    return folder_;
  }
  std::string WorkFile() { return Folder() + std::string(kWorkFileName); }

 private:
  std::string folder_;
  bool made_ = false;
};

void WriteWorkFile(const std::string& work_file) {
  std::string text;
  for (int line = 1; line <= EditBuffer.LineCount; ++line) {
    text += EditBuffer.Lines[static_cast<std::size_t>(line)];
    text += "\r\n";
  }
  if (!plat::WriteWholeFile(work_file, text)) FatalIoError(errno, work_file);
}

// The editor's command: the template expanded with the work file's name, the
// program up to the first blank and the parameters after it, run in the
// hand-off folder. The swap method is whatever the last shell or download left.
void RunEditor(HandOffFolder& hand_off) {
  const std::string command = ExpandTemplate(NewsConfig.EditorCommand, hand_off.WorkFile());
  const std::size_t space = command.find(' ');
  RunChildProgram({.Program = command.substr(0, space),
                   .CommandTail = space == std::string::npos ? "" : command.substr(space + 1),
                   .Folder = hand_off.Folder(),
                   .SwapMethod = SwapMethodChoice::AsLeft});
}

// The work file replaces the message (its first 200 lines); a work file that
// cannot be opened leaves the message as it was.
void ReadWorkFileBack(const std::string& work_file) {
  int fd = plat::OpenRegularForReading(work_file);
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
  while (ReadTextLine(reader, line, work_file)) {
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

std::string EditorRunFolder() {
  std::string folder = StartFolder.empty() ? plat::CurrentFolder() : StartFolder;
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder + std::string(kEditorRunFolderHead) + std::to_string(plat::ProcessId()) + "/";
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
  HandOffFolder hand_off;
  if (NewsConfig.EditorDropFile > 0) {
    const std::string& folder = hand_off.Folder();
    ShowCaller("|07Writing doorfile to: |15" + folder, 1);
    plat::Delay(500);
    if (NewsConfig.EditorDropFile == 1) KitWriteDoorSys(folder);
    if (NewsConfig.EditorDropFile == 2) KitWriteDorinfo(folder);
  }
  if (NewsConfig.EditorDropFile == 0 && DoorState.Baud > 0) {
    ShowCaller("|15* Configured editor is local only.", 1);
    return;
  }
  const std::string work_file = hand_off.WorkFile();
  WriteWorkFile(work_file);
  ShowCaller("", 1);
  ShowCaller("|15* Loading full-screen editor * Please wait ...", 1);
  plat::Delay(200);
  ShowCaller("", 1);
  RunEditor(hand_off);  // ends with the status line drawn
  LocalTextBackground(0);
  ShowEditorHeader();
  ReadWorkFileBack(work_file);
}
