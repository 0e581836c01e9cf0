// The line editor's start, header and keystroke loop. Keys are handled one per
// pass, in a fixed order: extended keys (passed over), macro keys, the line
// limit, the break at the screen edge, the command prompt, colour codes, the
// early break of lines with codes, Ctrl-X, Backspace/Enter/Tab, then any other
// key is stored and echoed.
#include "editor/line_editor.h"

#include "editor/colour_tracking.h"
#include "editor/edit_buffer.h"
#include "editor/editor_commands.h"
#include "editor/item_load.h"
#include "editor/option_prompts.h"
#include "newsdb/news_database.h"
#include "platform/console.h"
#include "platform/text.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "state/switches.h"
#include "terminal/banners.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"
#include "terminal/prompts.h"

namespace {

constexpr char kBackspace = 8, kTab = 9, kEnter = 13, kCtrlX = 24;

// Ctrl-D, Ctrl-E, Ctrl-F and Ctrl-R, which MacroIndex maps to 0 to 3 in that order.
bool IsMacroKey(char key) { return key == 4 || key == 5 || key == 6 || key == 18; }

int MacroIndex(char key) {
  switch (key) {
    case 4:
      return 0;
    case 5:
      return 1;
    case 6:
      return 2;
    default:
      return 3;
  }
}

std::string& CurrentText() { return EditBuffer.Lines[EditBuffer.CurrentLine]; }

// Moves typing to the next slot. On the overflow line the text stays on that
// slot (it is never saved), so no break can reach beyond the buffer.
void AdvanceLine() {
  if (EditBuffer.CurrentLine < kEditorOverflowLine) ++EditBuffer.CurrentLine;
  CurrentText().clear();
}

// A /A or /E value: Y gives 1, N gives 0, anything else keeps the field.
void TakeYesNoSwitch(const char* letter, uint8_t& field) {
  const std::string value = UpperCase(SwitchValue(letter));
  if (!value.empty() && value[0] == 'Y') field = 1;
  if (!value.empty() && value[0] == 'N') field = 0;
}

// Fills PendingItem option by option: a switch that is present answers for its prompt, otherwise
// the question is asked.
void GatherOptions() {
  if (SwitchPresent("T")) {
    PendingItem.Title = CutTo(QuotedSwitchValue("T"), 60);
  } else {
    AskTitle();
  }
  if (SwitchPresent("S")) {
    PendingItem.ReadAcs = SwitchValue("S");
  } else {
    AskReadAcs();
  }
  if (SwitchPresent("K")) {
    // The mask keeps the low byte: 255 stays 255, 300 becomes 44.
    PendingItem.DeletionDays = static_cast<uint8_t>(TextToNumber(SwitchValue("K")) & 0xFF);
  } else {
    AskDeletionDays();
  }
  if (SwitchPresent("D")) {
    PendingItem.PauseSeconds = static_cast<uint8_t>(TextToNumber(SwitchValue("D")) & 0xFF);
  } else {
    AskPause();
  }
  if (SwitchPresent("A")) {
    TakeYesNoSwitch("A", PendingItem.Abortable);
  } else {
    AskAbortable();
  }
  if (SwitchPresent("E")) {
    TakeYesNoSwitch("E", PendingItem.EveryTime);
  } else {
    AskEveryTime();
  }
}

// The word wrap and the hard break, with the cursor at column 80 or beyond.
void BreakAtScreenEdge(char key) {
  if (key != ' ') {
    std::string& line = CurrentText();
    const std::size_t space = line.rfind(' ');
    if (space != std::string::npos) {
      const std::string word = line.substr(space + 1);
      // Colour codes take no screen columns, so the backspaces and blanks count only the visible
      // text: |12hello has 8 characters but wipes 5.
      const std::string visible = StripColorCodes(word);
      if (visible.size() <= 8) {
        KitWrite(std::string(visible.size(), kBackspace));
        KitWrite(std::string(visible.size(), ' '));
        line.resize(space);
        ShowCaller("", 1);
        SendEditorColours();
        ShowCaller(word, 0);
        AdvanceLine();
        CurrentText() = word;
        EditBuffer.RawColumn = static_cast<uint16_t>(word.size());
        // Keeps the code-aware break in OnePass from breaking again in the same pass.
        EditBuffer.WrapDone = true;
      }
    }
  }
  // Measured again because a carried word has already moved the cursor to the next row. Still at
  // the edge are lines without a blank, words of more than 8 visible characters and a typed blank.
  if (EditorCursorColumn() >= 80) {
    AdvanceLine();
    ShowCaller("", 1);
    EditBuffer.RawColumn = 1;
    // The blank that caused the break would otherwise open the new line.
    if (key == ' ') EditBuffer.NoStore = true;
  }
}

// Reads the rest of a colour code after "|"; true when a valid code was stored.
bool TypeColourCode() {
  // Accepts 00 to 23, so 12 becomes the foreground and 17 the background. A refused code stores
  // nothing, and the keys read for it are gone.
  const char second = KitReadKey();
  if (second != '0' && second != '1' && second != '2') return false;
  const char third = KitReadKey();
  if (third < '0' || third > '9') return false;
  if (second == '2' && third > '3') return false;
  AppendToSlot(EditBuffer.CurrentLine, std::string{'|', second, third});
  const int value = (second - '0') * 10 + (third - '0');
  if (value < 16) {
    EditBuffer.ForeColor = value;
  } else {
    EditBuffer.BackColor = value;
  }
  return true;
}

void Backspace() {
  std::string& line = CurrentText();
  if (EndsWithColumnCode(line)) {
    // A code is three characters in the slot and none on the screen, so the cursor stays; the
    // codes left in the line are sent again to bring back their colours.
    line.resize(line.size() - 3);
    std::string codes;
    for (std::size_t i = 0; i + 2 < line.size(); ++i)
      if (ColumnCodeAt(line, i)) codes += line.substr(i, 3);
    if (!codes.empty()) ShowCaller(codes, 0);
    ScanColoursBack(EditBuffer.CurrentLine);
    SendEditorColours();
    return;
  }
  if (EditorCursorColumn() > 1) {
    // Sets background 16 first, so the blank that rubs out the character is not painted in the
    // line's own background; SendEditorColours then restores the colours.
    ShowCaller("|16", 0);
    if (!line.empty()) line.pop_back();
    KitWrite("\b \b");
    ScanColoursBack(EditBuffer.CurrentLine);
    SendEditorColours();
    return;
  }
  if (EditBuffer.CurrentLine > 1) {
    --EditBuffer.CurrentLine;
    if (EditBuffer.LineCount > 0) --EditBuffer.LineCount;
    ShowCaller("|16|15Backed up to line " + NumberToText(EditBuffer.CurrentLine) + ":|03", 1);
    // Starts from the line above so that the text shown again begins in the colours it had
    // inherited; the scan after it takes in the line's own codes.
    ScanColoursBack(EditBuffer.CurrentLine - 1);
    SendEditorColours();
    ShowCaller(CurrentText(), 0);
    RecomputeRawColumn();
    ScanColoursBack(EditBuffer.CurrentLine);
  }
}

void Enter() {
  ShowCaller("|16", 0);
  const std::string finished = CurrentText();
  EditBuffer.CurrentLine = static_cast<uint16_t>(EditBuffer.LineCount + 1);
  if (EditBuffer.CurrentLine < kEditorOverflowLine) {
    ++EditBuffer.LineCount;
    ++EditBuffer.CurrentLine;
    EditBuffer.RawColumn = 1;
  }
  ShowCaller("", 1);
  CurrentText().clear();
  // A result of 0 leaves the colour carried over from earlier lines in force.
  if (const int f = LastForeground(finished)) EditBuffer.ForeColor = f;
  if (const int b = LastBackground(finished)) EditBuffer.BackColor = b;
}

void Tab() {
  // Stops at column 76: with a TabSize of 8, a tab at column 72 writes 4 blanks.
  for (int n = 0; n < NewsConfig.TabSize && EditorCursorColumn() < 76; ++n) {
    KitWrite(" ");
    AppendToSlot(EditBuffer.CurrentLine, " ");
    ++EditBuffer.RawColumn;
  }
  EditBuffer.AfterCommand = true;
}

void EndOfPass() {
  EditBuffer.NoStore = false;
  EditBuffer.AfterCommand = false;
  const int count = EditBuffer.CurrentLine - 1;
  EditBuffer.LineCount = static_cast<uint8_t>(count > kEditorMaxLines ? kEditorMaxLines : count);
}

// One key. Returns early where the pass ends before its end-of-pass step.
void OnePass() {
  char& key = EditBuffer.Key;
  const bool reprompt = EditBuffer.HelpPending;
  if (reprompt) {
    key = '/';
  } else {
    key = KitReadKey();
    // An extended key (0 and its scan code: a cursor key, a function key, or a
    // NUL typed as Ctrl-@) is no character of the text: a stored line never
    // holds a NUL. Both keys are passed over and the pass ends.
    if (key == 0) {
      KitReadKey();
      return;
    }
    if (IsMacroKey(key)) {
      KitStuffKeys(NewsConfig.Macros[static_cast<std::size_t>(MacroIndex(key))]);
      EditBuffer.NoStore = true;
    }
    if (EditBuffer.LineCount >= kEditorMaxLines && (key == kEnter || IsMacroKey(key))) {
      ShowCaller("", 1);
      ShowCaller("|15Message limit exceeded.  Please either delete lines or save message.", 1);
      EditBuffer.LineCount = kEditorMaxLines;
      EditBuffer.CurrentLine = kEditorOverflowLine;
    }
    if (EditorCursorColumn() >= 80 && key != kEnter && key != kBackspace) BreakAtScreenEdge(key);
  }
  if (key == '/' && (reprompt || EditorCursorColumn() == 1)) {
    EditBuffer.HelpPending = false;
    RunCommandPrompt();
    EditBuffer.AfterCommand = true;
    if (EditBuffer.Finished) return;
  }
  if (key == '|') {
    if (!TypeColourCode()) return;
    RecomputeRawColumn();
    EndOfPass();
    return;
  }
  RecomputeRawColumn();
  if (!EditBuffer.WrapDone && EditBuffer.RawColumn >= 80 && EditorCursorColumn() >= 79 &&
      key != ' ' && key != kBackspace && key != kEnter) {
    AdvanceLine();
    ShowCaller("", 1);
    EditBuffer.RawColumn = 1;
    EditBuffer.NoStore = false;
  }
  if (key == kCtrlX) {
    const int back = EditorCursorColumn() - 1;
    if (back > 0) KitWrite(std::string(static_cast<std::size_t>(back), kBackspace));
    KitClearToEndOfLine();
    CurrentText().clear();
    EditBuffer.RawColumn = 1;
    EndOfPass();
    return;
  }
  if (key == kBackspace) return Backspace();
  if (key == kEnter) return Enter();
  if (key == kTab) return Tab();
  if (EditBuffer.AfterCommand) {
    if (key == '/' && (EditorCursorColumn() == 1 || EditBuffer.RawColumn == 1)) return;
    if (EditorCursorColumn() >= 79) return;
  }
  if (!EditBuffer.NoStore) {
    SendEditorColours();
    AppendToSlot(EditBuffer.CurrentLine, std::string(1, key));
    ShowCaller(std::string_view(&key, 1), 0);
  }
  EndOfPass();
}

// The first part of every editing run: the text position and the colours.
void EnterLoop() {
  EditBuffer.Finished = false;
  ShowCaller("|03", 0);
  ScanColoursForward(EditBuffer.CurrentLine);
  SendEditorColours();
  EditorKeystrokeLoop();
}

}  // namespace

