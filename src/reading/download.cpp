/*
 * Fills command templates from the door state and takes a caller through downloading an attached
 * file. OfferAttachedFile leads: it reads the file's facts, moves to the protocol folder, shows
 * the box and asks. On a yes, ChooseProtocol returns an expanded command, which is split into
 * program and parameters for RunTransfer. Relative names must be made absolute before the folder
 * changes, and the start folder is restored at the end.
 */
#include "reading/download.h"

#include "childexec/child_run.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "platform/files.h"
#include "platform/text.h"
#include "reading/text_file.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

std::string ExpandTemplate(std::string_view command_template, std::string_view file_name) {
  // One pass from left to right: every code of the template is replaced, and a
  // value put in is never scanned again, so a file name holding "%F" cannot
  // make the expansion run on.
  std::string out;
  for (std::size_t i = 0; i < command_template.size(); ++i) {
    const char c = command_template[i];
    // A "%" at the very end has no code after it and is kept as text.
    if (c != '%' || i + 1 >= command_template.size()) {
      out.push_back(c);
      continue;
    }
    const char code = command_template[i + 1];
    std::string value;
    bool known = true;
    switch (code) {
      case 'B':
        value = NumberToText(DoorState.Baud);
        break;
      case 'P':
        value = NumberToText(DoorState.ComPort);
        break;
      case 'F':
        value = std::string(file_name);
        break;
      case 'R':
        value = NumberToText(DoorState.UserNumber);
        break;
      case 'T':
        value = NumberToText(DoorState.SecondsLeft);
        break;
      case 'N':
        value = NumberToText(DoorState.Node);
        break;
      case 'G':
        value = NumberToText(DoorState.Emulation);
        break;
      default:
        known = false;
        break;
    }
    // Only the "%" is copied and the character after it is looked at again, so "%%F" gives "%"
    // followed by the file name.
    if (!known) {
      out.push_back(c);
      continue;
    }
    out += value;
    ++i;
  }
  // The limit applies to the expanded text, not to the template.
  return CutTo(out, 255);
}

