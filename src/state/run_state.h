// The run state: what the command line and start-up settle for the whole run.
// Declared once here; ResetRunState puts every value back to its start value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern std::vector<std::string> CommandLine;  // the arguments, CommandLine[0] is argument 1
extern std::string ModeWord;                  // argument 1 upper-cased
extern std::string ModeArgument;              // argument 2 upper-cased, or empty
extern uint8_t IgnoreDates;
extern std::string DropFilePath;
extern uint8_t ViewFlag;
extern uint8_t EditFlag;
extern std::string StartFolder;      // current folder at start-up
extern std::string HeaderFileName;   // HEADER.ASC or <H>.ASC
extern std::string IndexFileName;    // <base>.IDX, upper case
extern std::string TextFileName;     // <base>.DAT, upper case
extern std::string ScratchFileName;  // BCAST.<node>
// 1: the local console is drawn on the terminal when the run is local; 0 keeps
// it in memory (in-process tests of whole runs).
extern uint8_t ConsoleMayBeDrawn;

void ResetRunState();
