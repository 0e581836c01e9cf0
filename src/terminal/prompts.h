// The page pause and the three question patterns every prompting routine follows:
// the yes/no question, the number question and the text question. All of them talk
// to the caller through the door kit (keys from either side, output mirrored).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/doorkit/door_state.h"

// The narrowed key sets of number questions.
inline constexpr std::string_view kNumberKeys = "1234567890.-+";
inline constexpr std::string_view kDigitKeys = "1234567890";

// DoorState.AllowedKeys := the full set (FullAllowedKeys, terminal/doorkit/door_state.h).
void RestoreAllowedKeys();

// Page pause. `which` holds the count of line ends to emit ("0", "1", ...) or "99".
// When DoorState.LineCount >= DoorState.PageLength the board's pause prompt
// (StringRecord.PausePrompt, file mode) is shown, any key continues, the prompt is
// wiped and LineCount becomes count + 1 (1 for "99", which also brings back the
// colour in force before the prompt); otherwise the count of line ends is emitted
// ("99": nothing).
void PagePause(std::string_view which);
// The arguments of PagePause by name.
inline constexpr std::string_view kPauseNoLineEnd = "0";     // pause when due, else nothing
inline constexpr std::string_view kPauseOneLineEnd = "1";    // pause when due, else one line end
inline constexpr std::string_view kPauseFileDisplay = "99";  // text-file display's pause
// The pause prompt whatever the page: DoorState.LineCount := 255, then PagePause(which).
void ForcedPause(std::string_view which = kPauseNoLineEnd);

// Reads keys until Y, N (either case) or Enter (= default_yes); other keys are ignored
// without echo. Echoes "Yes" or "No" with KitWrite and returns the answer.
bool ReadYesNo(bool default_yes);

// Yes/no question: line_ends_before (0-2) line ends, the question (which names the default
// in brackets and ends in the answer's colour) with none, then ReadYesNo, then a wait
// of delay_ms (125 for most questions, 0 for none). No line end follows the echo.
bool AskYesNo(std::string_view question, bool default_yes, uint16_t line_ends_before = 0,
              int delay_ms = 125);

// A number question: its texts, its default and its range.
struct NumberQuestion {
  std::string_view Question;  // names the default in brackets ("[07]")
  int32_t Default = 0;        // taken on an empty answer
  int32_t Minimum = 0;        // a value outside Minimum..Maximum asks again
  int32_t Maximum = 255;
  uint8_t MaxLength = 3;  // longest answer KitReadLine takes
  std::string_view AllowedKeys = kNumberKeys;
  std::string_view Unit;      // shown after the value taken (" |07days.")
  std::string_view ZeroText;  // when not empty, shown instead of "0" and Unit
};

// Number question: keys narrowed, two line ends, the question, KitReadLine; asks
// again (from the two line ends) while the value is outside the range; the typed
// characters are erased with one backspace each and the value taken is written in
// their place with its unit (or the zero wording); the full key set comes back.
// Returns the value taken.
int32_t AskNumber(const NumberQuestion& question);

// Text question: the question with no line end, then KitReadLine(max_length,
// upper_case); an empty answer gives default_answer.
std::string AskText(std::string_view question, uint8_t max_length, bool upper_case,
                    std::string_view default_answer = {});

// Writes one backspace for each of `count` typed characters (moves back over them).
void EraseTyped(std::size_t count);
