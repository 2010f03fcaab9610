#include "windows/frm_compile.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "keys/compiled_key.h"
#include "window_test_support.h"

namespace {

const QString kSelectFirst = QStringLiteral("Please select an Encryption Key first.");

// The pairs stored in a compiled key file, read back with the key library.
std::vector<glyphix::CodePair> StoredPairs(const ProgramDirectory& dir, const std::string& name) {
    const auto key = glyphix::ReadCompiledKey(dir.FsPath() / name);
    if (!key) return {};
    auto pairs = glyphix::DecodeKeyPairs(*key);
    return pairs ? *pairs : std::vector<glyphix::CodePair>{};
}

}  // namespace

class FrmCompileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void windowFrameAndControls();
    void sourceKeysAreListedInOrderWithNoSelection();
    void compileWithoutSelectionAsksForAKey_data();
    void compileWithoutSelectionAsksForAKey();
    void enterCompilesTheSelectedEntryAndStaysOpen();
    void doubleClickOnlySelects();
    void sourceRemovedAfterOpeningShowsBothMessages();
    void escapeAndCloseCloseTheWindow_data();
    void escapeAndCloseCloseTheWindow();
};

void FrmCompileTest::windowFrameAndControls() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);
    frmCompile& window = *dialog.window;

    QCOMPARE(FrameOf(window),
             (QStringList{"Compile Key", "icon", "fixed size", "no minimize", "no maximize"}));
    QCOMPARE(window.size(), QSize(245, 235));
    QVERIFY(window.isModal());

    QCOMPARE(dialog.list->geometry(), QRect(4, 24, 237, 173));
    auto* label = window.findChild<QLabel*>(QStringLiteral("lblKeyList"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Select Key to Compile"));
    QCOMPARE(label->geometry(), QRect(4, 8, 225, 17));
    QCOMPARE(dialog.compile->text(), QStringLiteral("&Compile"));
    QCOMPARE(dialog.compile->geometry(), QRect(4, 204, 97, 25));
    QVERIFY(dialog.compile->isDefault());
    QCOMPARE(dialog.close->text(), QStringLiteral("Close"));
    QCOMPARE(dialog.close->geometry(), QRect(152, 204, 89, 25));

    QCOMPARE(QApplication::focusWidget(), dialog.list);
    QTest::keyClick(dialog.list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.compile);
    QTest::keyClick(dialog.compile, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.close);
}

void FrmCompileTest::sourceKeysAreListedInOrderWithNoSelection() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("My Key.eky", "[keyname=My Key]\r\n[version=1.0]\r\na,b\r\n"));
    QVERIFY(dir.WriteText("leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    QVERIFY(dir.WriteText("zz.eky", "[keyname=Leet]\r\nt,7\r\n"));
    QVERIFY(dir.WriteText("nameless.eky", "[version=3]\r\na,b\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);

    QCOMPARE(dialog.Entries(), (QStringList{"Leet", "My Key  v1.0", "Leet"}));
    QCOMPARE(dialog.list->selectedItems().size(), 0);
    QCOMPARE(catcher.Texts(), QStringList{});

    // Both keys of the same name compile, each into the file named after its own source.
    dialog.ClickEntry(0);
    QTest::mouseClick(dialog.compile, Qt::LeftButton);
    dialog.ClickEntry(2);
    QTest::mouseClick(dialog.compile, Qt::LeftButton);
    QCOMPARE(catcher.Texts(), (QStringList{"Key Created: leet.dek", "Key Created: zz.dek"}));
    QCOMPARE(StoredPairs(dir, "leet.dek"), (std::vector<glyphix::CodePair>{{"elite", "l33t"}}));
    QCOMPARE(StoredPairs(dir, "zz.dek"), (std::vector<glyphix::CodePair>{{"t", "7"}}));
}

void FrmCompileTest::compileWithoutSelectionAsksForAKey_data() {
    QTest::addColumn<bool>("withKeys");
    QTest::addColumn<QString>("how");
    for (bool withKeys : {false, true}) {
        const char* where = withKeys ? "keys listed, " : "no keys, ";
        for (const char* how : {"click", "Enter", "Alt+C"}) {
            QTest::addRow("%s%s", where, how) << withKeys << QString::fromLatin1(how);
        }
    }
}

void FrmCompileTest::compileWithoutSelectionAsksForAKey() {
    QFETCH(bool, withKeys);
    QFETCH(QString, how);
    ProgramDirectory dir;
    if (withKeys) QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);

    if (how == "click") {
        QTest::mouseClick(dialog.compile, Qt::LeftButton);
    } else if (how == "Enter") {
        QTest::keyClick(dialog.list, Qt::Key_Return);
    } else {
        QTest::keyClick(dialog.window.get(), Qt::Key_C, Qt::AltModifier);
    }
    QTRY_COMPARE(catcher.Texts(), QStringList{kSelectFirst});
    QCOMPARE(catcher.Seen().first().Title, QStringLiteral("Glyphix!"));
    QVERIFY(dialog.window->isVisible());
    QVERIFY(!dir.Exists("Leet.dek"));
}

void FrmCompileTest::enterCompilesTheSelectedEntryAndStaysOpen() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\ne,3\r\nt,7\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);

    dialog.ClickEntry(0);
    QTest::keyClick(dialog.list, Qt::Key_Return);
    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
    QCOMPARE(StoredPairs(dir, "Leet.dek"), LeetPairs());
    QVERIFY(dialog.window->isVisible());

    // The same entry again rewrites the file with the pairs as they are now.
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\ne,3\r\n"));
    QTest::keyClick(dialog.list, Qt::Key_Return);
    QCOMPARE(catcher.Texts(), (QStringList{"Key Created: Leet.dek", "Key Created: Leet.dek"}));
    QCOMPARE(StoredPairs(dir, "Leet.dek"), (std::vector<glyphix::CodePair>{{"e", "3"}}));
    QVERIFY(dialog.window->isVisible());
}

