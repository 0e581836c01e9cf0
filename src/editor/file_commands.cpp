// The commands that end or leave the message, reach files or change settings:
// abort, macros, attach, hang up, options, import and export.
#include <cerrno>
#include <optional>
#include <string>

#include "access/acs.h"
#include "childexec/dos_shell.h"
#include "config/edit_macros.h"
#include "editor/colour_tracking.h"
#include "editor/device_names.h"
#include "editor/edit_buffer.h"
#include "editor/editor_commands.h"
#include "editor/line_editor.h"
#include "editor/option_prompts.h"
#include "newsdb/text_lines.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/files.h"
#include "platform/outside_files.h"
#include "platform/run_log.h"
#include "platform/text.h"
#include "reading/own_files.h"
#include "session/close_and_exit.h"
#include "state/news_config.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

// Evaluated afresh on each call. The macro, attach, import and export commands all depend on this
// one check.
bool HasSpecialAccess() { return EvaluateAcs(NewsConfig.SpecialAcs); }

void ContinueAfterNo() {
  ShowCaller("|15No", 1);
  ShowCaller("|15Continue...", 1);
  plat::Delay(125);
}

// "Filename: " and a name of at most max_length characters, upper-cased.
std::string AskFileName(uint8_t max_length) {
  ShowCaller("|08Filename: |15", 0);
  return KitReadLine(max_length, true);
}

// A name that is one of the program's own files (the news files, the
// configuration, a board file...) is refused before anything is opened.
bool OwnFileRefused(const std::string& name, OwnFileUse use) {
  // An empty refusal means that the name may be used; otherwise it is the text to show. The use is
  // passed along because import and export are judged separately.
  const std::string refusal = OwnFileRefusal(name, use);
  if (refusal.empty()) return false;
  ShowCaller("", 2);
  ShowCaller(refusal, 1);
  return true;
}

// The lines of a text file, each shown and appended to the message.
// The start of the attach and import commands: `question` (default no), then
// a file name of up to 50 characters. nullopt, after its notice, when the
// answer is no or the name is empty or a device's. The import's "Yes" is
// followed by an empty line after the pause, the attach's by two line ends.
std::optional<std::string> AskFileToUse(const std::string& question, bool empty_line_after_pause) {
  ShowCaller("", 1);
  ShowCaller(question, 0);
  if (ReadAnswerKey() != 'Y') {
    ContinueAfterNo();
    return std::nullopt;
  }
  ShowCaller("|15Yes", empty_line_after_pause ? 1 : 2);
  plat::Delay(125);
  if (empty_line_after_pause) ShowCaller("", 1);
  std::string name = AskFileName(50);
  // This check comes first and leaves without a further notice, while an empty name gets its
  // "Continue..." below.
  if (DeviceNameRejected(name)) return std::nullopt;
  if (name.empty()) {
    ShowCaller("", 2);
    ShowCaller("|15Continue...", 1);
    return std::nullopt;
  }
  return name;
}

// Begins at the current line and moves it on by one for each line stored. The line count is not
// touched here, so the caller must set it afterwards. The descriptor stays the caller's to close.
void ImportLines(int fd, const std::string& name) {
  TextLineReader reader;
  StartTextLines(reader, fd);
  std::string line;
  while (ReadTextLine(reader, line, name)) {
    // Once the overflow line is reached the remaining lines are still read, but neither shown nor
    // stored.
    if (EditBuffer.CurrentLine >= kEditorOverflowLine) continue;
    ShowCaller("|03", 0);
    // The colours in force are looked up again from the lines before this one, since the line
    // imported last may have changed them.
    ScanColoursBack(EditBuffer.CurrentLine - 1);
    SendEditorColours();
    ShowCaller(line, 1);
    // Codes only make a line look shorter, so one under 80 characters cannot show more than 79 and
    // needs no check. A longer one loses characters from its end until 79 are visible: 90
    // characters with two three-character codes near the start show 84, so 5 go.
    if (line.size() >= 80)
      while (!line.empty() && StripColorCodes(line).size() > 79) line.pop_back();
    // Text already in the slot stays in front of the first imported line.
    AppendToSlot(EditBuffer.CurrentLine, line);
    ++EditBuffer.CurrentLine;
  }
}

}  // namespace

