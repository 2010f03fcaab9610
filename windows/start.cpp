#include "windows/start.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "core/key_tables.h"
#include "keys/key_table.h"
#include "windows/frm_translate.h"
#include "windows/text_convert.h"

int Main() {
    QCoreApplication::setOrganizationName(QStringLiteral("Glyphix!"));
    QCoreApplication::setApplicationName(QStringLiteral("Glyphix!"));

    glyphix::gKeyList = glyphix::EmptyTable<glyphix::KeyEntry>();
    glyphix::gCodePairs = glyphix::EmptyTable<glyphix::CodePair>();

    frmTranslate window(PathFromQString(QCoreApplication::applicationDirPath()));
    // Placed before Load, so that a message of the Load event stands over the window's place.
    window.adjustSize();
    if (const QScreen* screen = window.screen()) {
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    }
    window.Load();
    window.show();
    return QApplication::exec();
}
