#include "windows/program_icon.h"

#include <QString>
#include <array>
#include <cmath>

// The images live in a static library; naming its initialiser keeps the linker from dropping it.
// Q_INIT_RESOURCE declares that initialiser where it stands, so this must stay outside any
// namespace, the anonymous one included.
static void EnsureAssets() {
    static const bool kInitialised = [] {
        Q_INIT_RESOURCE(assets);
        return true;
    }();
    (void)kInitialised;
}

namespace {

constexpr std::array kIconSizes{16, 24, 32, 48, 64, 128, 256};
constexpr QSize kEmblemSize(34, 35);

}  // namespace

QIcon ProgramIcon() {
    EnsureAssets();
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addFile(QStringLiteral(":/glyphix/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QPixmap ProgramEmblem(double layoutScale, double devicePixelRatio) {
    EnsureAssets();
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QSize logical(static_cast<int>(std::lround(kEmblemSize.width() * layoutScale)),
                        static_cast<int>(std::lround(kEmblemSize.height() * layoutScale)));
    const QSize device(static_cast<int>(std::lround(logical.width() * ratio)),
                       static_cast<int>(std::lround(logical.height() * ratio)));
    // The smallest image with at least the pixels the screen shows, so that it is only ever
    // scaled down, which keeps its edges sharp; beyond 3x the largest one.
    QString file = QStringLiteral(":/glyphix/emblem@3x.png");
    for (const int factor : {1, 2}) {
        if (kEmblemSize.width() * factor >= device.width()) {
            file = factor == 1 ? QStringLiteral(":/glyphix/emblem.png")
                               : QStringLiteral(":/glyphix/emblem@2x.png");
            break;
        }
    }
    QPixmap emblem(file);
    if (emblem.size() != device) {
        emblem = emblem.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    emblem.setDevicePixelRatio(ratio);
    return emblem;
}