namespace {

std::string TwoDigits(int n) { return Format("%02d", n); }

// Blanks up to the given screen column, only while the cursor is left of it.
void PadToColumn(int column) {
  while (plat::ConsoleCursorColumn() < column) ShowCaller(" ", 0);
}

void PageCheck() { PagePause(kPauseNoLineEnd); }

// Waits for one of the keys in allowed (after upper-casing); Enter is "\r".
char WaitForKey(std::string_view allowed) {
  for (;;) {
    char key = KitReadKey();
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    // Keys are folded to capitals first, so letters in allowed must be capitals. Other keys are
    // dropped without an echo.
    if (allowed.find(key) != std::string_view::npos) return key;
  }
}

// Neither from the root ('/' or '\\') nor with a DOS drive letter.
bool IsRelativeName(std::string_view name) {
  // An empty name counts as not relative, so the caller passes it on unchanged.
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  return !(name.size() >= 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')));
}

std::string ShownFileName(const std::string& path) {
  // Only a backslash ends the folder part; a path written with "/" is shown whole.
  const auto slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ShowAttachBox(const std::string& path, const plat::FileFacts& info) {
  ShowCaller("|08    ──────────|07[|15 File Attach - Download the following?|07 ]|08─────────"_cp,
             1);
  ShowCaller("    |03   Filename: |11" + ShownFileName(path), 0);
  PadToColumn(36);
  // Whole minutes, rounded down: 119 seconds show as 1.
  ShowCaller("    |03 Time Left: |11" + NumberToText(DoorState.SecondsLeft / 60) + " mins", 1);
  PageCheck();
  const plat::LocalDateTime when = plat::LocalDateTimeOf(info.ModifiedAt);
  // The year, unlike the other parts, is not padded: 2005 shows as "5", as in "12/31/5".
  const std::string stamp = TwoDigits(when.Month) + "/" + TwoDigits(when.Day) + "/" +
                            NumberToText(when.Year % 100) + "  " + TwoDigits(when.Hour) + ":" +
                            TwoDigits(when.Minute);
  ShowCaller("|08   |03   Date/Time: |10" + stamp, 0);
  PageCheck();
  ShowCaller(" |03       Baud Rate: |10" + NumberToText(DoorState.Baud) + " baud", 1);
  PageCheck();
  const int64_t size = info.Size;
  std::string shown_size;
  // From 1,000,000 bytes up the size is shown in thousands, rounded down: 12345678 gives
  // "12,345k", while 999999 still gives "999,999 bytes.". Dividing before the cast keeps the
  // number within 32 bits up to about 2 TB.
  if (size >= 1000000) {
    shown_size = GroupThousands(NumberToText(static_cast<int32_t>(size / 1000))) + "k";
  } else {
    shown_size = GroupThousands(NumberToText(static_cast<int32_t>(size))) + " bytes.";
  }
  ShowCaller("|03      File size: |09" + shown_size, 0);
  PadToColumn(38);
  ShowCaller("|03Current Date: |09" + plat::TodayMmDdYy(), 1);
  PageCheck();
  ShowCaller("|08    " + Repeat("─"_cp, 60), 1);
  ShowCaller("", 1);
}

// The protocol choice; returns the expanded command, or empty for Q.
std::string ChooseProtocol(const std::string& path) {
  // Only Q or a non-empty command leaves this loop; "?" and an undefined protocol show the list
  // again.
  for (;;) {
    ShowCaller("", 2);
    ShowTextFile(StartFolderFile("BC-PLIST.HLP"));
    if (DoorState.Active == 1) KitFlushInput();
    ShowCaller("", 1);
    ShowCaller(
        "|07[|15X|07,|15Y|07,|15Z|07,|151|07,|152|07,|153|07,|15Q|07] Please enter selection: |15",
        0);
    const char key = WaitForKey("XYZ123Q?");
    ShowCaller(std::string(1, key), 1);
    if (key == 'Q') return "";
    if (key == '?') continue;
    const std::string* command = nullptr;
    switch (key) {
      case 'X':
        command = &NewsConfig.XmodemCommand;
        break;
      case 'Y':
        command = &NewsConfig.YmodemCommand;
        break;
      case 'Z':
        command = &NewsConfig.ZmodemCommand;
        break;
      case '1':
        command = &NewsConfig.UserProtocol1;
        break;
      case '2':
        command = &NewsConfig.UserProtocol2;
        break;
      // Only "3" gets here: Q and "?" are handled above, and WaitForKey returns nothing outside
      // its list.
      default:
        command = &NewsConfig.UserProtocol3;
        break;
    }
    const std::string expanded = ExpandTemplate(*command, path);
    if (!expanded.empty()) return expanded;
    ShowCaller("", 2);
    ShowCaller("|15Protocol not defined.", 0);
  }
}

void RunTransfer(const std::string& program, const std::string& parameters) {
  plat::ConsoleClearScreen();
  ShowCaller("|09■|11 Ready to send."_cp, 1);
  // The program gets the full parameters; only the line on screen is cut. " Executing: " takes 12
  // columns, and 12 + 68 = 80 fills one row.
  RunChildProgram({.Program = program,
                   .CommandTail = parameters,
                   .SwapMethod = SwapMethodChoice::FromConfig,
                   .RunningLine = "|11 Executing: " + CutTo(parameters, 68),
                   .RunningLineBackground = 1,
                   .LineEndToCallerAfter = true});
  plat::ConsoleClearScreen();
}

}  // namespace

bool OfferAttachedFile(const std::string& attached_path) {
  const std::string real_path = plat::ResolvePath(attached_path);
  // Only a regular file is offered; the open does not wait on a FIFO or a device.
  int fd = plat::OpenRegularForReading(real_path);
  if (fd < 0) return false;
  plat::FileFacts info;
  const bool usable = plat::FactsOf(fd, info);
  // Closed before the result is tested, so neither way out leaves the descriptor open.
  plat::CloseFile(fd);
  if (!usable) return false;
  ShowCaller("", 1);
  // The transfer program runs in the protocol folder: a relative name reaches
  // it as the absolute path of the file the box describes (a name with a drive
  // letter or from the root goes as it is written).
  const std::string transfer_name =
      IsRelativeName(attached_path) ? plat::AbsolutePath(attached_path) : attached_path;
  const std::string& protocol_path = NewsConfig.ProtocolPath;
  // The last character is dropped as the path's closing separator, which the join with the command
  // below relies on. An empty path must be skipped, since size() - 1 would wrap around.
  if (!protocol_path.empty()) plat::ChangeFolder(protocol_path.substr(0, protocol_path.size() - 1));
  ShowAttachBox(attached_path, info);
  ShowCaller("|07Do you wish to download this file now? |08[No]: |15", 0);
  DoorState.LineCount = 2;
  PageCheck();
  const char answer = WaitForKey("YN\r");
  bool chosen = false;
  if (answer != 'Y') {
    ShowCaller("No", 1);
    DoorState.LineCount = 1;
  } else {
    ShowCaller("Yes", 0);
    const std::string command = ChooseProtocol(transfer_name);
    if (!command.empty()) {
      // Set before the command is split, so the result is true even when "Not available." is
      // shown; Q leaves it false.
      chosen = true;
      const std::string call = protocol_path + command;
      // With the path "/bbs/" and the command "sz -b A.ZIP", the program is "/bbs/sz" and the
      // parameters are "-b A.ZIP". Without a space the whole text is the program and the
      // parameters stay empty, so nothing is run.
      const auto space = call.find(' ');
      const std::string program = call.substr(0, space);
      std::string parameters = space == std::string::npos ? "" : call.substr(space + 1);
      ShowCaller("", 1);
      parameters = ExpandTemplate(parameters, transfer_name);
      if (!program.empty() && !parameters.empty()) {
        RunTransfer(program, parameters);
      } else {
        ShowCaller("Not available.", 1);
      }
    }
  }
  // Both answers come through here. A return added between the folder change and this line would
  // leave the process in the protocol folder.
  plat::ChangeFolder(StartFolder);
  return chosen;
}
