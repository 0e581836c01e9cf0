#include "reading/text_file.h"

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/shipped_files.h"
#include "platform/text.h"
#include "state/run_state.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

std::string StartFolderFile(const std::string& file_name) {
  if (StartFolder.empty()) return file_name;
  const char last = StartFolder.back();
  return (last == '/' || last == '\\') ? StartFolder + file_name : StartFolder + "/" + file_name;
}

void ShowTextFile(const std::string& file_name) {
  KitFlushInput();
  DoorState.LineCount = 2;
  // The board's own copy first; for a help file the board has none of, the
  // one that ships with the program.
  auto contents = plat::ReadWholeFile(file_name);
  if (!contents) {
    const std::string shipped = plat::ShippedFile(file_name);
    if (!shipped.empty()) contents = plat::ReadWholeFile(shipped);
  }
  if (!contents) {
    ShowCaller("|15Display file bad or missing."_cp, 1);
    plat::Delay(1000);
    return;
  }
  KitSetAttribute(3);
  int remembered_foreground = 3;
  const std::string& text = *contents;
  std::size_t pos = 0;
  bool aborted = false;
  // Lines end with CR LF (a lone LF is accepted); each is read as at most 255
  // characters, and a final line end does not start another line.
  while (pos < text.size() && !aborted) {
    std::size_t end = text.find('\n', pos);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = CutTo(line, 255);
    pos = next;
    while (StripColorCodes(line).size() > 79) line.pop_back();
    const bool comment = !line.empty() && line[0] == ';';
    if (!comment) ShowCaller(line, kShowFileMode);
    const std::string foreground = LastForegroundCode(line);
    if (!foreground.empty()) remembered_foreground = TextToNumber(foreground);
    if (pos < text.size() && !comment) {
      ShowCaller("", 1);
      PagePause(kPauseFileDisplay);
      KitSetAttribute(static_cast<uint8_t>(remembered_foreground));
    }
    if (KitKeyWaiting()) {
      if (KitReadKey() == ' ') {
        aborted = true;
        ShowCaller("|12Aborted."_cp, 2);
      }
    }
  }
}
