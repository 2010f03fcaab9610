#pragma once

#include <QIcon>
#include <QPixmap>

// The program icon, set on every window: every size from 16x16 to 256x256, so that the window
// system takes the one drawn for the size it shows, at any screen density.
QIcon ProgramIcon();

// The About window's emblem: the icon's design on a transparent background, 34x35 logical pixels
// times layoutScale, drawn for a screen of devicePixelRatio device pixels a logical pixel from
// the sharpest of its 1x, 2x and 3x images.
QPixmap ProgramEmblem(double layoutScale = 1.0, double devicePixelRatio = 1.0);
