// Opening the door kit's connection: from DOOR.SYS for a caller on the line, or
// locally for a user of USERS.DAT named with /N /#:n.
#pragma once

// Door set-up: IgnoreDates and DropFilePath from the switches; unless /N or /#
// is given, DOOR.SYS is read (not for PACK), the caller's record loaded and the
// kit reopened. Ends the run when the drop file cannot be opened.
void SetUpDoorConnection();
// Whether the local set-up applies: /N with a mode other than ADD and SETUP,
// or OUTPUT without /N.
bool WantsLocalConnection();
// Local set-up for the user given by /#; ends the run when /N has no user
// number or the user does not exist.
void SetUpLocalConnection();
