#include "config/setup_screen.h"

#include <string>
#include <string_view>

#include "config/config_file.h"
#include "config/edit_macros.h"
#include "config/field_editor.h"
#include "config/mode_strings.h"
#include "config/setup_keys.h"
#include "config/setup_menus.h"
#include "config/setup_pages.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "terminal/pipe_output.h"

namespace {

namespace layout = news_config_layout;

constexpr uint16_t kNoLineEnd = 90;
// Covers both pages, so a key may be accepted that has no entry on the page shown, such as M on
// page 1. HandleSelection then finds no entry and the page is simply drawn again.
constexpr std::string_view kSelectionKeys = "123456789ABCDEFGHIJMQSTZ[]";

// How an entry stores what was edited.
enum class Store : uint8_t {
  Command,         // 2 to 7: the edit as typed (one space empties it)
  ProtocolPath,    // 1: "=" takes the board's path, else a final backslash is added
  Text,            // when not empty
  Cut40,           // when not empty, cut to 40
  UpTo255,         // when not empty and its value is at most 255
  TabSize,         // when not empty, the low 8 bits of its value
  Color,           // when not empty and its value is below 16
  Special,         // edited again while the answer is "?", then when not empty
  ToggleFromOne,   // 1 becomes 0, any other value 1
  ToggleFromZero,  // 0 becomes 1, any other value 0
  DropFileMenu,
  SwapMethodMenu,
  ModeStrings,
  Macros,
};

// One entry of the SETUP pages. Page 0 is an entry of both pages.
struct SetupEntry {
  char Key;
  uint8_t Page;
  Store How;
  // Null for entries whose rule does not edit a string member. The rules Command, ProtocolPath,
  // Text, Cut40, UpTo255 and Special dereference it unchecked, so an entry using one of them must
  // set it.
  std::string NewsConfigRecord::*Text;
  // Set for the two toggle rules, which need both this member and FlagOffset.
  bool NewsConfigRecord::*Flag;
  std::size_t FlagOffset;  // where the flag sits in the record, for its stored byte
  // An empty label means that HandleSelection prints no "Enter the new" prompt; key 1 is the
  // exception, as its label is built at run time.
  std::string_view Label;
  int Length;
};

using R = NewsConfigRecord;

// clang-format off
constexpr SetupEntry kEntries[] = {
    {'1', 1, Store::ProtocolPath, &R::ProtocolPath,  nullptr, 0, "", 77},
    {'2', 1, Store::Command,      &R::ZmodemCommand, nullptr, 0, "Zmodem Command", 77},
    {'3', 1, Store::Command,      &R::YmodemCommand, nullptr, 0, "Ymodem Command", 77},
    {'4', 1, Store::Command,      &R::XmodemCommand, nullptr, 0, "Xmodem Command", 77},
    {'5', 1, Store::Command,      &R::UserProtocol1, nullptr, 0, "User Defined Protocol #1", 77},
    {'6', 1, Store::Command,      &R::UserProtocol2, nullptr, 0, "User Defined Protocol #2", 77},
    {'7', 1, Store::Command,      &R::UserProtocol3, nullptr, 0, "User Defined Protocol #3", 77},
    {'8', 1, Store::ModeStrings,  nullptr, nullptr, 0, "", 0},
    {'9', 1, Store::ToggleFromOne, nullptr, &R::ClearScreen, layout::kClearScreen, "", 0},
    {'A', 1, Store::Text,         &R::DefaultTitle, nullptr, 0, "Default Title", 60},
    {'B', 1, Store::UpTo255,      &R::DefaultDeletionDays, nullptr, 0, "Deletion Days", 3},
    {'C', 1, Store::Text,         &R::DefaultReadAcs, nullptr, 0, "Read Security|08 (eg. s10!s50)", 30},
    {'D', 1, Store::Text,         &R::DefaultAuthor, nullptr, 0, "News Author |08[user name or handle]", 36},
    {'E', 1, Store::UpTo255,      &R::DefaultPause, nullptr, 0, "Pause Time", 3},
    {'F', 1, Store::ToggleFromZero, nullptr, &R::DefaultEveryTime, layout::kDefaultEveryTime, "", 0},
    {'G', 1, Store::ToggleFromZero, nullptr, &R::DefaultAbortable, layout::kDefaultAbortable, "", 0},
    {'A', 2, Store::Text,         &R::EditorCommand, nullptr, 0, "FullScreen Editor Command", 77},
    {'B', 2, Store::DropFileMenu, nullptr, nullptr, 0, "", 0},
    {'C', 2, Store::Cut40,        &R::EditorTitle, nullptr, 0, "Editor Name (program title)", 77},
    {'D', 2, Store::Text,         &R::BoardName, nullptr, 0, "Bulletin Board Name", 77},
    {'E', 2, Store::Text,         &R::SysopName, nullptr, 0, "Sysop Name", 36},
    {'F', 2, Store::Text,         &R::SysopAlias, nullptr, 0, "Sysop Alias", 36},
    {'G', 2, Store::ToggleFromZero, nullptr, &R::UseRealNames, layout::kUseRealNames, "", 0},
    {'H', 2, Store::SwapMethodMenu, nullptr, nullptr, 0, "", 0},
    {'I', 2, Store::TabSize,      nullptr, nullptr, 0, "Tab Size (number of spaces)", 2},
    {'S', 2, Store::Special,      &R::SpecialAcs, nullptr, 0, "Access level to Bellcast special functions (eg. 250)", 30},
    {'T', 2, Store::ToggleFromZero, nullptr, &R::GiveUpTimeslices, layout::kGiveUpTimeslices, "", 0},
    {'M', 2, Store::Macros,       nullptr, nullptr, 0, "", 0},
    {'Z', 0, Store::Color,        nullptr, nullptr, 0, "Default Editor Color", 2},
};
// clang-format on

struct SetupPassRecord {
  int Page = 1;
  char Key = ' ';  // the last key taken at the selection prompt
};

const SetupEntry* FindEntry(char key, int page) {
  // A key may occur twice with different pages: A is the default title on page 1 and the editor
  // command on page 2. A page 0 entry matches on either page, so its key must not be used again.
  for (const SetupEntry& e : kEntries)
    if (e.Key == key && (e.Page == 0 || e.Page == page)) return &e;
  return nullptr;
}

bool IsDigitKey(char key) { return key >= '1' && key <= '9'; }

std::string ProtocolPathLabel() {
  return "Protocol Path (hit \"=\" to use " + ProperCase("RENEGADE") + "'s)";
}

// The byte a flag holds now: the stored byte while the flag has not been set to
// yes, so that a stored 2 toggles as a 2.
uint8_t FlagByte(const SetupEntry& e) {
  if (NewsConfig.*e.Flag) return 1;
  // With the flag off, a stored 1 is out of date and counts as 0. Any other byte is kept, so a
  // stored 2 is returned as 2.
  const uint8_t stored = NewsConfig.Raw[e.FlagOffset];
  return stored == 1 ? 0 : stored;
}

void Toggle(const SetupEntry& e) {
  const uint8_t now = FlagByte(e);
  // The two rules differ just for bytes other than 0 and 1: a 2 becomes 1 under ToggleFromOne but
  // 0 under ToggleFromZero.
  const uint8_t next = e.How == Store::ToggleFromOne ? (now == 1 ? 0 : 1) : (now == 0 ? 1 : 0);
  // The flag and its raw byte are written together so that the next FlagByte call sees them agree.
  NewsConfig.*e.Flag = next == 1;
  NewsConfig.Raw[e.FlagOffset] = next;
}

void ShowPercentCodeHelp() {
  ShowLocal("|15%F |08- |07Filename", 1);
  ShowLocal("|15%B |08- |07Baud Rate", 1);
  ShowLocal("|15%P |08- |07Com Port", 1);
  ShowLocal("|15%N |08- |07Node Number", 1);
  ShowLocal("|15%R |08- |07User Record Postion/Number", 1);
  ShowLocal("|15%T |08- |07Time left (minutes)", 2);
}

void ShowColorNotice() {
  ShowLocal("", 2);
  ShowLocal("|03  This changes the default color when you post, edit, or read messages.  The ", 1);
  ShowLocal("|03default value for this is \"03\" (Cyan).  This option is only a cosmetic change.",
            kNoLineEnd);
}

void ShowSpecialWarning() {
  plat::ConsoleNewLine();
  plat::ConsoleNewLine();
  ShowLocal("|07  Warning!  If people have this access level they will be able to do everything",
            1);
  ShowLocal("|07file attach, export, import, display, etc. This is dangerous for users whom you",
            1);
  ShowLocal("|07you do not trust.  Be aware.", kNoLineEnd);
}

// The letter entries: the field edited with its current value, stored by its rule.
void EditLetterEntry(const SetupEntry& e, SetupPassRecord& pass) {
  // Stays null for toggles, menus, tab size and colour, whose cases below do not touch it.
  std::string* field = e.Text ? &(NewsConfig.*e.Text) : nullptr;
  switch (e.How) {
    case Store::Text: {
      const std::string result = EditSetupField(*field, e.Length);
      if (!result.empty()) *field = result;
      return;
    }
    case Store::Cut40: {
      const std::string result = EditSetupField(*field, e.Length);
      // The editor accepts up to 77 characters, more than is kept; the rest is dropped here.
      if (!result.empty()) *field = CutTo(result, layout::kEditorTitleMax);
      return;
    }
    case Store::UpTo255: {
      const std::string result = EditSetupField(*field, e.Length);
      // The text is stored as typed, not the number. An answer of 300 fails the test and leaves
      // the old text in place.
      if (!result.empty() && TextToNumber(result) <= 255) *field = result;
      return;
    }
    case Store::TabSize: {
      // The tab size is a number in the record, so it is turned into text for editing and back
      // afterwards.
      const std::string result = EditSetupField(NumberToText(NewsConfig.TabSize), e.Length);
      if (!result.empty()) NewsConfig.TabSize = static_cast<uint8_t>(TextToNumber(result) & 0xFF);
      return;
    }
    case Store::Color: {
      const std::string result = EditSetupField(NumberToText(NewsConfig.EditorColor), e.Length);
      // 15 is the highest colour taken; 16 or more leaves the old one.
      if (!result.empty() && TextToNumber(result) < 16)
        NewsConfig.EditorColor = static_cast<uint8_t>(TextToNumber(result));
      // Z also works from page 1, but its value is listed on page 2, so the next pass shows that
      // page.
      pass.Page = 2;
      pass.Key = ' ';
      return;
    }
    case Store::Special: {
      std::string result;
      do {
        // The field is not changed inside the loop, so each round after a "?" starts again from
        // the stored value.
        result = EditSetupField(*field, e.Length);
        ShowLocal("|08|15", 2);
        ShowLocal("|08> |15", kNoLineEnd);
      } while (result == "?");
      if (!result.empty()) *field = result;
      return;
    }
    case Store::ToggleFromOne:
    case Store::ToggleFromZero:
      Toggle(e);
      return;
    case Store::DropFileMenu:
      DropFileMenu();
      return;
    case Store::SwapMethodMenu:
      SwapMethodMenu();
      return;
    case Store::Macros:
      EditMacros();
      pass.Page = 2;
      pass.Key = ' ';
      return;
    case Store::Command:
    case Store::ProtocolPath:
    case Store::ModeStrings:
      return;  // the digit entries are handled by HandleSelection
  }
}

// One selected key, in the order the screen shows its parts.
void HandleSelection(SetupPassRecord& pass, char key) {
  // The page is read once, because EditLetterEntry may change pass.Page further down.
  const int page = pass.Page;
  const SetupEntry* entry = FindEntry(key, page);
  std::string label;
  if (key == '1' && page == 1) {
    label = ProtocolPathLabel();
  } else if (entry && key != 'Z' && key != 'S') {
    // Z and S take their labels in the branches below, next to their notices. S does so on page 2
    // alone, as page 1 has no such entry.
    label = std::string(entry->Label);
  }
  if (key == 'Z') {
    // The Z entry belongs to both pages, so entry cannot be null here.
    label = std::string(entry->Label);
    ShowColorNotice();
  }
  if (key == 'S' && page == 2) {
    ShowSpecialWarning();
    label = std::string(entry->Label);
  }
  if (key == 'Z' && page == 2) {
    ShowLocal("", 1);
    ShowPipeColorReference();
  }
  ShowLocal("", 2);
  if ((page == 1 && key >= '2' && key <= '7') || (page == 2 && key == 'A')) ShowPercentCodeHelp();
  // Digits belong to page 1. Blanking them here keeps an 8 pressed on page 2 from opening the mode
  // strings below.
  if (IsDigitKey(key) && page == 2) key = ' ';
  const bool command_key = key >= '1' && key <= '7';
  std::string result;
  if (!label.empty()) {
    ShowLocal("|07Enter the new " + label + ":", 1);
    ShowLocal("|08> |15", kNoLineEnd);
    // A command key at this point means page 1 and a found entry with a Text member, so the
    // dereference holds. The letter entries are edited later, in EditLetterEntry.
    if (command_key) result = EditSetupField(NewsConfig.*entry->Text, 77);
  }
  if (key == '8') EditModeStrings();
  if (key >= '1' && key <= '8') {
    // An empty answer keeps the old value. Key 8 also ends here, since its result is never filled.
    if (result.empty()) return;
    // One space stands for "make it empty", which an empty answer cannot express. For keys 2 to 7
    // the command is then cleared; for key 1 the backslash rule below turns it into a lone "\".
    if (result == " ") result.clear();
  }
  if (!entry || key == ' ') return;
  if (entry->How == Store::ProtocolPath) {
    if (result == "=") {
      NewsConfig.ProtocolPath = RenegadeConfig.ProtocolPath;
    } else {
      // "C:\DSZ" becomes "C:\DSZ\", while a path that already ends in a backslash stays as it is.
      if (result.empty() || result.back() != '\\') result += '\\';
      NewsConfig.ProtocolPath = CutTo(result, layout::kLongTextMax);
    }
    return;
  }
  if (entry->How == Store::Command) {
    NewsConfig.*entry->Text = result;
    return;
  }
  EditLetterEntry(*entry, pass);
}

// Reads keys until one SETUP takes; echoes it upper-cased.
char ReadSelection() {
  for (;;) {
    const char key = Upper(static_cast<char>(ReadSetupPlainKey()));
    if (key != 0 && kSelectionKeys.find(key) != std::string_view::npos) {
      plat::ConsoleWriteChar(static_cast<uint8_t>(key));
      plat::Delay(100);
      return key;
    }
  }
}

void ShowFrame() {
  plat::ConsoleSetTextBackground(1);
  plat::ConsoleClearToEndOfLine();
  plat::ConsoleSetTextBackground(0);
  ShowLocal("|CL|11|17Bellcast Configuration v1.21 Beta-01|16", 2);
  // Set after the title is written, so that the pages are drawn from row 3 down and the title
  // stays above them.
  plat::ConsoleSetWindow(1, 3, plat::kScreenColumns, plat::kScreenRows);
}

// A read-only Bellcast.CFG (mode 0444, or one the run may not write) was read
// and is left as it is: Q says so instead of saving over the sysop's choice.
[[noreturn]] void SaveAndLeave() {
  plat::ConsoleNewLine();
  plat::ConsoleNewLine();
  LocalTextColor(10);
  if (ConfigurationReadOnly()) {
    ShowLocal("|09■ |11Bellcast.CFG is read-only: nothing was saved.  Leaving setup mode."_cp, 1);
    EndProgram(0);
  }
  ShowLocal("|09■ |11Configuration Saved.  Leaving setup mode."_cp, 1);
  SaveConfiguration();
  EndProgram(0);
}

}  // namespace

void RunSetup() {
  ShowFrame();
  SetupPassRecord pass;
  for (;;) {
    plat::ConsoleClearScreen();
    // The bracket keys take effect here, one pass after they were typed; HandleSelection has no
    // entry for them.
    if (pass.Key == ']') pass.Page = 2;
    if (pass.Key == '[') pass.Page = 1;
    ShowSetupPage(pass.Page);
    ShowLocal("", 1);
    ShowLocal(SetupRule(79), 2);
    ShowLocal("|08(|15[|07,|15]|07,|15Q=Quit|08)  |07Please enter a selection|07: |15", kNoLineEnd);
    const char key = ReadSelection();
    pass.Key = key;
    // Does not return, so Q never reaches HandleSelection.
    if (key == 'Q') SaveAndLeave();
    HandleSelection(pass, key);
  }
}
