#pragma once

// The start procedure: empties the key tables, creates the main window, runs its Load event,
// shows it centred on the screen and runs the program until the main window closes or File >
// Exit is chosen. Needs a QApplication; returns the event loop's exit code.
int Main();
