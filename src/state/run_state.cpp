/*
 * Defines the run's global settings with their start values, and puts them back so that several
 * runs can follow each other in one process.
 */
#include "state/run_state.h"

std::vector<std::string> CommandLine;
std::string ModeWord;
std::string ModeArgument;
uint8_t IgnoreDates = 0;
std::string DropFilePath;
uint8_t ViewFlag = 0;
uint8_t EditFlag = 0;
std::string StartFolder;
std::string HeaderFileName = "HEADER.ASC";
std::string IndexFileName = "BELLCAST.IDX";
std::string TextFileName = "BELLCAST.DAT";
std::string ScratchFileName = "BCAST.1";
uint8_t ConsoleMayBeDrawn = 1;

// The file names repeat the initial values above, so a changed default must be changed in both
// places.
void ResetRunState() {
  CommandLine.clear();
  ModeWord.clear();
  ModeArgument.clear();
  IgnoreDates = 0;
  DropFilePath.clear();
  ViewFlag = 0;
  EditFlag = 0;
  StartFolder.clear();
  HeaderFileName = "HEADER.ASC";
  IndexFileName = "BELLCAST.IDX";
  TextFileName = "BELLCAST.DAT";
  ScratchFileName = "BCAST.1";
  ConsoleMayBeDrawn = 1;
}
