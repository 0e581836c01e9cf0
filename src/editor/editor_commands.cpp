// The commands that work on the text: box, clear, delete, colour help, insert,
// list, quit, replace, valid codes, extended help, copy, ruler, centre, slash
// and the command help screen.
#include "editor/editor_commands.h"

#include "editor/colour_tracking.h"
#include "editor/edit_buffer.h"
#include "editor/line_editor.h"
#include "editor/option_prompts.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/text.h"
#include "reading/text_file.h"
#include "state/news_config.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

// Slots are numbered like the lines of the message, from 1. Slot 0 exists too, and ListCommand
// reads it as the line before the first. The index is not checked here, so callers keep k from 0
// to kEditorLastSlot.
std::string& Slot(int k) { return EditBuffer.Lines[static_cast<std::size_t>(k)]; }

// Colour codes in the text are "|" and two digits, so a colour of 3 has to be written as "03".
std::string TwoDigits(int value) { return Format("%02d", value); }

// Asks for the text of a box or a centred line ("Enter the text to <what>:")
// until it is shorter than `limit` characters without its colour codes; the
// answer is kept as EditBuffer.SharedText for the next command.
std::string AskSharedText(const char* what, std::size_t limit) {
  for (;;) {
    ShowCaller("", 1);
    ShowCaller(std::string("|07Enter the text to ") + what + ":|03", 1);
    ShowCaller("|08> |15", 0);
    // The answer is stored before its length is checked. An empty answer passes the check, since 0
    // is below the limit, and both callers take it as an abort.
    std::string text = KitReadLine(250, false);
    EditBuffer.SharedText = text;
    if (StripColorCodes(text).size() < limit) return text;
    ShowCaller("", 2);
    ShowCaller("|09* |11Must be less than |15" + std::to_string(limit) + " |11characters.", 1);
  }
}

// Opens a gap at `at` by moving slots at..from one slot up (from at most 201).
void OpenGap(int at, int from) {
  // The loop writes to k + 1, so the highest slot it may start from is the one before the last. In
  // a full buffer the content of the last slot is overwritten.
  if (from > kEditorLastSlot - 1) from = kEditorLastSlot - 1;
  // It runs from the top down so that each line is copied before its slot is overwritten. With at
  // = 3 and from = 5, slot 5 goes to 6, 4 to 5 and 3 to 4. Slot 3 still holds its old line
  // afterwards, and the caller must overwrite it. When `at` is above `from`, nothing moves.
  for (int k = from; k >= at; --k) Slot(k + 1) = Slot(k);
}

void ShowContinue() { ShowCaller("|15Continue...", 1); }

}  // namespace

