// The line editor's command prompt ("/" at column 1) and its table of commands.
#pragma once

// Erases the line to column 1, asks for a command key (only the keys of the
// table are taken) and runs that command.
void RunCommandPrompt();
// The ruler: a line of 80 box characters; the cursor ends at column 1 below it.
void ShowRuler();
// Keeps the counts within the buffer after a command that added lines: lines
// beyond 200 are dropped, typing goes on at most on the overflow line.
void KeepWithinBuffer();
// Sends backspaces until the cursor is at column 1.
void BackToColumnOne();

// The commands of the text itself (editor_commands.cpp).
void BoxCommand();
void ClearCommand();
void DeleteCommand();
void ColourHelpCommand();
void InsertCommand();
void ListCommand();
void QuitCommand();
void ReplaceCommand();
void ValidCodesCommand();
void ExtendedHelpCommand();
void CopyCommand();
void RulerCommand();
void CentreCommand();
void SlashCommand();
void HelpCommand();
// The commands that leave the text, reach files or change settings (file_commands.cpp).
void AbortCommand();
void EditMacrosCommand();
void AttachCommand();
void HangUpCommand();
void OptionsCommand();
void ShellCommand();
void ImportCommand();
void ExportCommand();
