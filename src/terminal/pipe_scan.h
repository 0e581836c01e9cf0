// The pipe-code scanner: turns a PipeString into runs (plain text, a colour
// code, a scheme colour, a forced pause) without any output, so that ShowLocal
// and ShowCaller, the editor's colour tracking and the fuzz target read the
// codes the same way.
//
// Grammar, scanned left to right:
//   "|CL" at the very start   the line is centred (Centred; Text is the rest)
//   "|" 0/1/2 and a character a colour code when TextToNumber of the two is at
//                             most HighestColour (0-15 foreground, 16-23
//                             background, 24 blink on background 0)
//   "^" and a digit           (file codes only) scheme colour 0-9
//   "^" without a digit       (file codes only) not shown
//   "%PA"                     (file codes only) a forced pause
//   anything else             shown as it is
#pragma once

#include <cstddef>
#include <string_view>

enum class PipeRunKind {
  Text,          // Text holds the characters
  Colour,        // Value 0-15 foreground, 16-24 background
  SchemeColour,  // Value 0-9, a colour of the caller's scheme
  Pause,         // %PA: a forced page pause
};

struct PipeRun {
  PipeRunKind Kind = PipeRunKind::Text;
  std::string_view Text;  // the characters (Text), else the code itself
  int Value = 0;
  std::size_t Offset = 0;  // where the run starts in PipeScanner::Text
};

struct PipeScanOptions {
  int HighestColour = 24;  // 23 on the local console, 24 for the caller
  bool FileCodes = false;  // ^0-^9 and %PA, as in display files (ShowCaller mode 90)
};

struct PipeScanner {
  std::string_view Text;  // the text after a leading |CL
  bool Centred = false;   // the text began with |CL
  PipeScanOptions Options;
  std::size_t Position = 0;
};

// A scanner at the start of text.
PipeScanner StartPipeScan(std::string_view text, PipeScanOptions options = {});
// The next run into run; false at the end of the text.
bool NextPipeRun(PipeScanner& scan, PipeRun& run);
// Value of the colour code at text[i], or -1 when there is none there.
int PipeColourCodeAt(std::string_view text, std::size_t i, int highest);