// Builds a three-line frame around a text of one line, centred on 80 columns, and stores it in the
// current slot and the two after it. Typing then goes on in the line below, in the colour that was
// in force before the box.
void BoxCommand() {
  if (EditBuffer.CurrentLine >= kEditorOverflowLine) {
    // Three lines cannot start on the overflow line: the buffer has no room for them.
    ShowCaller("|15Aborted.", 1);
    return;
  }
  // Kept because the box brings colours of its own; the line after it has to start in this one
  // again.
  const int remembered = EditBuffer.ForeColor;
  const std::string text = AskSharedText("surround", 74);
  if (text.empty()) {
    ShowCaller("|15Aborted.", 0);
    KitClearToEndOfLine();
    ShowCaller("", 1);
    return;
  }
  std::string cc;
  for (;;) {
    ShowCaller("", 2);
    ShowCaller("|07Enter the bracket color |08[09]: |15", 1);
    ShowCaller("|08> |15", 0);
    const std::string answer = KitReadLine(2, false);
    const int value = TextToNumber(answer);
    // A value of 16 or more is not a foreground colour, so the question is put again. Only the
    // colour is asked anew; the text stays.
    if (value >= 16) continue;
    // A value of 0 takes the default offered in the brackets, and the code is written out so that
    // the caller sees what was chosen.
    if (value == 0) {
      cc = "09";
      KitWrite(cc);
    } else {
      // The code needs two digits: an answer of "7" becomes "07", while "12" stays as it is.
      cc = answer.size() == 1 ? "0" + answer : answer;
    }
    break;
  }
  // The width counts visible characters only. AskSharedText let at most 73 through, so the indent
  // is never below 40 - 36 - 2 = 2. A text of 20 gets 28 blanks and a rule of 22, and with the
  // corners the frame is 24 wide, just as the middle line is with its two bars and two blanks.
  const int w = static_cast<int>(StripColorCodes(text).size());
  const std::string indent(static_cast<std::size_t>(40 - w / 2 - 2), ' ');
  const std::string rule = Repeat("─"_cp, w + 2);
  const int line = EditBuffer.CurrentLine;
  // The top edge is added to what the current slot already holds, such as a colour code, while the
  // next two slots are replaced.
  AppendToSlot(line, indent + "|" + cc + std::string("┌"_cp) + rule + std::string("┐"_cp));
  Slot(line + 1) =
      indent + "|" + cc + std::string("│ |11"_cp) + text + " |" + cc + std::string("│"_cp);
  // Colour codes count towards the stored length though not towards the width, so a text with many
  // codes can pass the limit. The cut is made at the end of the line, where the right bar stands.
  if (Slot(line + 1).size() > kEditorLineMax) Slot(line + 1).resize(kEditorLineMax);
  Slot(line + 2) = indent + "|" + cc + std::string("└"_cp) + rule + std::string("┘"_cp);
  ShowCaller("", 1);
  ShowCaller("|09* |11Line surrounded and centered.", 1);
  EditBuffer.CurrentLine = static_cast<uint16_t>(line + 3);
  EditBuffer.LineCount = static_cast<uint8_t>(std::min(line + 2, kEditorMaxLines));
  KeepWithinBuffer();
  Slot(EditBuffer.CurrentLine) = "|" + TwoDigits(remembered);
  EditBuffer.ForeColor = remembered;
  SendEditorColours();
  // The slot already holds the three characters of the colour code, so the next one typed is the
  // fourth.
  EditBuffer.RawColumn = 4;
}

void ClearCommand() {
  ShowCaller("", 1);
  ShowCaller("|07Clear news and restart news item? |08[No]: |15", 0);
  // Any key but Y keeps the text.
  if (ReadAnswerKey() != 'Y') {
    KitWrite("No");
    ShowCaller("", 1);
    ShowCaller("|15Continue...|03", 1);
    return;
  }
  KitWrite("Yes");
  // The slots past the last line are emptied too, because later commands shift them down into the
  // message. Slot 0 is left alone.
  for (int k = 1; k <= kEditorLastSlot; ++k) Slot(k).clear();
  EditBuffer.CurrentLine = 1;
  EditBuffer.RawColumn = 1;
  EditBuffer.LineCount = 0;
  ShowCaller("", 1);
  ShowCaller("|15News item cleared ... Continue.", 1);
  // The starting colours, numbered as in the pipe codes: |03 for the text and |16 for background
  // 0.
  EditBuffer.ForeColor = 3;
  EditBuffer.BackColor = 16;
}

// Removes a run of lines by closing the gap once for each line. An empty line number leaves the
// message as it is.
void DeleteCommand() {
  ShowCaller("", 1);
  const std::string top = EditBuffer.LineCount <= 1 ? "1" : NumberToText(EditBuffer.LineCount);
  ShowCaller("|07Enter the line number you wish to erase |08(1-" + top + "): |15", 0);
  const std::string start_text = KitReadLine(3, false);
  const bool entered = !start_text.empty();
  if (entered) {
    ShowCaller("", 2);
    ShowCaller("|07Delete how many lines |08[1]: ", 0);
    std::string how_many = KitReadLine(3, false);
    if (how_many.empty()) {
      how_many = "01";
      ShowCaller(how_many, 1);
    }
    const int start = TextToNumber(start_text);
    const int count = TextToNumber(how_many);
    // The start stays the same on each turn, because every removal brings the next line down into
    // that slot.
    for (int n = 0; n < count; ++n) {
      // The count shrinks with each removal, so a number of lines that is too large ends here.
      // With 5 lines, start 4 and count 10, two lines go, and then 4 is above the remaining 3.
      if (start < 1 || start > EditBuffer.LineCount) break;
      for (int k = start; k < kEditorLastSlot; ++k) Slot(k) = Slot(k + 1);
      Slot(kEditorLastSlot).clear();
      --EditBuffer.LineCount;
      // The line being typed has moved down with the others, so the current line follows it, but
      // never below 1.
      if (EditBuffer.CurrentLine > 1) --EditBuffer.CurrentLine;
    }
  }
  KitWrite(std::string(52, '\b'));
  if (entered) KitClearToEndOfLine();
  ShowCaller("", 1);
  ShowContinue();
}

