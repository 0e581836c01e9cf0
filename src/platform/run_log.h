// The run log: one line on stderr when a run starts and one when it ends, for the
// board's log of its doors (boards copy a door's stderr there, cron mails it),
// and between them every other line the program has for stderr (start-up notes,
// the sysop's text of a caller's run, a fatal error's line, a child program's
// stderr), each in the same form: "<stamp> bellcast[<pid>]: node <n>: <text>",
// cleaned alike. stderr then holds nothing but log lines. Nothing is written
// while stderr is the caller's file (StderrIsCallerLine), nor before main has
// enabled the log (in-process tests run without it). Each line goes out in one
// write, so the lines of several nodes logging into one file never mix within
// a line.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct HeldLogLine {
  std::time_t When = 0;
  std::string Text;  // CP437, without the "node <n>: "
};

struct RunLogRecord {
  bool Enabled = false;                // main enables it; tests that look at it do so themselves
  bool StartWritten = false;           // the start line is out (it is written once)
  std::time_t StartTime = 0;           // when the run began, for its start line
  int Node = 1;                        // the run's node (DoorState.Node), named in every note
  std::string EndingReason;            // why the run ends, as the first site that knew noted it
  std::vector<HeldLogLine> HeldNotes;  // notes that came before the start line
  bool StderrOnLine = false;           // stderr was found to be the caller's line: never written to
};

extern RunLogRecord RunLog;

void ResetRunLog();
// The process writes the run log from now on; notes the start time.
void EnableRunLog();
// Notes why the run is ending. The first note wins: an ending noted by the kit's
// watch or a line code is not replaced by the common exit it then goes through.
// A fatal error replaces whatever was noted (its exit code tells the same).
void NoteEndingReason(std::string_view reason);
void NoteFatalEnding(std::string_view reason);
// A line of the program's own for stderr (a start-up note, sysop text, a fatal
// error's line; CP437, pipe codes already removed) as a log line:
// "<stamp> bellcast[<pid>]: node <n>: <text>". One that comes before the run's
// start line waits for it, so that the log reads start, notes, end.
void LogNote(std::string_view cp437_text);
// A line a child program wrote to its stderr (child_stderr.h), as a log line
// naming the child: "node <n>: <child>: <text>", control characters as '?'.
void LogChildLine(std::string_view child, std::string_view bytes);
// Writes the held notes, if any, after the start line (never onto the caller's line).
void WriteHeldStderrLines();
// "2026-12-24 22:50:01": local time, as a board's own log writes it.
std::string LogTimeStamp(std::time_t when);
// Writes "<stamp> bellcast[<pid>]: <text>" and a line end to stderr in one write,
// when the log is enabled and stderr is not the caller's file. The text is CP437;
// it goes out as UTF-8 or ASCII after the locale, control characters as '?', so
// that a name or a path from outside can never split or colour the line.
void WriteRunLogLine(std::time_t when, std::string_view cp437_text);

}  // namespace plat
