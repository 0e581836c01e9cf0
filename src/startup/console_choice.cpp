/*
 * Moves the local console between held, drawn and memory-only output. Drawing goes through
 * DrawLocalConsole, which falls back to memory unless ConsoleMayBeDrawn is exactly 1, so releasing
 * a held console obeys that flag too.
 */
#include "startup/console_choice.h"

#include "platform/console.h"
#include "state/run_state.h"

void HoldLocalConsole() {
  plat::ConsoleSetOutput(ConsoleMayBeDrawn == 1 ? plat::ConsoleOutput::Held
                                                : plat::ConsoleOutput::Memory);
}

void DrawLocalConsole() {
  if (ConsoleMayBeDrawn != 1) {
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    return;
  }
  // A console already drawn is not switched again, but the terminal is still attached.
  if (plat::ConsoleGetOutput() != plat::ConsoleOutput::Drawn)
    plat::ConsoleSetOutput(plat::ConsoleOutput::Drawn);
  plat::ConsoleAttachTerminal();  // local keys from the terminal, in raw mode
}

void KeepLocalConsoleInMemory() { plat::ConsoleSetOutput(plat::ConsoleOutput::Memory); }

void ReleaseHeldConsole() {
  if (plat::ConsoleGetOutput() == plat::ConsoleOutput::Held) DrawLocalConsole();
}