void ColourHelpCommand() {
  KitShowFile("RGPIPE.ANS");
  ShowContinue();
}

// Puts a new line before the chosen one. One more than the line count is accepted as well and adds
// the line at the end. A number out of range or an empty text changes nothing.
void InsertCommand() {
  ShowCaller("", 1);
  ShowCaller(
      "|09Insert a line before which line (1-" + NumberToText(EditBuffer.LineCount + 1) + "): ", 0);
  const int at = TextToNumber(KitReadLine(3, false));
  if (at >= 1 && at <= EditBuffer.LineCount + 1) {
    ShowCaller("", 1);
    ShowCaller("|15Please enter the new line: |03", 1);
    const std::string text = KitReadLine(150, false);
    if (!text.empty()) {
      // The shift starts one slot above the last counted line, so that text in the slot after the
      // message moves up as well. The current line is raised by one below to stay with it.
      OpenGap(at, EditBuffer.LineCount + 1);
      Slot(at) = text;
      ++EditBuffer.LineCount;
      ++EditBuffer.CurrentLine;
      KeepWithinBuffer();
    }
  }
  KitWrite(std::string(44, '\b'));
  ShowCaller("|15Continue..." + std::string(44, ' '), 1);
  KitClearToEndOfLine();
}

void ListCommand() {
  DoorState.LineCount = 0;
  ShowCaller("|07List message with line numbers? |08[No]: |15", 0);
  const bool numbers = ReadAnswerKey() == 'Y';
  KitWrite(numbers ? "Yes" : "No");
  ShowCaller("", 2);
  ShowCaller("|08  ** |15" + NumberToText(EditBuffer.LineCount) + "|07 line(s)..|03", 1);
  // Takes over the last colours set in a slot. A result of 0 leaves the colour in force as it was,
  // so colours carry on over lines without codes.
  auto take_codes_of = [](int k) {
    if (const int f = LastForeground(Slot(k))) EditBuffer.ForeColor = f;
    if (const int b = LastBackground(Slot(k))) EditBuffer.BackColor = b;
  };
  for (int i = 1; i <= EditBuffer.LineCount; ++i) {
    if (numbers) ShowCaller("|11|16" + NumberToText(i) + ": ", 0);
    // The colours at the start of line i are those left by line i - 1; for the first line that is
    // slot 0. They are sent after the number, whose own codes would otherwise colour the text.
    take_codes_of(i - 1);
    SendEditorColours();
    ShowCaller(Slot(i), numbers ? kShowCut : 0);
    ShowCaller("|16|03", 1);
    PagePause(kPauseNoLineEnd);
  }
  // The last line's own codes have not been taken yet, and typing has to go on in the colours it
  // ends with.
  take_codes_of(EditBuffer.LineCount);
  SendEditorColours();
}

// Leaves the prompt without touching the message: 43 blanks wipe the row, and the cursor returns
// to column 1.
void QuitCommand() {
  BackToColumnOne();
  KitWrite(std::string(43, ' '));
  BackToColumnOne();
}

void ReplaceCommand() {
  const std::string top = EditBuffer.LineCount == 0 ? "1" : NumberToText(EditBuffer.LineCount);
  ShowCaller("|09Enter the line number (1-" + top + "): ", 0);
  const int number = TextToNumber(KitReadLine(3, false));
  // Replacing needs at least two lines. With one line or none, a number from 1 up gets the notice
  // about a single line, and with more lines a number past the end gets the other notice. A 0 gets
  // neither.
  if (number >= 1 && EditBuffer.LineCount >= 2 && number <= EditBuffer.LineCount) {
    ShowCaller("", 2);
    ShowCaller("|15Old line:|03", 1);
    KitWriteLine(Slot(number), 1);
    ShowCaller("|15New line:|03", 1);
    const std::string text = KitReadLine(250, false);
    if (!text.empty()) Slot(number) = text;
    // Typing goes on after the last line, also when the empty answer left the old line in place.
    EditBuffer.CurrentLine = static_cast<uint16_t>(EditBuffer.LineCount + 1);
  } else if (number >= 1 && EditBuffer.LineCount <= 1) {
    ShowCaller("", 2);
    ShowCaller("|09* |11News does not consist of more than one line.", 1);
  } else if (number > EditBuffer.LineCount) {
    ShowCaller("", 2);
    ShowCaller("|09* |11Line does not exist.", 1);
  }
  ShowCaller("", 1);
  ShowContinue();
}

