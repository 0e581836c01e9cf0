// Any bytes as an access condition: parsing and evaluating must never crash or
// read outside the text, whatever the caller's record holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "access/acs.h"
#include "state/board_records.h"
#include "terminal/doorkit/door_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The first bytes, when there are enough, describe the caller.
  if (size >= 8) {
    DoorState.SecurityLevel = static_cast<int8_t>(data[0]) * 3;
    DoorState.SecondsLeft = static_cast<int8_t>(data[1]) * 97;
    DoorState.Baud = data[2] * 300;
    DoorState.Node = data[3];
    RenegadeUser.Flags = data[4];
    RenegadeUser.Flags2 = data[5];
    RenegadeUser.Sex = static_cast<char>(data[6]);
    RenegadeUser.ArFlags = {data[7], data[4], data[5], data[6]};
    RenegadeUser.DownloadSecurityLevel = data[2];
    RenegadeUser.FieldM = data[0];
    RenegadeUser.FieldL = data[1];
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  const AcsExpression expression = ParseAcs(text);
  if (expression.Alternatives.size() > kAcsMaxAlternatives) __builtin_trap();
  const bool granted = EvaluateAcs(expression);
  if (granted != EvaluateAcs(std::string_view(text))) __builtin_trap();
  return 0;
}