int EditorCursorColumn() { return plat::ConsoleWhereX(); }

void RecomputeRawColumn() {
  // Each code adds three stored characters and no screen column: cursor column 10 with two codes
  // gives 16.
  EditBuffer.RawColumn =
      static_cast<uint16_t>(EditorCursorColumn() + 3 * CountColumnCodes(CurrentText()));
}

void ShowEditorHeader() {
  KitClearScreen();
  KitSetBackground(17);
  KitClearToEndOfLine();
  ShowCaller("|CL|11|17" + PendingItem.Title, 1);
  KitSetBackground(16);
  ShowCaller("", 1);
  if (EditFlag == 0) {
    ShowCaller(
        "|CL|07Please enter your news message.  You have a maximum of 200 lines. "
        "|08(|15/?|07=|15Help|08)",
        1);
  } else {
    ShowCaller(
        "|CL|15Edit mode: |07Please type |15/L |07to list your message. |15200 |07lines "
        "maximum. |15/?|08=|15Help",
        1);
  }
  ShowRuler();
}

void EditorKeystrokePass() { OnePass(); }

void EditorKeystrokeLoop() {
  while (!EditBuffer.Finished) OnePass();
}

void RunNewItemEditor(bool show_banner) {
  StartEditBuffer();
  RestoreAllowedKeys();
  if (show_banner) ShowLargeBanner();
  PendingItem.Author = CutTo(DoorState.RealName, 36);
  NewsItem.Author = PendingItem.Author;
  // Runs before the header is drawn because the header shows the title collected here.
  GatherOptions();
  EditBuffer.LineCount = 0;
  ShowEditorHeader();
  EditBuffer.CurrentLine = 1;
  EditBuffer.RawColumn = 1;
  // Cleared so that LineEditor repeats only when this run asks for another item.
  EditBuffer.PostAnother = false;
  EnterLoop();
}