void ValidCodesCommand() {
  // clang-format off
  static const struct { const char* Text; uint16_t LineEnds; } kLines[] = {
      {"|CL|09BELLCAST (v1.21) Beta-01 valid editor commands:", 2},
      {"|14Beginning of line codes:", 2},
      {" |03;DELAY |11[seconds] |03 Delays for a specified number of seconds", 1},
      {"|03 ;PAUSE            Forces the user to hit <enter> to continue", 1},
      {"|11*|03;HANGUP           Drops carrier on the reader of the item", 1},
      {"|11*|03;FILE |11[filename]|03  Allows a user to specify a file attach", 2},
      {"|14Anywhere in the text:", 2},
      {" |11  [HANDLE] |03 Displays the user's handle", 1},
      {" |11   [FIRST] |03 Displays the user's first name", 1},
      {" |11    [LAST] |03 Displays the user's last name", 1},
      {" |11    [NAME] |03 Displays the user's entire name", 1},
      {" |11[TIMELEFT] |03 Displays the time left", 1},
      {" |11    [BAUD] |03 Shows the connected baud rate", 1},
      {" |11   [CALLS] |03 The user's number of calls", 1},
      {" |11     [ENV] |03 The current system environment", 1},
      {" |11    [NODE] |03 The node number of the person online", 2},
  };
  // clang-format on
  ShowCaller("", 1);
  for (const auto& line : kLines) ShowCaller(line.Text, line.LineEnds);
  // This is the same access string that the macro, attach, import and export commands evaluate,
  // shown so that the caller can see what is required.
  ShowCaller("|11* |03Requires \"special functions\" access. (currently: |11" +
                 NewsConfig.SpecialAcs + "|03)",
             1);
  ShowContinue();
}

void ExtendedHelpCommand() {
  ShowCaller("", 1);
  ShowCaller("|11Display extended internal editor help |03[Yes]: |11", 0);
  // Yes is the default here, so only N declines.
  const bool yes = ReadAnswerKey() != 'N';
  ShowCaller(yes ? "Yes" : "No", 1);
  plat::Delay(200);
  if (yes) {
    KitClearScreen();
    DoorState.LineCount = 1;
    ShowTextFile(StartFolderFile("BC-INT.HLP"));
  }
  ShowContinue();
}

// Copies one line to a place before another. Both questions are repeated until the number is
// acceptable, so there is no way to cancel once the command has started.
void CopyCommand() {
  // Only number keys are taken while the questions run. The setting is shared state, so each way
  // out of this function has to pass RestoreAllowedKeys.
  DoorState.AllowedKeys = std::string(kNumberKeys);
  auto read_number = [](auto acceptable) {
    std::string typed = KitReadLine(3, false);
    while (!acceptable(TextToNumber(typed))) {
      // Wipes the refused number from the screen, one backspace, blank and backspace for each
      // character typed.
      for (std::size_t i = 0; i < typed.size(); ++i) KitWrite("\b \b");
      typed = KitReadLine(3, false);
    }
    return TextToNumber(typed);
  };
  ShowCaller("", 1);
  ShowCaller("|07Enter the line to copy |08(1-" + NumberToText(EditBuffer.LineCount) + "): |15", 0);
  const int source = read_number([](int n) { return n >= 1; });
  ShowCaller("", 1);
  ShowCaller("|07Insert before line     |08(1-" + NumberToText(EditBuffer.LineCount + 1) + "): |15",
             0);
  const int top = EditBuffer.LineCount + 1;
  const int destination = read_number([top](int n) { return n >= 1 && n <= top; });
  // A source beyond the buffer copies an empty line: nothing past its slots is read.
  const std::string text = source <= kEditorLastSlot ? Slot(source) : std::string();
  OpenGap(destination, EditBuffer.LineCount);
  Slot(destination) = text;
  KitWrite(std::string(32, '\b'));
  KitClearToEndOfLine();
  ShowContinue();
  ++EditBuffer.LineCount;
  ++EditBuffer.CurrentLine;
  KeepWithinBuffer();
  RestoreAllowedKeys();
}