void FrmCompileTest::doubleClickOnlySelects() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);

    const QPoint centre = dialog.list->visualItemRect(dialog.list->item(0)).center();
    QTest::mouseDClick(dialog.list->viewport(), Qt::LeftButton, {}, centre);
    QTest::qWait(50);
    QCOMPARE(catcher.Texts(), QStringList{});
    QVERIFY(!dir.Exists("Leet.dek"));
    QCOMPARE(dialog.list->selectedItems().size(), 1);
}

void FrmCompileTest::sourceRemovedAfterOpeningShowsBothMessages() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);

    QVERIFY(dir.Remove("Leet.eky"));
    dialog.ClickEntry(0);
    QTest::mouseClick(dialog.compile, Qt::LeftButton);
    QCOMPARE(catcher.Texts(),
             (QStringList{dir.FilePath("Leet.eky") + QStringLiteral(" could not be found."),
                          QStringLiteral("No data found in .eky file")}));
    QCOMPARE(dialog.list->count(), 1);
    QCOMPARE(dialog.list->selectedItems().size(), 0);
    QVERIFY(!dir.Exists("Leet.dek"));

    catcher.Forget();
    QTest::mouseClick(dialog.compile, Qt::LeftButton);
    QCOMPARE(catcher.Texts(), QStringList{kSelectFirst});
}

void FrmCompileTest::escapeAndCloseCloseTheWindow_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Close") << false;
}

void FrmCompileTest::escapeAndCloseCloseTheWindow() {
    QFETCH(bool, byEscape);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.ok);
    QSignalSpy finished(dialog.window.get(), &QDialog::finished);

    if (byEscape) {
        QTest::keyClick(dialog.list, Qt::Key_Escape);
    } else {
        QTest::mouseClick(dialog.close, Qt::LeftButton);
    }
    QCOMPARE(finished.size(), 1);
    QVERIFY(!dialog.window->isVisible());
    QCOMPARE(catcher.Texts(), QStringList{});
}

QTEST_MAIN(FrmCompileTest)
#include "frm_compile_test.moc"
