// The string modification utility: the five closing messages of the modes
// (NewsConfig.ModeStrings), edited in memory; SETUP saves them when it is left.
#pragma once

void EditModeStrings();
