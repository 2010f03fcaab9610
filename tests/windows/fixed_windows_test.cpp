// The windows besides the main one share their frame: modal, a close button in the title bar,
// each with the window type that decides whether it shows in the taskbar.
#include <QDialog>
#include <QTest>
#include <memory>

#include "window_test_support.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_instructions.h"

class FixedWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void ModalWithACloseButtonAndTheirOwnType_data();
    void ModalWithACloseButtonAndTheirOwnType();
};

void FixedWindowsTest::ModalWithACloseButtonAndTheirOwnType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("fixedSizeDialogHint");
    // A dialog with a parent stays out of the taskbar; the instructions are a window of their
    // own so that they show there.
    QTest::newRow("Compile Key") << "frmCompile" << int(Qt::Dialog) << false;
    QTest::newRow("Instructions") << "frmInstructions" << int(Qt::Window) << false;
    QTest::newRow("About") << "frmAbout" << int(Qt::Dialog) << true;
}

void FixedWindowsTest::ModalWithACloseButtonAndTheirOwnType() {
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, fixedSizeDialogHint);
    ProgramDirectory dir;
    std::unique_ptr<QDialog> window;
    if (name == "frmCompile") window = std::make_unique<frmCompile>(dir.FsPath());
    if (name == "frmInstructions") window = std::make_unique<frmInstructions>();
    if (name == "frmAbout") window = std::make_unique<frmAbout>();
    QVERIFY(window);

    QCOMPARE(window->objectName(), name);
    QCOMPARE(window->windowType(), Qt::WindowType(type));
    QVERIFY(window->isModal());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint), fixedSizeDialogHint);
}

QTEST_MAIN(FixedWindowsTest)
#include "fixed_windows_test.moc"
