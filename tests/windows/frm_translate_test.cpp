#include "windows/frm_translate.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include "core/key_tables.h"
#include "window_test_support.h"
#include "windows/frm_compile.h"

namespace {

const QString kNoKeyMessage = QStringLiteral("You need to select a Encryption Key first");
const QString kEmptySourceMessage = QStringLiteral("Type something in the source first.");

QString KeyNoneMessage(const ProgramDirectory& dir) {
    return QStringLiteral("Unable to find any encryption key files in ") +
           QDir::toNativeSeparators(dir.Path()) +
           QStringLiteral(".\r\n\r\nYou will not be able to do much until you get some keys.");
}

// Leet.dek, remembered as the key loaded last, so that the window starts with it active.
bool WriteRememberedLeet(const ProgramDirectory& dir) {
    SetLastKeySetting(QStringLiteral("Leet"));
    return dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs());
}

}  // namespace

class FrmTranslateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void init() { ClearProgramSettings(); }
    void cleanup() { QVERIFY2(!QApplication::overrideCursor(), "the wait pointer was left on"); }

    void layoutMatchesTheDesign_data();
    void layoutMatchesTheDesign();
    void windowFrameMenusAndFocus();
    void tabVisitsControlsInOrder();
    void startWithoutKeysNamesTheProgramDirectory();
    void keysListedButNoneRemembered_data();
    void keysListedButNoneRemembered();
    void pickedKeyIsRememberedForTheNextStart();
    void encodeAndDecodeByAccessKeys();
    void emptySourceIsRefusedButSpacesAreTranslated();
    void escapeClearsOnlyTheSourceBox();
    void enterInSourceBoxStartsANewLine();
    void copyPutsResultOnClipboard();
    void copyOfEmptyResultEmptiesClipboard();
    void textOutsideTheKeysCharactersPassesThrough();
    void noBreakSpacesAndLineSeparatorsSurvive();
    void pickingTheSameEntryAgainReloadsIt();
    void keyFileRemovedAfterListingKeepsActiveKey();
    void compiledKeyIsListedOnceCompileKeyCloses();
    void recompilingTheActiveKeyTakesEffectAtOnce();
    void closingCompileKeyWithoutCompilingRescans();
    void helpEntriesOpenTheirWindowsModally_data();
    void helpEntriesOpenTheirWindowsModally();
    void exitClosesTheProgram();
};

void FrmTranslateTest::layoutMatchesTheDesign_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    // Twips from the design divided by 15.
    QTest::newRow("source box") << "txtSourcePhrase"
                                << "" << QRect(4, 20, 533, 133);
    QTest::newRow("key list") << "cboTranslation"
                              << "" << QRect(176, 196, 197, 21);
    QTest::newRow("result box") << "txtTranslatedPhrase"
                                << "" << QRect(4, 268, 533, 145);
    QTest::newRow("key label") << "lblKey"
                               << "Encryption Key" << QRect(28, 200, 145, 17);
    QTest::newRow("result label") << "lblTranslation"
                                  << "Result" << QRect(4, 256, 81, 13);
    QTest::newRow("copy") << "cmdCopyToClipboard"
                          << "&Copy to Clipboard" << QRect(4, 416, 105, 25);
    QTest::newRow("clear") << "cmdClear"
                           << "C&lear" << QRect(4, 156, 105, 25);
}

void FrmTranslateTest::layoutMatchesTheDesign() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    auto* control = main.window->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
}

void FrmTranslateTest::windowFrameMenusAndFocus() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    frmTranslate& window = *main.window;

    QCOMPARE(FrameOf(window),
             (QStringList{"Glyphix!", "icon", "fixed size", "minimize", "no maximize"}));
    QCOMPARE(window.centralWidget()->size(), QSize(544, 444));
    QCOMPARE(QApplication::focusWidget(), main.source);

    QCOMPARE(main.encode->text(), QStringLiteral("&Encode"));
    QCOMPARE(main.encode->geometry(), QRect(144, 228, 117, 25));
    QCOMPARE(main.decode->text(), QStringLiteral("&Decode"));
    QCOMPARE(main.decode->geometry(), QRect(284, 228, 117, 25));
    QVERIFY(!main.keys->isEditable());

    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"&File", "&Key", "&Help"}));

    auto* compile = window.findChild<QAction*>(QStringLiteral("mnuKey_Compile"));
    QVERIFY(compile);
    QCOMPARE(compile->text(), QStringLiteral("&Compile"));
    QCOMPARE(compile->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));

    auto* help = window.findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QVERIFY(help);
    QStringList helpEntries;
    for (QAction* action : help->actions()) {
        helpEntries << (action->isSeparator() ? QStringLiteral("-") : action->text()) +
                           QStringLiteral("|") + action->objectName();
    }
    QCOMPARE(helpEntries, (QStringList{"How can I &make my own keys?|mnuHelp_MakingKeys",
                                       "-|mnuHelp_Line1", "&About|mnuHelp_About"}));
    auto* exit = window.findChild<QAction*>(QStringLiteral("mnuFile_Exit"));
    QVERIFY(exit);
    QCOMPARE(exit->text(), QStringLiteral("E&xit"));
}