void RulerCommand() { ShowRuler(); }

void CentreCommand() {
  // Nothing is asked on the overflow line. Whether the notice appears depends on the text left in
  // SharedText by an earlier box or centre command.
  if (EditBuffer.CurrentLine == kEditorOverflowLine) {
    if (EditBuffer.SharedText.empty()) ShowCaller("|15Aborted.", 1);
    return;
  }
  const std::string text = AskSharedText("center", 79);
  if (text.empty()) {
    ShowCaller("|15Aborted.", 1);
    return;
  }
  const int w = static_cast<int>(StripColorCodes(text).size());
  // The width is at most 78, so at least 40 - 39 = 1 blank remains; a text of 20 characters gets
  // 30. The assignment replaces whatever the slot held.
  Slot(EditBuffer.CurrentLine) = std::string(static_cast<std::size_t>(40 - w / 2), ' ') + text;
  if (Slot(EditBuffer.CurrentLine).size() > kEditorLineMax)
    Slot(EditBuffer.CurrentLine).resize(kEditorLineMax);
  ShowCaller("", 1);
  ShowCaller("|09* |11Line Centered.", 1);
  EditBuffer.RawColumn = 1;
  ++EditBuffer.CurrentLine;
  Slot(EditBuffer.CurrentLine).clear();
  // The finished lines are those before the current one. The cap comes before the cast so that the
  // value fits 8 bits.
  EditBuffer.LineCount =
      static_cast<uint8_t>(std::min(EditBuffer.CurrentLine - 1, kEditorMaxLines));
}

// A slash typed at column 1 opens the command prompt, so a line that is to begin with one gets it
// through this command. Slot, raw column and screen are each moved on by one character.
void SlashCommand() {
  SendEditorColours();
  AppendToSlot(EditBuffer.CurrentLine, "/");
  ++EditBuffer.RawColumn;
  KitWrite("/");
  EditBuffer.NoStore = true;  // the slash that opened the prompt is not stored again
}

void HelpCommand() {
  const std::string side = std::string("|CL|08│"_cp);
  const std::string edge = std::string("|08 │"_cp);
  // clang-format off
  const std::string rows[] = {
      "|03       (|11A|03)bort News         (|11L|03)ist News             ",
      "|03       (|11S|03)ave News Item     (|11T|03)ext Import           ",
      "|03       (|11C|03)lear News         (|11D|03)elete Line           ",
      "|03       (|11I|03)nsert Line        (|11R|03)eplace Line          ",
      "|03       (|11H|03)elp w/ Colors     (|11M|03)odify Options        ",
      "|03       (|11X|03)Export News       (|11+|03)Show Ruler           ",
      "|03       (|11%|03)Copy Line         (|11U|03)se F/Screen Editor   ",
      "|03       (|11F|03)ile Attach        (|11J|03)ump to DOS           ",
      "|03       (|11-|03)Center Line       (|11B|03)ox around Text       ",
      "|03       (|11/|03)Enter Slash       (|11E|03)dit Macros           ",
      "|03       (|11V|03)alid codes        (|11Q|03)uit to message       ",
      "|03       (|11Z|03)Extended Help!                            ",
  };
  // clang-format on
  ShowCaller("", 1);
  // The heading is 9 + 40 + 6 = 55 columns wide, which matches the rows below: 53 between two
  // borders.
  ShowCaller("|CL|08" + Repeat("─"_cp, 9) + " |15Bellcast v1.21 Beta-01 Editor Commands |08" +
                 Repeat("─"_cp, 6),
             1);
  ShowCaller(side + std::string(53, ' ') + std::string("│"_cp), 1);
  // Each row has 52 visible characters, and the blank in `edge` makes it 53, so the right border
  // lines up with the blank rows above and below.
  for (const std::string& row : rows) ShowCaller(side + row + edge, 1);
  ShowCaller(side + std::string(53, ' ') + std::string("│"_cp), 1);
  ShowCaller("|CL" + RuleLine(57), 2);
  EditBuffer.HelpPending = true;
}
