#pragma once

// The start check of an installed tree, for the package check: with GLYPHIX_START_CHECK set
// (not empty) in the environment, the program starts as usual and, once the main window is up,
// writes the entries of its key list to standard output, one a line, and ends with status 0;
// a message box that comes up on the way has its text written to standard error and is closed,
// and the status is then 1. Without the variable it does nothing. Called once, before the main
// window is created.
void ArmStartCheck();