void FrmTranslateTest::tabVisitsControlsInOrder() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    QStringList visited;
    for (int i = 0; i < 7; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        visited << focus->objectName() + focus->property("Index").toString();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited,
             (QStringList{"txtSourcePhrase", "cboTranslation", "cmdTranslate1", "cmdTranslate0",
                          "txtTranslatedPhrase", "cmdCopyToClipboard", "cmdClear"}));
    QCOMPARE(QApplication::focusWidget(), main.source);
}

void FrmTranslateTest::startWithoutKeysNamesTheProgramDirectory() {
    ProgramDirectory dir;
    // Source keys alone are no compiled keys.
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    QCOMPARE(catcher.Seen().size(), 1);
    const SeenMessage& message = catcher.Seen().first();
    QCOMPARE(message.Text, KeyNoneMessage(dir));
    QCOMPARE(message.Title, QStringLiteral("Glyphix!"));
    QCOMPARE(message.ButtonCount, 1);
    QVERIFY(main.window->isVisible());
    QCOMPARE(main.keys->count(), 0);

    // The key test comes before the empty-source test.
    catcher.Forget();
    QTest::mouseClick(main.decode, Qt::LeftButton);
    QTRY_COMPARE(catcher.Texts(), QStringList{kNoKeyMessage});
}

void FrmTranslateTest::keysListedButNoneRemembered_data() {
    QTest::addColumn<QString>("lastKey");
    QTest::newRow("nothing remembered") << QString();
    QTest::newRow("remembered key gone") << QStringLiteral("Gone");
    QTest::newRow("letter case differs") << QStringLiteral("leet");
}

void FrmTranslateTest::keysListedButNoneRemembered() {
    QFETCH(QString, lastKey);
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("My Key.dek", "My Key", "1.0", {{"a", "b"}}));
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    if (!lastKey.isEmpty()) SetLastKeySetting(lastKey);
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    QCOMPARE(catcher.Texts(), QStringList{});
    QCOMPARE(main.Entries(), (QStringList{"Leet", "My Key v1.0"}));
    // Adding the entries selected none and loaded no key.
    QCOMPARE(main.keys->currentIndex(), -1);
    QVERIFY(!glyphix::IsKeyLoaded());
    QCOMPARE(LastKeySetting(), lastKey);

    main.Type(QStringLiteral("elite"));
    QTest::keyClick(main.window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(catcher.Texts(), QStringList{kNoKeyMessage});
    QVERIFY(main.result->toPlainText().isEmpty());
}

