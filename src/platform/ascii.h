// Letter case and digits of the ASCII half of CP437, the way mode words,
// switches, keys and numbers are compared everywhere (the PC's upper half is
// left as it is). Free of the locale, usable from every layer.
#pragma once

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
