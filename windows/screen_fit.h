#pragma once

#include <QSize>

class QWidget;

// Keeps window within the available area of its screen (what panels and docks leave) every time
// it is shown, frame and title bar included, whatever the font and the scale. A window of fixed
// design keeps its designed size where that fits; where it doesn't, it takes the room there is
// and shows its controls in a scroll area, at their designed places. A resizable window opens at
// most as large as the area, and its controls scroll rather than push it past the screen's edge.
// The window is placed with its whole frame inside the area, the title bar never above its top.
// designedSize: the fixed size a dialog of fixed design asks for, which a platform may not grant
// whole (the offscreen one narrows a window wider than its screen).
void KeepOnScreen(QWidget& window, QSize designedSize = {});
