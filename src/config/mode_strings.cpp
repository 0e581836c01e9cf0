/*
 * Redraws the list of messages, waits for one valid key and edits the chosen message, looping
 * until Q. Each finished edit goes straight into NewsConfig, which the next redraw reads again, so
 * the list shows the new text at once. The descriptions, the accepted keys 1 to 5 and ModeStrings
 * share one numbering and have to change together.
 */
#include "config/mode_strings.h"

#include <string_view>

#include "config/field_editor.h"
#include "config/setup_keys.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "state/news_config.h"
#include "terminal/pipe_output.h"

namespace {

constexpr uint16_t kNoLineEnd = 90;

// Indexed in step with ModeStrings. The first two digits after the bar are the colour, so "|071."
// is colour 07 followed by the entry number "1.".
constexpr std::string_view kDescriptions[] = {
    "|071.  Displayed when no news items are available for the user's reading",
    "|072.  Displayed when no |15unread|07 news items are available for the user's reading",
    "|073.  Displayed when leaving view mode",
    "|074.  Displayed when leave edit mode",
    "|075.  Displayed when leaving read mode",
};

constexpr std::string_view kCodeHelp[] = {
    "|15 %UN  |07User real name",       "|15 %TL  |07Time left",
    "|15 %UH  |07User handle",          "|15 %BN  |07Your bbs name",
    "|15 %BD  |07The user's baud rate",
};

void ShowStrings() {
  plat::ConsoleClearScreen();
  ShowLocal("|CL|10Bellcast (|02v1.21|10) String modification utility", 1);
  ShowLocal("|CL|02Pipe colours and the codes below may be used; one space empties a string.", 2);
  for (std::size_t n = 0; n < NewsConfig.ModeStrings.size(); ++n) {
    ShowLocal(kDescriptions[n], 1);
    ShowLocal("|09: |15", kNoLineEnd);
    ShowLocal(NewsConfig.ModeStrings[n], n + 1 < NewsConfig.ModeStrings.size() ? 1 : 2);
  }
  ShowLocal("|07[Q=Quit,1-5]  Enter selection: |15", kNoLineEnd);
}

}  // namespace

void EditModeStrings() {
  for (;;) {
    ShowStrings();
    char key = 0;
    do {
      // Upper lets "q" leave as well; keys outside the range are dropped without an echo.
      key = Upper(static_cast<char>(ReadSetupPlainKey()));
    } while (key != 'Q' && (key < '1' || key > '5'));
    plat::ConsoleWriteChar(static_cast<uint8_t>(key));
    plat::ConsoleNewLine();
    plat::ConsoleNewLine();
    if (key == 'Q') return;
    for (std::size_t n = 0; n < std::size(kCodeHelp); ++n)
      ShowLocal(kCodeHelp[n], n + 1 < std::size(kCodeHelp) ? 1 : 2);
    // Key '1' maps to index 0 and '5' to index 4; the loop above has already ruled out everything
    // else.
    std::string& text = NewsConfig.ModeStrings[static_cast<std::size_t>(key - '1')];
    const std::string result = EditSetupField(text, 77);
    text = result == " " ? std::string() : result;
  }
}
