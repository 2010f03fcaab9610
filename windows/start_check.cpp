#include "windows/start_check.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPollMilliseconds = 20;

// The main window's key list once the window is shown, else null.
const QComboBox* ShownKeyList() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmTranslate") && window->isVisible()) {
            return window->findChild<QComboBox*>(QStringLiteral("cboTranslation"));
        }
    }
    return nullptr;
}

}  // namespace

void ArmStartCheck() {
    if (qEnvironmentVariableIsEmpty("GLYPHIX_START_CHECK")) return;

    // Polled rather than hooked into the windows, so that the program runs exactly as it does
    // without the check. A message box of the start runs its own event loop, so the timer
    // fires inside it too.
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, messageSeen = false]() mutable {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "glyphix: message box at start: %s\n",
                         box->text().toUtf8().constData());
            messageSeen = true;
            box->done(QMessageBox::Ok);
            return;
        }
        const QComboBox* keyList = ShownKeyList();
        if (keyList == nullptr || QApplication::activeModalWidget() != nullptr) return;
        for (int index = 0; index < keyList->count(); ++index) {
            std::printf("%s\n", keyList->itemText(index).toUtf8().constData());
        }
        // The Key Editors open at the start, by the file each one edits.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("frmKeyEditor") && window->isVisible()) {
                const QString file = QFileInfo(window->windowFilePath()).fileName();
                std::printf("Key Editor: %s\n", file.toUtf8().constData());
            }
        }
        std::fflush(stdout);
        timer->stop();
        QCoreApplication::exit(messageSeen ? 1 : 0);
    });
    timer->start(kPollMilliseconds);
}
