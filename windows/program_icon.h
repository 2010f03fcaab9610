#pragma once

#include <QIcon>
#include <QPixmap>

// The program icon, set on every window (16x16 and 32x32, from the embedded resources).
QIcon ProgramIcon();

// The About window's emblem: the icon's design at 34x35 on a transparent background.
QPixmap ProgramEmblem();
