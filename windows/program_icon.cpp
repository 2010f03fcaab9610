#include "windows/program_icon.h"

#include <QString>

// The images live in a static library; naming its initialiser keeps the linker from dropping it.
// Q_INIT_RESOURCE declares that initialiser where it stands, so this must stay outside any
// namespace, the anonymous one included.
static void EnsureAssets() {
    static const bool initialised = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)initialised;
}

QIcon ProgramIcon() {
    EnsureAssets();
    QIcon icon;
    icon.addFile(QStringLiteral(":/glyphix/icon-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/glyphix/icon-32.png"), QSize(32, 32));
    return icon;
}

QPixmap ProgramEmblem() {
    EnsureAssets();
    return QPixmap(QStringLiteral(":/glyphix/emblem.png"));
}
