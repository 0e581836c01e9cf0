#include "terminal/prompts.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/text.h"
#include "state/board_records.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/pipe_output.h"

namespace {

constexpr char kEnter = '\r';

// The board's pause prompt without its own forced-pause codes: shown in file mode,
// a "%PA" inside it would call the page pause again without end.
std::string PausePromptText() {
  std::string prompt = StringRecord.PausePrompt;
  for (std::size_t at = prompt.find("%PA"); at != std::string::npos; at = prompt.find("%PA"))
    prompt.erase(at, 3);
  return prompt;
}

// Clears to the end of the line, then backspace, blank, backspace (at least once)
// until the local cursor stands in column 1. Bounded by the screen's width so that
// a kit that moves no cursor cannot hold the loop.
// With the kit closed the prompt went to the local console only, and is wiped there.
void WipePromptLine() {
  const bool through_kit = DoorState.Active == 1;
  if (through_kit) {
    KitClearToEndOfLine();
  } else {
    plat::ConsoleClearToEndOfLine();
  }
  // From a column past the window's left edge and inside the window each
  // "\b \b" moves the cursor one column left, so the steps down to column 1
  // go out as one piece; anywhere else one step at a time.
  static const std::string kSteps = Repeat("\b \b", plat::kScreenColumns);
  int steps = 0;
  for (;;) {
    const int column = plat::ConsoleCursorColumn();
    int left, top, right, bottom;
    plat::ConsoleGetWindow(left, top, right, bottom);
    const int count = column > left && column <= right
                          ? std::min(column - left, plat::kScreenColumns - steps)
                          : 1;
    const std::string_view piece(kSteps.data(), static_cast<std::size_t>(count) * 3);
    if (through_kit) {
      KitWrite(piece);
    } else {
      plat::ConsoleWrite(piece);
    }
    steps += count;
    if (plat::ConsoleWhereX() <= 1 || steps >= plat::kScreenColumns) break;
  }
}

// The colour in force before the prompt, through the kit when it is open.
void RestoreColour(uint8_t attribute) {
  if (DoorState.Active == 1) {
    KitSetBackground(attribute >> 4);
    KitSetForeground(attribute & 0x0F);
  } else {
    plat::ConsoleSetAttr(attribute);
  }
}

}  // namespace

void RestoreAllowedKeys() { DoorState.AllowedKeys = FullAllowedKeys(); }

void PagePause(std::string_view which) {
  const int32_t count = TextToNumber(which);
  const bool file_display = which == kPauseFileDisplay;
  if (DoorState.LineCount >= DoorState.PageLength) {
    if (count > 0 && !file_display) ShowCaller("", 1);
    const uint8_t colour_before = plat::ConsoleAttr();
    ShowCaller(PausePromptText(), kShowFileMode);
    KitReadKey();
    WipePromptLine();
    if (file_display) RestoreColour(colour_before);
    DoorState.LineCount = file_display ? 1 : static_cast<uint16_t>(std::min(count, 65534) + 1);
  } else if (!file_display) {
    KitWriteLine("", static_cast<uint16_t>(std::min(count, 65535)));
  }
}

void ForcedPause(std::string_view which) {
  DoorState.LineCount = 255;
  PagePause(which);
}

bool ReadYesNo(bool default_yes) {
  for (;;) {
    const char key = KitReadKey();
    bool answer;
    if (Upper(key) == 'Y') {
      answer = true;
    } else if (Upper(key) == 'N') {
      answer = false;
    } else if (key == kEnter) {
      answer = default_yes;
    } else {
      continue;
    }
    KitWrite(answer ? "Yes" : "No");
    return answer;
  }
}

bool AskYesNo(std::string_view question, bool default_yes, uint16_t line_ends_before,
              int delay_ms) {
  if (line_ends_before > 0) ShowCaller("", line_ends_before);
  ShowCaller(question, 0);
  const bool answer = ReadYesNo(default_yes);
  if (delay_ms > 0) plat::Delay(delay_ms);
  return answer;
}

int32_t AskNumber(const NumberQuestion& question) {
  std::string answer;
  int32_t value = 0;
  for (;;) {
    DoorState.AllowedKeys = std::string(question.AllowedKeys);
    ShowCaller("", 2);
    ShowCaller(question.Question, 0);
    answer = KitReadLine(question.MaxLength, false);
    value = answer.empty() ? question.Default : TextToNumber(answer);
    if (value >= question.Minimum && value <= question.Maximum) break;
  }
  EraseTyped(answer.size());
  if (value == 0 && !question.ZeroText.empty()) {
    ShowCaller(question.ZeroText, 0);
  } else {
    KitWrite(NumberToText(value));
    ShowCaller(question.Unit, 0);
  }
  RestoreAllowedKeys();
  return value;
}

std::string AskText(std::string_view question, uint8_t max_length, bool upper_case,
                    std::string_view default_answer) {
  ShowCaller(question, 0);
  std::string answer = KitReadLine(max_length, upper_case);
  if (answer.empty()) answer = default_answer;
  return answer;
}

void EraseTyped(std::size_t count) {
  if (count > 0) KitWrite(std::string(count, '\b'));
}