void LineEditor() {
  bool banner = true;
  for (;;) {
    RunNewItemEditor(banner);
    if (!EditBuffer.PostAnother) return;
    banner = false;
  }
}

void EditExistingItem() {
  StartEditBuffer();
  RestoreAllowedKeys();
  LoadItemIntoBuffer();
  PendingItem.Title = NewsItem.Title;
  DrawStatusLine();
  ShowEditorHeader();
  // A record claiming more lines than the buffer holds is taken as 200 lines.
  EditBuffer.LineCount = std::min<uint8_t>(NewsItem.LineCount, kEditorMaxLines);
  EditBuffer.CurrentLine = static_cast<uint16_t>(EditBuffer.LineCount + 1);
  EditBuffer.RawColumn = 1;
  PendingItem.Author = NewsItem.Author;
  PendingItem.ReadAcs = NewsItem.ReadAcs;
  PendingItem.EveryTime = NewsItem.EveryTime ? 1 : 0;
  PendingItem.Abortable = NewsItem.Abortable ? 1 : 0;
  PendingItem.DeletionDays = NewsItem.DeletionDays;
  PendingItem.PauseSeconds = NewsItem.PauseSeconds;
  // Opening an item for editing takes off its deletion mark in memory, even if no text is changed.
  NewsItem.Deleted = false;
  EnterLoop();
  // Runs whether or not the text was saved.
  RewriteNewsItem();
}
