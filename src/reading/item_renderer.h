// The item renderer: shows the current news item (NewsItem, its lines in the
// line buffer) to the caller, or writes it to an export file.
//
// Model. The line buffer has 201 slots: slot 0 holds the colour prefix made from
// NewsConfig.EditorColor ("|03|16" for colour 3), the line before line 1 for
// colour carry-over; slots 1..200 hold the item's lines. ShowItem prints the
// header (the header template, else the built-in box), then each line with its
// line code acted on (";HANGUP", ";DISPLAY", ";DELAY", ";FILE", ";PAUSE") and
// its placeholders filled in, the colours of the line before carried over; then
// the reading pause and the end-of-item prompt, where Enter returns, "R" shows
// the item again and "?" shows BC-READ.HLP first. From the prompt on the item
// counts as re-read until Enter: countdowns and the reading pause are skipped.
//
// Single-item mode (VIEW, EDIT's read key, OUTPUT) acts on no ";HANGUP",
// ";DISPLAY" or ";DELAY" line and does not wait in the reading pause. Export
// mode (OUTPUT) implies it: nothing reaches the screen, the header and the lines
// go to the export file without colour codes, code lines are left out or kept
// as text, and the prompt returns at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "newsdb/news_database.h"  // kMaxItemLines

inline constexpr int kItemLineSlots = kMaxItemLines + 1;  // slot 0 and one per line

struct ItemRendererRecord {
  std::array<std::string, kItemLineSlots> Lines;  // slot 0 colour prefix, 1..200 the lines
  int Foreground = 3;                             // colours carried from line to line
  int Background = 16;
  bool Aborted = false;    // the space bar stopped the item
  bool PauseDone = false;  // the reading pause is over (or a download was chosen)
  bool ReReading = false;  // from the end-of-item prompt until Enter
  bool SingleItem = false;
  bool Export = false;
  // Export file (owned by the caller of BeginItemExport), written in large blocks.
  int ExportFd = -1;
  std::string ExportFileName;
  std::string ExportBuffer;
  // The header template, read once for the run.
  bool HeaderRead = false;
  bool HeaderFound = false;
  std::vector<std::string> HeaderLines;
};

extern ItemRendererRecord ItemRenderer;

// Puts ItemRenderer back to its start values (export ended without a flush).
void ResetItemRenderer();

// Empties slots 1..200, puts `lines` into slots 1, 2, ... (at most 200) and the
// colour prefix into slot 0; the item's reading pause is not done yet.
void LoadItemLines(std::vector<std::string> lines);
// As LoadItemLines; the strings the slots held before are left in `lines`
// (swapped), so that a reader that keeps one vector reuses them.
void LoadItemLinesSwapping(std::vector<std::string>& lines);
// Shows the current item as described above; returns on Enter at its prompt.
void ShowItem();
// Single-item reading of the item at record `position` (any record of the
// index): the screen is cleared when configured (not in export), the record and
// its lines are read and the item is shown in single-item mode. False, with
// nothing shown, when the record cannot be read.
bool ShowItemAt(int32_t position);
// The ";DELAY" countdown from `seconds` (a number as text) down to "Complete.";
// nothing in single-item mode or while re-reading.
void CountdownPause(std::string_view seconds);

// Export mode on (and single-item mode), writing to the open file `fd`.
void BeginItemExport(int fd, const std::string& file_name);
// One line and CR LF to the export file (for the exporter's own lines).
void WriteExportLine(std::string_view text);
// Writes what is buffered; a failed write ends the run with its error number.
void FlushItemExport();
// Flushes and turns export and single-item mode off; the file stays open.
void EndItemExport();