void FrmTranslateTest::pickedKeyIsRememberedForTheNextStart() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "2", {{"x", "y"}}));
    MessageBoxCatcher catcher;
    {
        MainWindow first(dir);
        QVERIFY(first.ok);
        first.PickKey(0);
        QCOMPARE(first.keys->currentText(), QStringLiteral("Leet"));
        QVERIFY(glyphix::IsKeyLoaded());
        QCOMPARE(LastKeySetting(), QStringLiteral("Leet"));
    }

    MainWindow next(dir);
    QVERIFY(next.ok);
    QCOMPARE(next.keys->currentText(), QStringLiteral("Leet"));
    QCOMPARE(glyphix::gCodePairs, LeetPairs());
    QCOMPARE(next.EncodeTyped(QStringLiteral("elite tee")), QStringLiteral("l33t 733"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::encodeAndDecodeByAccessKeys() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    main.Type(QStringLiteral("elite tee"));
    QTest::keyClick(main.window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(main.result->toPlainText(), QStringLiteral("l33t 733"));
    // A second Encode translates the unchanged source again; results are never chained.
    main.result->setPlainText(QStringLiteral("edited"));
    QTest::keyClick(main.window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(main.result->toPlainText(), QStringLiteral("l33t 733"));
    QCOMPARE(main.source->toPlainText(), QStringLiteral("elite tee"));

    main.source->setPlainText(QStringLiteral("l33t 733"));
    QTest::keyClick(main.window.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(main.result->toPlainText(), QStringLiteral("elite tee"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::emptySourceIsRefusedButSpacesAreTranslated() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Space.dek", "Space", "", {{" ", "_"}, {"\r\n", "|"}}));
    SetLastKeySetting(QStringLiteral("Space"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    main.result->setPlainText(QStringLiteral("kept"));

    QTest::mouseClick(main.encode, Qt::LeftButton);
    QTRY_COMPARE(catcher.Texts(), QStringList{kEmptySourceMessage});
    QCOMPARE(main.result->toPlainText(), QStringLiteral("kept"));

    catcher.Forget();
    QCOMPARE(main.EncodeTyped(QStringLiteral("  ")), QStringLiteral("__"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::escapeClearsOnlyTheSourceBox() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("l33t"));

    // Esc works from any control of the window, not only from the source box.
    main.result->setFocus();
    QTest::keyClick(main.result, Qt::Key_Escape);
    QCOMPARE(main.source->toPlainText(), QString());
    QCOMPARE(main.result->toPlainText(), QStringLiteral("l33t"));
    QCOMPARE(QApplication::focusWidget(), main.source);

    main.Type(QStringLiteral("again"));
    QTest::keyClick(main.window.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(main.source->toPlainText(), QString());
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::enterInSourceBoxStartsANewLine() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    main.Type(QStringLiteral("one"));
    QTest::keyClick(main.source, Qt::Key_Return);
    QTest::keyClicks(main.source, QStringLiteral("two"));
    QCOMPARE(main.source->toPlainText(), QStringLiteral("one\ntwo"));
    // No button took the Enter: a click on Encode would have asked for a key.
    QTest::qWait(50);
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::copyPutsResultOnClipboard() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    main.result->setPlainText(QStringLiteral("l33t 733\nsecond line \u00e9\u20ac"));

    QTest::keyClick(main.window.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("l33t 733\nsecond line \u00e9\u20ac"));
}

void FrmTranslateTest::copyOfEmptyResultEmptiesClipboard() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    auto* previous = new QMimeData;
    previous->setText(QStringLiteral("held before"));
    previous->setHtml(QStringLiteral("<b>held before</b>"));
    QGuiApplication::clipboard()->setMimeData(previous);

    QTest::mouseClick(main.window->findChild<QPushButton*>(QStringLiteral("cmdCopyToClipboard")),
                      Qt::LeftButton);
    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!now || !now->hasHtml());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void FrmTranslateTest::textOutsideTheKeysCharactersPassesThrough() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    const QString pasted = QStringLiteral("elite \U0001F600 \u4E2D\u6587 \u00e9t\u0301e");
    QGuiApplication::clipboard()->setText(pasted);
    main.source->setFocus();
    QTest::keySequence(main.source, QKeySequence::Paste);
    QCOMPARE(main.source->toPlainText(), pasted);

    QTest::mouseClick(main.encode, Qt::LeftButton);
    const QString encoded = QStringLiteral("l33t \U0001F600 \u4E2D\u6587 \u00e97\u03013");
    QCOMPARE(main.result->toPlainText(), encoded);

    main.source->setPlainText(encoded);
    QTest::mouseClick(main.decode, Qt::LeftButton);
    QCOMPARE(main.result->toPlainText(), pasted);
}

// QPlainTextEdit's toPlainText turns U+00A0 into a plain space; a no-break space is a character
// of the 8-bit set that keys may hold, so it must reach the engine and the clipboard unchanged.
void FrmTranslateTest::noBreakSpacesAndLineSeparatorsSurvive() {
    ProgramDirectory dir;
    std::vector<glyphix::CodePair> pairs = LeetPairs();
    pairs.push_back({"\xA0", "_"});
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", pairs));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    main.source->setPlainText(QStringLiteral("elite\u00A0tea\u2028end"));
    QTest::mouseClick(main.encode, Qt::LeftButton);
    QTest::mouseClick(main.window->findChild<QPushButton*>(QStringLiteral("cmdCopyToClipboard")),
                      Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("l33t_73a\u20283nd"));

    main.source->setPlainText(QStringLiteral("l33t\u00A073a"));
    QTest::mouseClick(main.decode, Qt::LeftButton);
    QCOMPARE(main.result->document()->toRawText(), QStringLiteral("elite\u00A0tea"));
}

void FrmTranslateTest::pickingTheSameEntryAgainReloadsIt() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    main.PickKey(0);
    QCOMPARE(glyphix::gCodePairs, LeetPairs());

    // The file changes behind the program's back; picking the selected entry reads it again.
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", {{"e", "E"}, {"i", "1"}}));
    main.PickKey(0);
    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("El1tE"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::keyFileRemovedAfterListingKeepsActiveKey() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "", {{"x", "y"}}));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    QCOMPARE(main.keys->currentText(), QStringLiteral("Leet"));

    QVERIFY(dir.Remove("Other.dek"));
    main.PickKey(1);
    QTRY_COMPARE(catcher.Texts(),
                 QStringList{dir.FilePath("Other.dek") + QStringLiteral(" could not be found.")});
    QCOMPARE(main.keys->currentIndex(), -1);
    QCOMPARE(LastKeySetting(), QStringLiteral("Leet"));

    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("l33t"));
}

void FrmTranslateTest::compiledKeyIsListedOnceCompileKeyCloses() {
    ProgramDirectory dir;
    QVERIFY(
        dir.WriteText("Leet.eky", "[keyname=Leet]\r\n[version=2]\r\nelite,l33t\r\ne,3\r\nt,7\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    catcher.Forget();

    bool compiled = false;
    int entriesWhileOpen = -1;
    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Compile Key"));
        QCOMPARE(dialog->parentWidget(), main.window.get());
        const QPoint offCentre =
            dialog->frameGeometry().center() - main.window->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "not centred over the main window");
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstKeyList"));
        QCOMPARE(list->count(), 1);
        ClickListEntry(list, 0);
        QTest::keyClick(list, Qt::Key_Return);
        compiled = true;
        entriesWhileOpen = main.keys->count();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(main.window.get(), Qt::Key_K, Qt::ControlModifier);

    QVERIFY(compiled);
    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
    QCOMPARE(entriesWhileOpen, 0);
    QCOMPARE(main.Entries(), QStringList{"Leet v2"});
    QCOMPARE(main.keys->currentIndex(), -1);
}

void FrmTranslateTest::recompilingTheActiveKeyTakesEffectAtOnce() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\ne,E\r\n"));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    QCOMPARE(glyphix::gCodePairs, LeetPairs());

    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstKeyList"));
        list->setCurrentRow(0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCompile")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
    });
    main.window->findChild<QAction*>(QStringLiteral("mnuKey_Compile"))->trigger();

    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
    QCOMPARE(main.keys->currentText(), QStringLiteral("Leet"));
    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("ElitE"));
}

void FrmTranslateTest::closingCompileKeyWithoutCompilingRescans() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);
    catcher.Forget();

    // A compiled key that turns up while the window is open, as if copied in by the user.
    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
        dialog->close();
    });
    QTest::keyClick(main.window.get(), Qt::Key_K, Qt::ControlModifier);

    QCOMPARE(main.Entries(), QStringList{"Leet"});
    // The message of the Load event is not repeated after this scan.
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::helpEntriesOpenTheirWindowsModally_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("instructions") << "mnuHelp_MakingKeys"
                                  << "frmInstructions";
    QTest::newRow("about") << "mnuHelp_About"
                           << "frmAbout";
}

void FrmTranslateTest::helpEntriesOpenTheirWindowsModally() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    QString opened;
    WhenModalOpens<QDialog>([&](QDialog* dialog) {
        opened = QString::fromLatin1(dialog->metaObject()->className());
        QCOMPARE(dialog->parentWidget(), main.window.get());
        dialog->close();
    });
    main.window->findChild<QAction*>(entry)->trigger();
    QCOMPARE(opened, window);
    QVERIFY(main.window->isVisible());
}

void FrmTranslateTest::exitClosesTheProgram() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.ok);

    main.window->findChild<QAction*>(QStringLiteral("mnuFile_Exit"))->trigger();
    QVERIFY(!main.window->isVisible());
}

QTEST_MAIN(FrmTranslateTest)
#include "frm_translate_test.moc"
