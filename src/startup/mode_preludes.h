// What the start-up does around a mode before handing over to it: banners,
// the forced pause, the run-state flags.
#pragma once

void PrepareViewMode();    // ViewFlag 1, large banner, forced page pause
void PreparePostMode();    // caller's screen cleared, EditFlag 0
void PrepareSetupMode();   // short wait, whole-screen window, local screen cleared
void PrepareEditMode();    // scratch name, banner and pause, EditFlag 1; ends when no item
void PrepareOutputMode();  // without a file name: the OUTPUT help, and the run ends
void FinishPackMode();     // the status row given back
