// The command prompt and the table of command keys.
#include "editor/edit_buffer.h"
#include "editor/editor_commands.h"
#include "editor/full_screen.h"
#include "editor/line_editor.h"
#include "editor/save_item.h"
#include "platform/cp437.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

struct EditorCommand {
  // Letters must be entered in upper case, because FindCommand folds the typed key before
  // comparing.
  char Key;  // upper case; 13 is Enter
  void (*Run)();
};

// Every key the prompt takes; any other key is ignored.
constexpr EditorCommand kCommands[] = {
    {'A', AbortCommand},      {'B', BoxCommand},        {'C', ClearCommand},
    {'D', DeleteCommand},     {'E', EditMacrosCommand}, {'F', AttachCommand},
    {'G', HangUpCommand},     {'H', ColourHelpCommand}, {'I', InsertCommand},
    {'J', ShellCommand},      {'L', ListCommand},       {'M', OptionsCommand},
    {'Q', QuitCommand},       {13, QuitCommand},        {'R', ReplaceCommand},
    {'S', SaveCommand},       {'T', ImportCommand},     {'U', FullScreenEditor},
    {'V', ValidCodesCommand}, {'X', ExportCommand},     {'Z', ExtendedHelpCommand},
    {'%', CopyCommand},       {'+', RulerCommand},      {'-', CentreCommand},
    {'/', SlashCommand},      {'?', HelpCommand},
};

const EditorCommand* FindCommand(char key) {
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  for (const EditorCommand& command : kCommands)
    if (command.Key == key) return &command;
  // Null tells RunCommandPrompt to read another key.
  return nullptr;
}

}  // namespace

void BackToColumnOne() {
  // Column 5 needs 4 backspaces; in column 1 nothing is sent.
  const int back = EditorCursorColumn() - 1;
  if (back > 0) KitWrite(std::string(static_cast<std::size_t>(back), '\b'));
}

void RunCommandPrompt() {
  BackToColumnOne();
  // Set before the command runs, so the command already sees it and may change it.
  EditBuffer.AfterCommand = true;
  ShowCaller("|16|07News Command |08(|15?|07=|15Help|08): ", 0);
  const EditorCommand* command = nullptr;
  while (command == nullptr) command = FindCommand(KitReadKey());
  // The prompt shows 23 columns, so 39 backspaces are more than enough to reach its start before
  // the line is cleared.
  KitWrite(std::string(39, '\b'));
  KitClearToEndOfLine();
  ShowCaller("|15", 0);
  command->Run();
}

void ShowRuler() {
  std::string ruler = std::string("|08┌"_cp);
  for (int i = 0; i < 15; ++i) ruler += std::string("────:"_cp);
  // The ruler is 1 + 15 * 5 + 4 = 80 columns wide. On an 80-column screen the extra space moves
  // the cursor to the next line, and the backspace sent last returns it to that line's first
  // column.
  ruler += std::string("───┐|03 "_cp);
  ShowCaller("", 1);
  ShowCaller(ruler, 0);
  KitWrite("\b");
}

void KeepWithinBuffer() {
  if (EditBuffer.LineCount > kEditorMaxLines) EditBuffer.LineCount = kEditorMaxLines;
  // The overflow line itself is still allowed. Text is cleared just when CurrentLine has gone past
  // it; lowering LineCount alone erases nothing.
  if (EditBuffer.CurrentLine > kEditorOverflowLine) {
    EditBuffer.CurrentLine = kEditorOverflowLine;
    EditBuffer.Lines[kEditorOverflowLine].clear();
    EditBuffer.Lines[kEditorLastSlot].clear();
  }
}
