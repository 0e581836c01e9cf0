/*
 * Replaces two-letter codes in a text with values read from the shared state records at the time
 * of the call. One function looks up a single code; the other scans the text and splices each
 * value in.
 */
#include "terminal/percent_codes.h"

#include "platform/text.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/reader_progress.h"
#include "state/run_state.h"
#include "terminal/doorkit/door_state.h"

namespace {

constexpr std::size_t kMaxText = 255;
constexpr std::string_view kProgramName = "BELLCAST (v1.21) Beta-01";

// ViewFlag is tested first, so it wins when both flags are 1.
std::string ProgressText() {
  if (ViewFlag == 1) return "view";
  if (EditFlag == 1) return "edit";
  return NumberToText(ReaderProgress.ShownCount) + "/" + NumberToText(ReaderProgress.SelectedCount);
}

}  // namespace

bool PercentCodeValue(std::string_view code, std::string& value) {
  if (code == "PN") {
    value = kProgramName;
  } else if (code == "NN") {
    value = ProgressText();
  } else if (code == "BN") {
    value = NewsConfig.BoardName;
  } else if (code == "UN") {
    value = BlankControlBytes(RenegadeUser.RealName);
  } else if (code == "UH") {
    value = BlankControlBytes(RenegadeUser.Handle);
  } else if (code == "BD") {
    value = NumberToText(DoorState.Baud);
  } else if (code == "TL") {
    // Whole minutes, the rest dropped: 119 seconds give 1.
    value = NumberToText(DoorState.SecondsLeft / 60);
  } else {
    return false;
  }
  return true;
}

std::string ExpandPercentCodes(std::string_view text) {
  std::string out(text.substr(0, kMaxText));
  std::string value;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '%' && i + 2 < out.size() &&
        PercentCodeValue(std::string_view(out).substr(i + 1, 2), value)) {
      out.replace(i, 3, value);
      if (out.size() > kMaxText) out.resize(kMaxText);
      // After a cut this can pass the end, which ends the loop: 80 characters inserted at 250 make
      // i 330.
      i += value.size();
    } else {
      ++i;
    }
  }
  return out;
}