void AbortCommand() {
  if (AskAbortQuestion()) return;
  BackToColumnOne();
  // The blanks after the word cover what is left of the question on the same row.
  ShowCaller("|15Continue...                         |03", 1);
  BackToColumnOne();
}

void EditMacrosCommand() {
  if (HasSpecialAccess()) {
    EditMacros();
    ShowCaller("", 2);
  } else {
    ShowCaller("|07You do not have the |15access |07required to edit macros.", 2);
  }
  ShowCaller("|15Continue...", 1);
}

// Attaching stores a ";FILE" line with the name in the message; the file itself is neither copied
// nor read here.
void AttachCommand() {
  // Set before the first return, so that it holds on each way out, refusals included.
  EditBuffer.NoStore = true;
  if (!HasSpecialAccess()) {
    ShowCaller("Sorry you do not have access to this option.", 2);
    return;
  }
  const std::optional<std::string> asked =
      AskFileToUse("|07Attach a file to this news item? |08[No]: ", false);
  if (!asked) return;
  const std::string& name = *asked;
  // The file is opened only to learn whether it can be, and closed at once. A file that cannot be
  // opened may still be attached, but only after a second question.
  const int fd = plat::OpenRegularForReading(name);
  if (fd >= 0) {
    plat::CloseDescriptor(fd);
  } else {
    ShowCaller("", 2);
    ShowCaller("|07The file does not exist, attach non-existant file? |08[No]: ", 0);
    if (ReadAnswerKey() != 'Y') return ContinueAfterNo();
    ShowCaller("|15Yes", 0);
    plat::Delay(125);
  }
  std::string& line = EditBuffer.Lines[EditBuffer.CurrentLine];
  // The whole slot is replaced. On the first line no earlier line can supply a colour, so the code
  // |03 goes in front: "|03;FILE " and then the name.
  line = (EditBuffer.CurrentLine == 1 ? "|03;FILE " : ";FILE ") + name;
  ShowCaller("", 2);
  ShowCaller("|09■ |11File attached to news item."_cp, 1);
  EditBuffer.RawColumn = 1;
  ++EditBuffer.CurrentLine;
  ++EditBuffer.LineCount;
  // The counts are limited before the new current slot is cleared, so the index used below is
  // within the buffer.
  KeepWithinBuffer();
  EditBuffer.Lines[EditBuffer.CurrentLine].clear();
}

// Ends the run without storing the message. A baud rate above 0 marks a remote caller, and only
// then do the question, the recorded reason and the notice speak of the connection.
void HangUpCommand() {
  const bool remote = DoorState.Baud > 0;
  ShowCaller("|07Abort this message ", 0);
  if (remote) ShowCaller("and |15terminate |07this connection ", 0);
  ShowCaller("|08[No]: |15", 0);
  if (ReadAnswerKey() != 'Y') {
    KitWriteLine("No", 1);
    KitWriteLine("Continue...", 1);
    return;
  }
  KitWriteLine("Yes", 2);
  // Recorded before the line is dropped and the run closed, while the cause is still known here.
  plat::NoteEndingReason(remote ? "hang-up by the line editor's G command"
                                : "message aborted by the line editor's G command");
  if (remote) ShowCaller("|15Hanging up...", 1);
  // Lowering DTR tells a modem to hang up. It is done for a local session too, and repeated after
  // a quarter of a second.
  KitSetDtr(false);
  plat::Delay(250);
  KitSetDtr(false);
  ClearStatusRow();
  ShowCaller("|09■ |11News Input Aborted."_cp, 1);
  CloseAndExit();
}

