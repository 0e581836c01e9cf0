// Command-line switches /X, -X and /X:value. Each query scans CommandLine again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 1-based argument number of the last such switch, or 0.
uint16_t FindSwitch(std::string_view letter);
bool SwitchPresent(std::string_view letter);
std::string SwitchValue(std::string_view letter);
std::string QuotedSwitchValue(std::string_view letter);
