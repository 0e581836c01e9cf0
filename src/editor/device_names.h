// The check of a file name a caller typed against the board's DEVICES.LST.
#pragma once

#include <string>

// Whether the DEVICES.LST of the current folder lists the (upper-cased) name on
// a line of its own (lines starting with ";" are comments). A listed name shows
// "Invalid filename." and resets the editor's key to a space.
bool DeviceNameRejected(const std::string& name);
