// What the local clock settings say about a date, and what kind of thing a
// path names, for the writers of files read elsewhere (the web page and feed).
#pragma once

#include <string>

namespace plat {

// The local time zone's offset from UTC in minutes (east positive) at the
// local date and time given (year in four digits, month 1-12), daylight saving
// included as the zone's rules have it for that date. 0 when the zone cannot say.
int UtcOffsetMinutesAt(int year, int month, int day, int hour, int minute);
// True when path names a folder (links followed).
bool IsFolder(const std::string& path);

}  // namespace plat