// The shell has used the screen for itself, so the status line and the editor's header are drawn
// again before typing goes on.
void ShellCommand() {
  RunDosShell();
  DrawStatusLine();
  ShowEditorHeader();
}

void OptionsCommand() {
  EditBuffer.NoStore = true;
  ItemOptionsMenu();
  // The options menu has taken over the screen, so the header is put back before the notice.
  ShowEditorHeader();
  ShowCaller("", 1);
  ShowCaller("|09* |11Modifications recorded.", 2);
  ShowCaller("|15Continue...", 1);
  plat::Delay(150);
}

void ImportCommand() {
  // Without access the command ends without a word, unlike attach, which says why.
  if (!HasSpecialAccess()) return;
  const std::optional<std::string> asked =
      AskFileToUse("|07Would you like to import a text file? |08[No]: ", true);
  if (!asked) return;
  const std::string& name = *asked;
  // Checked before the file is opened, so a refused name is never touched.
  if (OwnFileRefused(name, OwnFileUse::Import)) return;
  const int fd = plat::OpenRegularForReading(name);
  if (fd < 0) {
    ShowCaller("", 2);
    ShowCaller("|15File not found...|03", 1);
    return;
  }
  ShowCaller("", 2);
  ImportLines(fd, name);
  plat::CloseDescriptor(fd);
  const int count = EditBuffer.CurrentLine - 1;
  EditBuffer.LineCount = static_cast<uint8_t>(std::min(count, kEditorMaxLines));
  ShowCaller("|08** |07Text Import Complete.", 2);
}

// Writes the message to a text file. With access, each refusal, "No" or failed open falls through
// to the same "Continue..." at the end, so a new step has to keep to this nesting.
void ExportCommand() {
  if (!HasSpecialAccess()) {
    ShowCaller("|15Continue...", 1);
    plat::Delay(125);
    return;
  }
  EditBuffer.NoStore = true;
  ShowCaller("", 1);
  ShowCaller("|07Would you like to export this item to a text file? |08[No]: ", 0);
  if (ReadAnswerKey() != 'Y') {
    ShowCaller("|15No", 1);
  } else {
    ShowCaller("|15Yes", 1);
    plat::Delay(125);
    ShowCaller("", 1);
    const std::string name = AskFileName(70);
    if (!DeviceNameRejected(name)) {
      ShowCaller("", 2);
      if (!name.empty() && !OwnFileRefused(name, OwnFileUse::Export)) {
        // Appending is offered only when the name exists already. Any answer but Y opens the file
        // without appending.
        bool append = false;
        if (plat::NameExists(name)) {
          ShowCaller("|07Append to this file? |08[No]: |15", 0);
          append = ReadAnswerKey() == 'Y';
          ShowCaller(append ? "Yes" : "No", 1);
        }
        const int fd = plat::OpenRegularForWriting(name, append);
        if (fd < 0) {
          ShowCaller("", 2);
          ShowCaller("|15File creation error.", 1);
        } else {
          ShowCaller("|07Strip colors from output? |08[No]: |15", 0);
          const bool strip = ReadAnswerKey() == 'Y';
          ShowCaller(strip ? "Yes" : "No", 1);
          // The whole text is gathered first and written in one go, each line ended by CR and LF
          // whether or not its colours are stripped.
          std::string data;
          for (const std::string& line : MessageLines())
            data += (strip ? StripColorCodes(line) : line) + "\r\n";
          // A failed write ends the run through FatalIoError; errno is passed on at once, before
          // another call can change it.
          if (!plat::WriteAll(fd, data)) FatalIoError(errno, name);
          ShowCaller("", 1);
          ShowCaller("|08■ |07News item exported."_cp, 1);
          plat::CloseDescriptor(fd);
        }
      }
    }
  }
  ShowCaller("|15Continue...", 1);
  plat::Delay(125);
}
