#pragma once

#include <QIcon>

// The program icon, set on every window (16x16 and 32x32, from the embedded resources).
QIcon ProgramIcon();
