/*
 * Drives the program's main window through key presses, clicks, drops and menu actions, and
 * compares what it shows, remembers and puts on the clipboard with fixed expectations. A test
 * first fills a ProgramDirectory with the key files it needs and stores the remembered key,
 * because the window reads both while it is built. MessageBoxCatcher is set up before the window,
 * so that a message shown at the start is recorded as well. Dialogs run modally, so the work to do
 * inside one is arranged before the action that opens it. The settings and the active key in
 * glyphix::gCodePairs live outside the window, which is why they are checked separately from its
 * controls.
 */
#include "windows/frm_translate.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include "core/key_tables.h"
#include "window_test_support.h"
#include "windows/frm_compile.h"
#include "windows/frm_instructions.h"
#include "windows/frm_key_editor.h"
#include "windows/key_editors.h"
#include "windows/text_box.h"
#include "windows/twips.h"

namespace {

// Compared word for word with what the window says, so a message changed there has to be changed
// here too. Encode and Decode give this one when no key is loaded, even if the source box is empty
// as well.
const QString kNoKeyMessage = QStringLiteral("You need to select a Encryption Key first");
// Expected when a key is loaded but the source box holds nothing at all. A source of two spaces
// gets past this test and is translated.
const QString kEmptySourceMessage = QStringLiteral("Type something in the source first.");

// The path goes through toNativeSeparators because the message shows it the platform's way: with
// backslashes on Windows, unchanged where Qt's own slashes are native. The CR LF pairs are part of
// the compared text.
QString KeyNoneMessage(const ProgramDirectory& dir) {
    return QStringLiteral("Unable to find any encryption key files in ") +
           QDir::toNativeSeparators(dir.Path()) +
           QStringLiteral(".\r\n\r\nYou will not be able to do much until you get some keys.");
}

// Leet.dek, remembered as the key loaded last, so that the window starts with it active.
bool WriteRememberedLeet(const ProgramDirectory& dir) {
    // Has to happen before a MainWindow is built, since the window looks for this name while it
    // starts. What is stored is the key name, not the file name, and letter case counts.
    SetLastKeySetting(QStringLiteral("Leet"));
    // The outcome is returned, not checked here: QVERIFY leaves a function without a value, so it
    // can't stand in one that returns bool. Callers wrap the call in QVERIFY, and a failed write
    // then ends the test itself.
    return dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs());
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, so a new test needs its line here
// to be run at all. A slot ending in _data fills a table first; its partner then runs once per row
// and reads the values with QFETCH. The names initTestCase, init and cleanup are reserved for
// set-up and tidying.
class FrmTranslateTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init, so that UseTemporarySettings has been called before
    // ClearProgramSettings first is.
    void initTestCase() { UseTemporarySettings(); }
    // Runs before each test and before each data row, so a key remembered by one row isn't loaded
    // at the start of the next.
    void init() { ClearProgramSettings(); }
    // An override cursor stays until it is restored, whatever window set it. Checking after each
    // test and row pins a forgotten one on the test that left it, not on a later one.
    void cleanup() { QVERIFY2(!QApplication::overrideCursor(), "the wait pointer was left on"); }
    void RestoreSampleKeysBringsBackOnlyWhatIsMissing();

    void LayoutMatchesTheDesign_data();
    void LayoutMatchesTheDesign();
    void WindowFrameMenusAndFocus();
    void TabVisitsControlsInOrder();
    void StartWithoutKeysNamesTheProgramDirectory();
    void KeysListedButNoneRemembered_data();
    void KeysListedButNoneRemembered();
    void PickedKeyIsRememberedForTheNextStart();
    void KeysOfOneNameAreListedByFileNameAndLoadTheirOwn();
    void RememberedKeyIsLoadedWhateverTheFileOrder_data();
    void RememberedKeyIsLoadedWhateverTheFileOrder();
    void EncodeAndDecodeByAccessKeys();
    void EmptySourceIsRefusedButSpacesAreTranslated();
    void EscapeClearsOnlyTheSourceBox();
    void EscapeOnTheOpenKeyListKeepsTheText();
    void ClearIsUndoneByCtrlZ_data();
    void ClearIsUndoneByCtrlZ();
    void EnterInSourceBoxStartsANewLine();
    void EnterOnAFocusedButtonClicksIt_data();
    void EnterOnAFocusedButtonClicksIt();
    void LabelsNameTheirControlsForScreenReaders();
    void LabelAccessKeysReachTheirControls();
    void DroppedFileGoesInAsItsText_data();
    void DroppedFileGoesInAsItsText();
    void DroppedTextGoesInWhereItIsDropped();
    void CopyPutsResultOnClipboard();
    void LongLinesKeepTheirLayout();
    void UseResultAsSourceCanBeUndone();
    void EditMenuActsOnTheTextBoxInUse();
    void MenuShortcutsWorkFromTheTextBoxes();
    void OpenTextAndSaveResultRoundTrip();
    void OpenTextRefusesWhatADropRefuses();
    void CopyOfEmptyResultEmptiesClipboard();
    void TextOutsideTheKeysCharactersPassesThrough();
    void AnEmojiCountsAsOneCharacterWhereTheSearchGoesOn();
    void KeysInOtherScriptsRoundTrip_data();
    void KeysInOtherScriptsRoundTrip();
    void NoBreakSpacesSurviveAndLineSeparatorsBreakLines();
    void PickingTheSameEntryAgainReloadsIt();
    void KeyFileRemovedAfterListingKeepsActiveKey();
    void CompiledKeyIsListedOnceCompileKeyCloses();
    void RecompilingTheActiveKeyTakesEffectAtOnce();
    void ClosingCompileKeyWithoutCompilingRescans();
    void HelpEntriesOpenTheirWindowsModally_data();
    void HelpEntriesOpenTheirWindowsModally();
    void ExitClosesTheProgram();
};

// Rectangles are relative to the control's parent. The two text boxes and the key list have an
// empty caption here, and that value isn't compared for them.
void FrmTranslateTest::LayoutMatchesTheDesign_data() {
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
    QTest::newRow("source label") << "lblSourcePhrase"
                                  << "&Source Phrase" << QRect(4, 8, 177, 13);
    QTest::newRow("key label") << "lblKey"
                               << "E&ncryption Key" << QRect(28, 200, 145, 17);
    QTest::newRow("result label") << "lblTranslation"
                                  << "&Result" << QRect(4, 256, 81, 13);
    QTest::newRow("copy") << "cmdCopyToClipboard"
                          << "&Copy to Clipboard" << QRect(4, 416, 105, 25);
    QTest::newRow("clear") << "cmdClear"
                           << "C&lear" << QRect(4, 156, 105, 25);
}

void FrmTranslateTest::LayoutMatchesTheDesign() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    // The font is set before the window is built, because the rectangles in the table are pixels
    // at the design's font size. The next line confirms a scale of exactly 1; at another scale the
    // rows would fail for a reason that has nothing to do with the layout.
    const ScopedDefaultFont designFont(kDesignSizeFontPoints);
    QCOMPARE(LayoutScale(QApplication::font()), 1.0);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    auto* control = main.Window->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // A control passes at most one of these two casts. The text boxes and the key list pass
    // neither, so for them the geometry is the whole check.
    if (auto* button = qobject_cast<QPushButton*>(control)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(control)) QCOMPARE(label->text(), caption);
}

void FrmTranslateTest::WindowFrameMenusAndFocus() {
    const ScopedDefaultFont designFont(kDesignSizeFontPoints);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    frmTranslate& window = *main.Window;

    // FrameOf turns the title, icon and window buttons into a list of words, so one comparison
    // covers them and a failure shows which word differs.
    QCOMPARE(FrameOf(window),
             (QStringList{"Glyphix!", "icon", "fixed size", "minimize", "no maximize"}));
    // Measured on the central widget, so the menu bar and the frame don't count. It leaves a small
    // margin round the controls: the boxes end at 4 + 533 = 537 of 544 across, the Copy button at
    // 416 + 25 = 441 of 444 down.
    QCOMPARE(window.centralWidget()->size(), QSize(544, 444));
    QCOMPARE(QApplication::focusWidget(), main.Source);

    QCOMPARE(main.EncodeButton->text(), QStringLiteral("&Encode"));
    QCOMPARE(main.EncodeButton->geometry(), QRect(144, 228, 117, 25));
    QCOMPARE(main.DecodeButton->text(), QStringLiteral("&Decode"));
    QCOMPARE(main.DecodeButton->geometry(), QRect(284, 228, 117, 25));
    QVERIFY(!main.Keys->isEditable());

    QStringList menus;
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"&File", "Ed&it", "&Key", "&Help"}));

    QStringList fileEntries;
    // An entry is flattened to "text|shortcut", so a single comparison covers wording, order,
    // separators and shortcuts. An entry without a shortcut ends in a bare bar, as in "E&xit|",
    // and a separator becomes "-|".
    for (QAction* action : window.findChild<QMenu*>(QStringLiteral("mnuFile"))->actions()) {
        fileEntries << (action->isSeparator() ? QStringLiteral("-") : action->text()) +
                           QStringLiteral("|") + action->shortcut().toString();
    }
    // Exit stays the last entry.
    QCOMPARE(fileEntries,
             (QStringList{"&Open Text\u2026|Ctrl+O", "&Save Result As\u2026|Ctrl+Shift+S", "-|",
                          "&Print Key\u2026|Ctrl+P", "Export Key as P&DF\u2026|", "-|", "E&xit|"}));

    auto* compile = window.findChild<QAction*>(QStringLiteral("mnuKey_Compile"));
    QVERIFY(compile);
    QCOMPARE(compile->text(), QStringLiteral("&Compile"));
    QCOMPARE(compile->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));

    auto* help = window.findChild<QMenu*>(QStringLiteral("mnuHelp"));
    QVERIFY(help);
    QStringList helpEntries;
    // Here the part after the bar is the object name, since HelpEntriesOpenTheirWindowsModally
    // finds the entries by it.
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

void FrmTranslateTest::TabVisitsControlsInOrder() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    QStringList visited;
    // There are seven stops. The focus is noted before the Tab that leaves it, so the seventh Tab
    // has to wrap round to the source box, which the last comparison checks.
    for (int i = 0; i < 7; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // The Index property tells apart controls that share an object name. A control without the
        // property adds an empty string, so its plain name is what gets listed.
        visited << focus->objectName() + focus->property("Index").toString();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited,
             (QStringList{"txtSourcePhrase", "cboTranslation", "cmdTranslate1", "cmdTranslate0",
                          "txtTranslatedPhrase", "cmdCopyToClipboard", "cmdClear"}));
    QCOMPARE(QApplication::focusWidget(), main.Source);
}

void FrmTranslateTest::StartWithoutKeysNamesTheProgramDirectory() {
    ProgramDirectory dir;
    // Source keys alone are no compiled keys.
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    // Exactly one message: the .eky file doesn't count as a key the window can load, and its
    // absence from the list is checked below.
    QCOMPARE(catcher.Seen().size(), 1);
    const SeenMessage& message = catcher.Seen().first();
    QCOMPARE(message.Text, KeyNoneMessage(dir));
    QCOMPARE(message.Title, QStringLiteral("Glyphix!"));
    QCOMPARE(message.ButtonCount, 1);
    QVERIFY(main.Window->isVisible());
    QCOMPARE(main.Keys->count(), 0);

    // The key test comes before the empty-source test.
    catcher.Forget();
    // The source box is empty as well at this point, so both refusals would fit; the expected text
    // shows which test comes first.
    QTest::mouseClick(main.DecodeButton, Qt::LeftButton);
    QTRY_COMPARE(catcher.Texts(), QStringList{kNoKeyMessage});
}

// In each row the remembered name matches no listed key, so the window has to start with nothing
// chosen. The last row differs from "Leet" in one letter's case alone.
void FrmTranslateTest::KeysListedButNoneRemembered_data() {
    QTest::addColumn<QString>("lastKey");
    QTest::newRow("nothing remembered") << QString();
    QTest::newRow("remembered key gone") << QStringLiteral("Gone");
    QTest::newRow("letter case differs") << QStringLiteral("leet");
}

void FrmTranslateTest::KeysListedButNoneRemembered() {
    QFETCH(QString, lastKey);
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("My Key.dek", "My Key", "1.0", {{U"a", U"b"}}));
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    // The first row leaves the setting as init cleared it, which is a different start from a name
    // that is stored but matches nothing.
    if (!lastKey.isEmpty()) SetLastKeySetting(lastKey);
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    QCOMPARE(catcher.Texts(), QStringList{});
    // Entries are sorted by name, although "My Key" was written first, and a version is appended
    // as " v1.0". A key with an empty version shows its bare name.
    QCOMPARE(main.Entries(), (QStringList{"Leet", "My Key v1.0"}));
    // Adding the entries selected none and loaded no key.
    QCOMPARE(main.Keys->currentIndex(), -1);
    QVERIFY(!glyphix::IsKeyLoaded());
    // A remembered name that can't be found is left as it was, not erased or replaced by another
    // key's.
    QCOMPARE(LastKeySetting(), lastKey);

    main.Type(QStringLiteral("elite"));
    // A source is typed first, so that the missing key is the one reason left for a refusal.
    QTest::keyClick(main.Window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(catcher.Texts(), QStringList{kNoKeyMessage});
    QVERIFY(main.Result->toPlainText().isEmpty());
}

void FrmTranslateTest::PickedKeyIsRememberedForTheNextStart() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "2", {{U"x", U"y"}}));
    MessageBoxCatcher catcher;
    {
        // The first window lives in its own block and is gone before the second is built, so what
        // the second one knows of the choice has come through the settings.
        MainWindow first(dir);
        QVERIFY(first.Ok);
        // Entry 0 is "Leet", because the list sorts it before "Other".
        first.PickKey(0);
        QCOMPARE(first.Keys->currentText(), QStringLiteral("Leet"));
        QVERIFY(glyphix::IsKeyLoaded());
        QCOMPARE(LastKeySetting(), QStringLiteral("Leet"));
    }

    MainWindow next(dir);
    QVERIFY(next.Ok);
    QCOMPARE(next.Keys->currentText(), QStringLiteral("Leet"));
    // Comparing the pairs shows that the key itself was loaded, not just its name selected in the
    // list.
    QCOMPARE(glyphix::gCodePairs, LeetPairs());
    QCOMPARE(next.EncodeTyped(QStringLiteral("elite tee")), QStringLiteral("l33t 733"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

// Two keys share the name "Same", so an entry has to lead to its own file and not to the first key
// of that name. The keys turn "a" into three different characters, which tells them apart.
void FrmTranslateTest::KeysOfOneNameAreListedByFileNameAndLoadTheirOwn() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("b.dek", "Same", "", {{U"a", U"b"}}));
    QVERIFY(dir.WriteCompiledKey("A.dek", "Same", "", {{U"a", U"A"}}));
    QVERIFY(dir.WriteCompiledKey("zz.dek", "alpha", "", {{U"a", U"z"}}));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    // "alpha" comes before "Same", which a plain comparison of character codes would reverse,
    // since capitals have the lower codes there.
    QCOMPARE(main.Entries(), (QStringList{"alpha", "Same", "Same"}));
    // One result per entry, in list order: zz.dek gives "z", then of the two named "Same" A.dek
    // gives "A" and b.dek gives "b". The file names decide between equal key names, not the order
    // of writing.
    const QStringList encoded = {"z", "A", "b"};
    for (int entry = 0; entry < 3; ++entry) {
        main.PickKey(entry);
        QCOMPARE(main.EncodeTyped(QStringLiteral("a")), encoded[entry]);
    }
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::RememberedKeyIsLoadedWhateverTheFileOrder_data() {
    // Each file's key turns "e" into its digit: "file=name" pairs, in the order of the files.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("lastKey");
    const QString cyrillic = QStringLiteral("\u041A\u043B\u044E\u0447");
    // Leet is found first but shown second, because "Caesar Shift" from the later file sorts ahead
    // of it. An index noted while the list was filling, 0, would then point at the wrong key.
    QTest::newRow("Zap holds Caesar")
        << QStringList{"Leet.dek=Leet", "Zap.dek=Caesar Shift"} << "Leet";
    QTest::newRow("Zeta holds Alpha") << QStringList{"Leet.dek=Leet", "Zeta.dek=Alpha"} << "Leet";
    QTest::newRow("Cyrillic beside Latin")
        << QStringList{"a.dek=" + cyrillic, "b.dek=Latin"} << cyrillic;
    // Two later files sort before the remembered key, so "Mid" moves from place 0 to place 2 while
    // the list fills.
    QTest::newRow("three keys") << QStringList{"b.dek=Mid", "c.dek=Alpha", "d.dek=Beta"} << "Mid";
    // The reverse case: the remembered key comes from the second file but ends up as the first
    // entry, ahead of one that was already there.
    QTest::newRow("remembered key sorts first")
        << QStringList{"Leet.dek=Leet", "Zap.dek=Caesar Shift"} << "Caesar Shift";
    // Nothing moves in this row. It covers the plain case beside the rows where sorting shifts the
    // entries.
    QTest::newRow("file order is name order")
        << QStringList{"a.dek=Alpha", "b.dek=Beta"} << "Alpha";
}

// The list shows the keys sorted by name, so the order in which their files are found moves the
// entries as they go in: the remembered key is still the one chosen and loaded, at the start,
// after Key > Compile and after a compile in the Key Editor, and LastKey keeps its name.
void FrmTranslateTest::RememberedKeyIsLoadedWhateverTheFileOrder() {
    QFETCH(QStringList, files);
    QFETCH(QString, lastKey);
    ProgramDirectory dir;
    QString rememberedDigit;
    for (int i = 0; i < files.size(); ++i) {
        const QStringList parts = files[i].split(u'=');
        // The file's place becomes its digit: the first file gives "1", the second "2". With
        // "three keys" and "Mid" remembered, rememberedDigit is "1" and "et" must come out as
        // "11".
        const std::u32string digit(1, U'1' + static_cast<char32_t>(i));
        QVERIFY(dir.WriteCompiledKey(parts[0].toStdString(), parts[1].toStdString(), "",
                                     {{U"e", digit}, {U"t", digit}}));
        if (parts[1] == lastKey) rememberedDigit = QString::number(i + 1);
    }
    // A source key is not listed until it is compiled, so the first checks see just the keys of
    // the row.
    QVERIFY(dir.WriteText("Extra.eky", "[keyname=Extra]\r\ne,x\r\nt,y\r\n"));
    SetLastKeySetting(lastKey);
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    const QString expected = rememberedDigit + rememberedDigit;

    QCOMPARE(main.Keys->currentText(), lastKey);
    QCOMPARE(main.EncodeTyped(QStringLiteral("et")), expected);
    QCOMPARE(LastKeySetting(), lastKey);

    // Arranged before the key press, because the dialog runs its own event loop and the press
    // doesn't return until the dialog has closed.
    WhenModalOpens<frmCompile>([](frmCompile* dialog) { dialog->close(); });
    QTest::keyClick(main.Window.get(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(main.Keys->currentText(), lastKey);
    QCOMPARE(main.EncodeTyped(QStringLiteral("et")), expected);
    QCOMPARE(LastKeySetting(), lastKey);

    // The editor's compile lists the keys again and chooses the one it compiled.
    frmKeyEditor* editor = main.Window->Editors().EditFile(dir.FilePath("Extra.eky"));
    QVERIFY(editor);
    // Extra.dek doesn't exist until now. Its pairs turn "e" and "t" into different letters, so
    // "xy" can't be mistaken for the doubled digit of one of the row's keys.
    editor->Compile();
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Extra"));
    QCOMPARE(main.EncodeTyped(QStringLiteral("et")), QStringLiteral("xy"));
    QCOMPARE(LastKeySetting(), QStringLiteral("Extra"));
    editor->close();
    // The editor's compile gives the one message of the whole test: neither the start nor the
    // visit to Key > Compile had anything to say.
    QCOMPARE(catcher.Texts(), (QStringList{"Key Created: Extra.dek, holding 2 pairs."}));
}

// Key > Restore Sample Keys brings back the sample a user deleted, keeps the sample whose key
// name a key of theirs has, says so, and lists the keys again.
void FrmTranslateTest::RestoreSampleKeysBringsBackOnlyWhatIsMissing() {
    ProgramDirectory dir;
    // A second directory plays the part of the folder the samples come from, so that what is
    // restored can be told from what was in the key folder before.
    ProgramDirectory samples;
    QVERIFY(samples.WriteCompiledKey("Leet.dek", "Leet", "", {{U"e", U"3"}}));
    QVERIFY(samples.WriteText("Leet.eky", "[keyname=Leet]\r\ne,3\r\n"));
    QVERIFY(samples.WriteCompiledKey("Caesar.dek", "Caesar Shift", "", {{U"a", U"d"}}));
    QVERIFY(samples.WriteText("Caesar.eky", "[keyname=Caesar Shift]\r\na,d\r\n"));
    // The user's key has the sample's key name but a different file name. A check of file names
    // alone would find no Leet.dek and put a second "Leet" in the list.
    QVERIFY(dir.WriteCompiledKey("Mine.dek", "Leet", "", {{U"e", U"x"}}));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Has to come before the action is triggered, since that is when the samples are looked for.
    main.Window->SetSampleFolder(samples.FsPath());

    auto* restore = main.Window->findChild<QAction*>(QStringLiteral("mnuKey_RestoreSamples"));
    QVERIFY(restore);
    restore->trigger();
    QCOMPARE(catcher.Texts(),
             QStringList{
                 QStringLiteral("Sample Key Restored: Caesar Shift\n"
                                "Sample Key Kept: Leet (the key folder has a key of that name)")});
    QCOMPARE(main.Entries(), (QStringList{"Caesar Shift", "Leet"}));
    // The source key comes back together with the compiled one; the list alone would show just the
    // compiled one.
    QVERIFY(QFile::exists(dir.FilePath(QStringLiteral("Caesar.eky"))));
    // The kept sample was not copied in under its own file name either. The "Leet" in the list is
    // still the one from Mine.dek.
    QVERIFY(!QFile::exists(dir.FilePath(QStringLiteral("Leet.dek"))));
}

void FrmTranslateTest::EncodeAndDecodeByAccessKeys() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    main.Type(QStringLiteral("elite tee"));
    // An access key makes a button play its press and click a moment later, not within the key
    // event, so the result is awaited with QTRY_COMPARE.
    QTest::keyClick(main.Window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t 733"));
    // A second Encode translates the unchanged source again; results are never chained.
    main.Result->setPlainText(QStringLiteral("edited"));
    // The box was overwritten with "edited" first, because otherwise the wait below would succeed
    // at once on the result left by the first Encode.
    QTest::keyClick(main.Window.get(), Qt::Key_E, Qt::AltModifier);
    QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t 733"));
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("elite tee"));

    // With Leet active, Decode takes "l33t" back to "elite" and "733" back to "tee", the reverse
    // of the Encode above.
    main.Source->setPlainText(QStringLiteral("l33t 733"));
    QTest::keyClick(main.Window.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("elite tee"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::EmptySourceIsRefusedButSpacesAreTranslated() {
    ProgramDirectory dir;
    // The key gives the space a coded side, so a translated space can be seen: two spaces become
    // "__". A test that trimmed the source first would refuse them as empty.
    QVERIFY(dir.WriteCompiledKey("Space.dek", "Space", "", {{U" ", U"_"}, {U"\r\n", U"|"}}));
    SetLastKeySetting(QStringLiteral("Space"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Put in so that a refused Encode can be seen to leave the result box alone.
    main.Result->setPlainText(QStringLiteral("kept"));

    QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
    QTRY_COMPARE(catcher.Texts(), QStringList{kEmptySourceMessage});
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("kept"));

    catcher.Forget();
    QCOMPARE(main.EncodeTyped(QStringLiteral("  ")), QStringLiteral("__"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::EscapeClearsOnlyTheSourceBox() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("l33t"));

    // Esc works from any control of the window, not only from the source box.
    main.Result->setFocus();
    // The key goes to the result box, so the press has to clear the other box and bring the focus
    // back there for the next text.
    QTest::keyClick(main.Result, Qt::Key_Escape);
    QCOMPARE(main.Source->toPlainText(), QString());
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("l33t"));
    QCOMPARE(QApplication::focusWidget(), main.Source);

    main.Type(QStringLiteral("again"));
    QTest::keyClick(main.Window.get(), Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(main.Source->toPlainText(), QString());
    QCOMPARE(catcher.Texts(), QStringList{});
}

// Esc has two meanings here: on the open list it closes the list, otherwise it clears the source
// box. The test sends it once in each state and looks at the source text after both.
void FrmTranslateTest::EscapeOnTheOpenKeyListKeepsTheText() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Type(QStringLiteral("typed text"));

    main.Keys->setFocus();
    // Alt+Down opens the list without choosing an entry, so a changed selection at the end would
    // come from the Esc.
    QTest::keyClick(main.Keys, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = main.Keys->view();
    // The list is a window of its own. Waiting until it is exposed makes sure that the Esc goes to
    // an open list.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("typed text"));
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));

    // With the list closed, Esc is the window's again.
    QTest::keyClick(main.Keys, Qt::Key_Escape);
    QCOMPARE(main.Source->toPlainText(), QString());
    QCOMPARE(catcher.Texts(), QStringList{});
}

// Three ways to clear, each of which must leave the same single step for Ctrl+Z to take back.
void FrmTranslateTest::ClearIsUndoneByCtrlZ_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Alt+L") << "Alt+L";
    QTest::newRow("click on Clear") << "click";
}

void FrmTranslateTest::ClearIsUndoneByCtrlZ() {
    QFETCH(QString, how);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Type(QStringLiteral("first line"));
    // Return and more typing make the text two lines long, entered in several edits, yet one Undo
    // after the clear has to bring all of it back.
    QTest::keyClick(main.Source, Qt::Key_Return);
    QTest::keyClicks(main.Source, QStringLiteral("second"));
    // The focus is moved away first, so the check below shows that clearing returns it to the
    // source box.
    main.Result->setFocus();

    if (how == "Esc") {
        QTest::keyClick(main.Result, Qt::Key_Escape);
    } else if (how == "Alt+L") {
        QTest::keyClick(main.Window.get(), Qt::Key_L, Qt::AltModifier);
    } else {
        QTest::mouseClick(main.Window->findChild<QPushButton*>(QStringLiteral("cmdClear")),
                          Qt::LeftButton);
    }
    QTRY_COMPARE(main.Source->toPlainText(), QString());
    QCOMPARE(QApplication::focusWidget(), main.Source);

    // QPlainTextEdit's setPlainText throws the undo history away, so a clear done that way would
    // leave nothing to bring back. It has to be an ordinary edit of the document, which Redo can
    // then repeat.
    QTest::keySequence(main.Source, QKeySequence::Undo);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("first line\nsecond"));
    QTest::keySequence(main.Source, QKeySequence::Redo);
    QCOMPARE(main.Source->toPlainText(), QString());
}

void FrmTranslateTest::EnterInSourceBoxStartsANewLine() {
    ProgramDirectory dir;
    // A key that is listed but not remembered: the start stays silent, yet a stray click on Encode
    // would give a message. An empty list at the end therefore has meaning.
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    main.Type(QStringLiteral("one"));
    QTest::keyClick(main.Source, Qt::Key_Return);
    QTest::keyClicks(main.Source, QStringLiteral("two"));
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("one\ntwo"));
    // No button took the Enter: a click on Encode would have asked for a key.
    QTest::qWait(50);
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::EnterOnAFocusedButtonClicksIt_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // "cmdEncode" and "cmdDecode" are names for this table, turned into the fixture's own button
    // pointers by the test. The other two are object names and are looked up.
    for (const char* button : {"cmdEncode", "cmdDecode", "cmdCopyToClipboard", "cmdClear"}) {
        QTest::addRow("%s, Return", button) << QString::fromLatin1(button) << int(Qt::Key_Return);
        // The keypad's Enter is a different key code from Return, so a button that answers to one
        // need not answer to the other.
        QTest::addRow("%s, keypad Enter", button)
            << QString::fromLatin1(button) << int(Qt::Key_Enter);
    }
}

void FrmTranslateTest::EnterOnAFocusedButtonClicksIt() {
    QFETCH(QString, button);
    QFETCH(int, key);
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QPushButton* target = button == "cmdEncode"   ? main.EncodeButton
                          : button == "cmdDecode" ? main.DecodeButton
                                                  : main.Window->findChild<QPushButton*>(button);
    QVERIFY(target);
    // Still no window default button: Enter reaches a button only while it has the focus.
    for (const QPushButton* each : main.Window->findChildren<QPushButton*>()) {
        QVERIFY2(!each->isDefault(), qPrintable(each->objectName()));
    }
    // A key is active and the source has text, so neither Encode nor Decode has a reason to show a
    // message.
    main.Type(QStringLiteral("elite"));
    target->setFocus();
    // Counts clicks, so a press that clicked twice fails just as one that did nothing.
    QSignalSpy clicked(target, &QPushButton::clicked);

    // A real keypad press carries the keypad modifier, so it is sent along: code that compares
    // modifiers exactly would behave differently without it.
    QTest::keyClick(target, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);

    QCOMPARE(clicked.count(), 1);
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::LabelsNameTheirControlsForScreenReaders() {
    ProgramDirectory dir;
    // A source key gives the compile window something to list. There is no compiled key, but the
    // message about that goes to the catcher and is not part of this test.
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    CompileWindow compile(dir);
    QVERIFY(compile.Ok);
    frmInstructions instructions;

    // One table covers three windows, so the lookup goes through the window each row names. A null
    // label means that the name has to come from the control itself.
    const struct {
        QWidget* Window;
        const char* Control;
        const char* Label;  // its buddy label, or none
        const char* Name;   // what a screen reader announces
    } cases[] = {
        {main.Window.get(), "txtSourcePhrase", "lblSourcePhrase", "Source Phrase"},
        {main.Window.get(), "cboTranslation", "lblKey", "Encryption Key"},
        {main.Window.get(), "txtTranslatedPhrase", "lblTranslation", "Result"},
        {compile.Window.get(), "lstKeyList", "lblKeyList", "Select Key to Compile"},
        {&instructions, "txtInstructions", nullptr, "Instructions"},
    };
    for (const auto& c : cases) {
        auto* control = c.Window->findChild<QWidget*>(QString::fromLatin1(c.Control));
        QVERIFY2(control, c.Control);
        if (c.Label) {
            auto* label = c.Window->findChild<QLabel*>(QString::fromLatin1(c.Label));
            // The buddy link is what carries a label's access key and its name over to the
            // control. A label that merely stands beside the box would not do either.
            QVERIFY2(label && label->buddy() == control, c.Label);
        }
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(accessible, c.Control);
        // The name is read without the ampersand: "E&ncryption Key" on the label has to be
        // announced as "Encryption Key".
        QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(c.Name));
    }
}

void FrmTranslateTest::LabelAccessKeysReachTheirControls() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Type(QStringLiteral("kept"));

    // The source box comes last because it has the focus after the typing. By then the focus has
    // been in the result box, so reaching it again is a real move.
    const struct {
        Qt::Key Key;
        QWidget* Control;
    } cases[] = {{Qt::Key_N, main.Keys}, {Qt::Key_R, main.Result}, {Qt::Key_S, main.Source}};
    for (const auto& c : cases) {
        QTest::keyClick(main.Window.get(), c.Key, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), c.Control);
    }
    // Only the focus moved: nothing was typed, picked or cleared.
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("kept"));
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

// A null QByteArray and an empty one are different values here: the first asks for a folder, the
// second for a file of no bytes.
void FrmTranslateTest::DroppedFileGoesInAsItsText_data() {
    QTest::addColumn<QByteArray>("content");  // of the dropped file; a null array: a folder
    QTest::addColumn<qint64>("size");         // grown to this size with zeros when not 0
    QTest::addColumn<QString>("inserted");    // what goes in after "start ", or the message
    QTest::addColumn<QString>("message");     // after the file's path
    QTest::addColumn<QString>("box");         // txtSourcePhrase or txtTranslatedPhrase
    // Both boxes take a file alike.
    for (const char* box : {"txtSourcePhrase", "txtTranslatedPhrase"}) {
        // Puts the box's name before the row's, so the two passes of the loop don't make rows of
        // the same name. The reference it returns lets the values be streamed in as usual.
        const auto row = [box](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", box, name);
        };
        row("UTF-8, CR LF lines") << QByteArray("caf\xc3\xa9\r\nl33t") << qint64(0)
                                  << QStringLiteral("caf\u00e9\nl33t") << QString()
                                  << QString::fromLatin1(box);
        // The literal is cut in two because a hex escape takes in the hex digits that follow it:
        // "\xac5" would be read as one escape and not as the last byte of the euro sign and a 5.
        // The byte-order mark itself must not show up in the box.
        row("UTF-8 with byte-order mark")
            << QByteArray(
                   "\xef\xbb\xbf\xe2\x82\xac"
                   "5")
            << qint64(0) << QStringLiteral("\u20ac5") << QString() << QString::fromLatin1(box);
        // The byte E9 followed by a space is no valid UTF-8, so the text has to be read as
        // Windows-1252, where E9 is an accented e and 80 is the euro sign.
        row("Windows-1252") << QByteArray("caf\xe9 \x80") << qint64(0)
                            << QStringLiteral("caf\u00e9 \u20ac") << QString()
                            << QString::fromLatin1(box);
        // Nothing goes in and nothing is said: an empty file counts as text.
        row("empty file") << QByteArray("") << qint64(0) << QString() << QString()
                          << QString::fromLatin1(box);
        // The length is given because the constructor would otherwise stop at the first NUL and
        // drop the bytes after it. Eight bytes, three NULs, a CR and four letters make 16.
        row("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << qint64(0) << QString()
                      << QStringLiteral(" is not a text file.") << QString::fromLatin1(box);
        // A sparse file: no disk space taken, refused by its size before its NULs are seen.
        row("over 100 MB") << QByteArray("text") << qint64(100LL * 1024 * 1024 + 1) << QString()
                           << QStringLiteral(" is larger than 100 MB, too large to put here.")
                           << QString::fromLatin1(box);
        row("folder") << QByteArray() << qint64(0) << QString()
                      << QStringLiteral(" is a folder, not a text file.")
                      << QString::fromLatin1(box);
    }
}

void FrmTranslateTest::DroppedFileGoesInAsItsText() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, inserted);
    QFETCH(QString, message);
    QFETCH(QString, box);
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    const QString path = dir.FilePath(QStringLiteral("dropped"));
    // isNull, not isEmpty: the "empty file" row would otherwise make a folder too.
    if (content.isNull()) {
        QVERIFY(QDir().mkdir(path));
    } else {
        QVERIFY(dir.WriteText(QStringLiteral("dropped"), content));
        // Grows the four bytes of "text" to 104,857,601, one byte over the limit of 100 * 1024 *
        // 1024, so the row sits right at the edge.
        if (size > 0) QVERIFY(QFile::resize(path, size));
    }
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    auto* target = main.Window->findChild<QPlainTextEdit*>(box);
    QVERIFY(target);
    // Text already in the box shows two things: accepted text is added after it, and a refused
    // drop leaves it as it was.
    target->setPlainText(QStringLiteral("start "));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // File managers add the address as text too; the file's text is what counts. Shift makes
    // the drag propose a move, which must become a copy or, for a refused file, no drop at all.
    mime.setText(QUrl::fromLocalFile(path).toString());
    // What the file system alone tells (a folder, the size) refuses the drop; the file is read
    // only once the drop has ended, so that the program it came from isn't kept waiting, and a
    // file that proves no text is refused after it.
    const bool readAfterTheDrop =
        message.isEmpty() ||
        (!content.isNull() && message.endsWith(QStringLiteral(" is not a text file.")));
    // The bottom right corner of the viewport lies beyond the short text, so the drop point falls
    // at its end and the file's text follows "start ".
    QCOMPARE(DropOn(*target, mime, target->viewport()->rect().bottomRight(), Qt::ShiftModifier),
             readAfterTheDrop ? Qt::CopyAction : Qt::IgnoreAction);
    // Still unchanged right after the drop, also when the file will be accepted. A failure here
    // would mean that the file was read while the drop was going on.
    QCOMPARE(target->toPlainText(), QStringLiteral("start "));

    // Awaited, since both the reading and a message about the content come after the drop has
    // returned.
    QTRY_COMPARE(catcher.Texts(), message.isEmpty()
                                      ? QStringList{}
                                      : QStringList{QDir::toNativeSeparators(path) + message});
    QTRY_COMPARE(target->toPlainText(), QStringLiteral("start ") + inserted);
    if (message.isEmpty() && target == main.Source) {
        // What went in is translated like typed text.
        QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
        // The expected text is worked out letter by letter, which works because no row contains
        // "elite", a word the key replaces as a whole. "start l33t" has to give "s7ar7 l337".
        QCOMPARE(main.Result->toPlainText(),
                 QString(QStringLiteral("start ") + inserted)
                     .replace(QStringLiteral("e"), QStringLiteral("3"))
                     .replace(QStringLiteral("t"), QStringLiteral("7")));
    }
}

void FrmTranslateTest::DroppedTextGoesInWhereItIsDropped() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Source->setPlainText(QStringLiteral("ab"));
    // A cursor of the test's own: the box's cursor stays at the start. Text put in at the box's
    // cursor would come before the "a", text put in at the drop point comes between the letters.
    QTextCursor between(main.Source->document());
    between.setPosition(1);
    const QPoint point = main.Source->cursorRect(between).center();
    QMimeData mime;
    // It looks like a path but carries no URL, so it has to go in as the characters it is made of,
    // with no attempt to open a file.
    mime.setText(QStringLiteral("/not/read/as/a/file.txt"));
    // Shift proposes a move here as well. The answer has to be a copy, or the program the text
    // came from would take it out of its own document.
    QCOMPARE(DropOn(*main.Source, mime, point, Qt::ShiftModifier), Qt::CopyAction);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("a/not/read/as/a/file.txtb"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::CopyPutsResultOnClipboard() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Result->setPlainText(QStringLiteral("l33t 733\nsecond line \u00e9\u20ac"));

    // Sent to the window, not to the button, so the access key has to find its way from wherever
    // the focus is. The click follows a moment later, hence the wait below.
    QTest::keyClick(main.Window.get(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("l33t 733\nsecond line \u00e9\u20ac"));
}

// A line of 100,000 characters or more keeps its layout, so that a cursor blink or a repaint
// doesn't work through the whole line again; a new result is laid out before Encode returns, while
// the wait pointer still shows, and what is left for the paint after it is cheap.
void FrmTranslateTest::LongLinesKeepTheirLayout() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Looks at the first block alone, which is enough: the source is a single line, and of a
    // result held in chunks the first stands for the others.
    const auto layoutOf = [](const QPlainTextEdit* box) {
        return box->document()->firstBlock().layout();
    };

    // Ten characters 9,000 times make 90,000, under the limit, so no layout is kept. The 12,000
    // repeats below make 120,000, over it.
    main.Source->setPlainText(QStringLiteral("elite tee ").repeated(9000));
    QVERIFY(!layoutOf(main.Source)->cacheEnabled());
    main.Source->setPlainText(QStringLiteral("elite tee ").repeated(12000));
    QVERIFY(layoutOf(main.Source)->cacheEnabled());

    // A long result line is held in chunks, each short enough to need no kept layout, and reads
    // back whole.
    main.EncodeButton->click();
    // Nine characters now, as "elite" has become the shorter "l33t": 108,000 in all, still over
    // the limit as one line. TextBoxText puts the chunks back together without the breaks between
    // them, which toPlainText would show as line feeds.
    QCOMPARE(TextBoxText(*main.Result), QStringLiteral("l33t 733 ").repeated(12000));
    QVERIFY(main.Result->document()->blockCount() > 1);
    QVERIFY(!layoutOf(main.Result)->cacheEnabled());
    // So is one without spaces, split between characters.
    main.Source->setPlainText(QStringLiteral("tee").repeated(40000));
    main.EncodeButton->click();
    QCOMPARE(TextBoxText(*main.Result), QStringLiteral("733").repeated(40000));
    QVERIFY(main.Result->document()->blockCount() > 1);
    QVERIFY(!layoutOf(main.Result)->cacheEnabled());
    // More than one laid-out line right after click returns, before another event is handled,
    // shows that the layout was done inside Encode and not left for the paint.
    QVERIFY(layoutOf(main.Result)->lineCount() > 1);
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::UseResultAsSourceCanBeUndone() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(main.EncodeTyped(QStringLiteral("elite tee")), QStringLiteral("l33t 733"));

    main.Source->setFocus();
    // The result is copied across, not moved: both boxes hold "l33t 733" afterwards, and Decode
    // can work on the source at once.
    QTest::keyClick(main.Source, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("l33t 733"));
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("l33t 733"));
    QCOMPARE(QApplication::focusWidget(), main.Source);
    QTest::keyClick(main.Window.get(), Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("elite tee"));

    // One step brings back the "elite tee" from before Ctrl+U. Decode wrote to the other box, so
    // it adds nothing to this history.
    QTest::keySequence(main.Source, QKeySequence::Undo);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("elite tee"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

// The Edit menu's entries act on the text box the user was in, even once a button has the
// focus, and say what they can do there.
void FrmTranslateTest::EditMenuActsOnTheTextBoxInUse() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    auto* edit = main.Window->findChild<QMenu*>(QStringLiteral("mnuEdit"));
    QStringList entries;
    for (QAction* action : edit->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    QCOMPARE(entries,
             (QStringList{"mnuEdit_Undo", "mnuEdit_Redo", "-", "mnuEdit_Cut", "mnuEdit_Copy",
                          "mnuEdit_Paste", "mnuEdit_SelectAll", "-", "mnuEdit_UseResultAsSource",
                          "-", "mnuEdit_TranslateAsYouType"}));
    // Stands in for opening the menu: aboutToShow gives the window its chance to enable what
    // applies at that moment, and the state is read before aboutToHide. The action runs only if it
    // was enabled, and that state is returned, so a refused entry can be checked with a plain
    // QVERIFY.
    const auto trigger = [&](const char* name) {
        auto* action = main.Window->findChild<QAction*>(QString::fromLatin1(name));
        emit edit->aboutToShow();
        const bool enabled = action->isEnabled();
        emit edit->aboutToHide();
        if (enabled) action->trigger();
        return enabled;
    };

    main.Type(QStringLiteral("elite"));
    main.EncodeButton->setFocus();
    // The button has the focus but the source box is still the one in use. Nothing is selected in
    // it, so there is nothing to copy.
    QVERIFY(!trigger("mnuEdit_Copy"));
    QVERIFY(trigger("mnuEdit_SelectAll"));
    // Using an entry gives the focus back to the box it acted on, so what the user types next goes
    // there.
    QCOMPARE(QApplication::focusWidget(), main.Source);
    QVERIFY(trigger("mnuEdit_Cut"));
    QCOMPARE(main.Source->toPlainText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("elite"));
    QVERIFY(trigger("mnuEdit_Undo"));
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("elite"));
    QVERIFY(trigger("mnuEdit_Redo"));
    QCOMPARE(main.Source->toPlainText(), QString());

    main.Result->setFocus();
    // This box has had no edit yet. Undo being enabled here would mean that the menu still looks
    // at the source box, which does have a history.
    QVERIFY(!trigger("mnuEdit_Undo"));
    // Pastes the "elite" that Cut put on the clipboard a few steps earlier, now into the result
    // box.
    QVERIFY(trigger("mnuEdit_Paste"));
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("elite"));
    QVERIFY(trigger("mnuEdit_SelectAll"));
    QVERIFY(trigger("mnuEdit_Copy"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("elite"));
    QCOMPARE(main.Source->toPlainText(), QString());
    QCOMPARE(catcher.Texts(), QStringList{});
}

// Ctrl+K and Ctrl+U are also the keys of line deletion in some Linux editors; here they are the
// menus', from inside either box as well.
void FrmTranslateTest::MenuShortcutsWorkFromTheTextBoxes() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Without keys the window starts with a message. It is dropped here so that the check at the
    // end covers just the shortcuts.
    catcher.Forget();
    main.Type(QStringLiteral("source"));
    // The cursor goes to the start of the line, so a Ctrl+K that deleted up to the line's end
    // would take the whole word and be noticed.
    QTest::keyClick(main.Source, Qt::Key_Home);
    main.Result->setPlainText(QStringLiteral("result"));

    bool compileOpened = false;
    // The flag is set inside the dialog's callback, so it stays false if the key press opened no
    // compile window.
    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        compileOpened = true;
        dialog->close();
    });
    QTest::keyClick(main.Source, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(compileOpened);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("source"));
    // The offscreen platform gives the window back its activation only when asked.
    QVERIFY(ShowActive(*main.Window));

    main.Result->setFocus();
    QTest::keyClick(main.Result, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("result"));
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("result"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmTranslateTest::OpenTextAndSaveResultRoundTrip() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    // The file has CR LF between its lines and characters of two and three bytes. Both have to
    // come into the box as plain text: one line feed, an accented e and a euro sign.
    QVERIFY(dir.WriteText(QStringLiteral("in.txt"), "caf\xc3\xa9 elite\r\ntee \xe2\x82\xac"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Type(QStringLiteral("typed before"));

    // The dialog blocks until it is closed, so the answer to it has to be arranged before Ctrl+O
    // is pressed. The same goes for the two saves below.
    WhenFileDialogOpens(dir.FilePath(QStringLiteral("in.txt")));
    QTest::keyClick(main.Window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("caf\u00e9 elite\ntee \u20ac"));
    // The window has lost its activation to the dialog, and the next steps need it back.
    QVERIFY(ShowActive(*main.Window));
    QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("caf\u00e9 l33t\n733 \u20ac"));

    // Saved as UTF-8, the result's line breaks as the box holds them, a name typed without an
    // ending given .txt; saved again over the first file, which the dialog asks about.
    for (const char* typed : {"out", "out.txt"}) {
        WhenFileDialogOpens(dir.FilePath(QString::fromLatin1(typed)));
        QTest::keyClick(main.Window.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(ShowActive(*main.Window));
        QFile saved(dir.FilePath(QStringLiteral("out.txt")));
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(catcher.Texts().join('|')));
        // Read as raw bytes, so an added CR, a byte-order mark or another encoding would show up
        // as a difference.
        QCOMPARE(saved.readAll(), QByteArray("caf\xc3\xa9 l33t\n733 \xe2\x82\xac"));
    }
    QVERIFY(!dir.Exists("out"));
    // Each save says where it went; between them, the dialog's question before it replaced the
    // file.
    const QString told = "The result is saved in " +
                         QDir::toNativeSeparators(dir.FilePath(QStringLiteral("out.txt"))) + ".";
    // Two saves and one question: the first save created out.txt, so just the second had a file to
    // replace.
    QCOMPARE(catcher.Texts().size(), 3);
    QCOMPARE(catcher.Texts().first(), told);
    QVERIFY2(catcher.Texts()[1].contains(QStringLiteral("out.txt")),
             qPrintable(catcher.Texts()[1]));
    QCOMPARE(catcher.Texts().last(), told);

    // What the box held before the file came in is one Ctrl+Z away.
    QTest::keySequence(main.Source, QKeySequence::Undo);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("typed before"));
}

void FrmTranslateTest::OpenTextRefusesWhatADropRefuses() {
    ProgramDirectory dir;
    // Ten bytes with the length given, because the two NULs at the end would otherwise be cut off,
    // and with them part of what makes the content binary.
    QVERIFY(dir.WriteText(QStringLiteral("image.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher.Forget();
    main.Type(QStringLiteral("kept"));

    WhenFileDialogOpens(dir.FilePath(QStringLiteral("image.png")));
    main.Window->findChild<QAction*>(QStringLiteral("mnuFile_OpenText"))->trigger();
    QTRY_COMPARE(catcher.Texts(),
                 QStringList{QDir::toNativeSeparators(dir.FilePath(QStringLiteral("image.png"))) +
                             QStringLiteral(" is not a text file.")});
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("kept"));
}

// An empty result has to take the place of what the clipboard held, not leave it there: pasting
// afterwards must not bring back an older text.
void FrmTranslateTest::CopyOfEmptyResultEmptiesClipboard() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // The clipboard takes ownership with setMimeData, so the object isn't deleted here.
    auto* previous = new QMimeData;
    previous->setText(QStringLiteral("held before"));
    previous->setHtml(QStringLiteral("<b>held before</b>"));
    QGuiApplication::clipboard()->setMimeData(previous);

    QTest::mouseClick(main.Window->findChild<QPushButton*>(QStringLiteral("cmdCopyToClipboard")),
                      Qt::LeftButton);
    // HTML was put there along with the text, because replacing the text alone would leave the
    // formatted version to be pasted. A platform may hand out no data object for an empty
    // clipboard, hence the null test.
    const QMimeData* now = QGuiApplication::clipboard()->mimeData();
    QVERIFY(!now || !now->hasHtml());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void FrmTranslateTest::TextOutsideTheKeysCharactersPassesThrough() {
    ProgramDirectory dir;
    QVERIFY(WriteRememberedLeet(dir));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    // A mix that the key has no pairs for: an emoji of two UTF-16 units, Chinese, an accented e
    // written as one character, and a "t" followed by a combining accent.
    const QString pasted = QStringLiteral("elite \U0001F600 \u4E2D\u6587 \u00e9t\u0301e");
    QGuiApplication::clipboard()->setText(pasted);
    main.Source->setFocus();
    QTest::keySequence(main.Source, QKeySequence::Paste);
    QCOMPARE(main.Source->toPlainText(), pasted);

    QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
    // The one-character accented e stays, as it is not the key's "e". The "t" before the combining
    // accent does become "7", and the accent stays behind it.
    const QString encoded = QStringLiteral("l33t \U0001F600 \u4E2D\u6587 \u00e97\u03013");
    QCOMPARE(main.Result->toPlainText(), encoded);

    main.Source->setPlainText(encoded);
    QTest::mouseClick(main.DecodeButton, Qt::LeftButton);
    QCOMPARE(main.Result->toPlainText(), pasted);
}

// The search goes on three characters behind each 'aaa': the 'aaa' behind the emoji, one character
// however UTF-16 writes it, is passed over.
void FrmTranslateTest::AnEmojiCountsAsOneCharacterWhereTheSearchGoesOn() {
    ProgramDirectory dir;
    SetLastKeySetting(QStringLiteral("Three"));
    QVERIFY(dir.WriteCompiledKey("Three.dek", "Three", "", {{U"aaa", U"X"}}));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // After the first replacement the text is X, emoji, a, a, a. Going on at character 3 leaves
    // two letters, too few for a match. Counted in UTF-16 units the emoji would fill places 1 and
    // 2, place 3 would begin "aaa", and a second X would appear.
    main.Source->setPlainText(QStringLiteral("aaa\U0001F600aaa"));
    QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("X\U0001F600aaa"));
}

// Keys whose sides hold characters outside Windows-1252, each compiled into a file and loaded as
// the active key; the pairs column lists plain side, coded side, plain side ...
void FrmTranslateTest::KeysInOtherScriptsRoundTrip_data() {
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("coded");

    // The whole word has to be matched before its letters, or it would come out as "zhuк". The
    // last word starts with a capital, which is no match for the small letter, so there just the
    // middle letter changes.
    QTest::newRow("Cyrillic plain sides")
        << QStringList{QStringLiteral("жук"), QStringLiteral("beetle"), QStringLiteral("ж"),
                       QStringLiteral("zh"),  QStringLiteral("у"),      QStringLiteral("u")}
        << QStringLiteral("жук и жу, Жук") << QStringLiteral("beetle и zhu, Жuк");
    // The last pair turns the Latin a into the Cyrillic letter that looks the same. They are
    // different characters, so Decode can find it and give the Latin one back.
    QTest::newRow("Cyrillic coded sides")
        << QStringList{QStringLiteral("zh"), QStringLiteral("ж"), QStringLiteral("sh"),
                       QStringLiteral("ш"),  QStringLiteral("a"), QStringLiteral("а")}
        << QStringLiteral("shazh") << QStringLiteral("шаж");
    QTest::newRow("Greek plain sides")
        << QStringList{QStringLiteral("λόγος"), QStringLiteral("logos"), QStringLiteral("ω"),
                       QStringLiteral("o")}
        << QStringLiteral("λόγος ω") << QStringLiteral("logos o");
    // "alpha" and the single "a" get different coded letters, one plain and one accented. With the
    // same letter for both, Decode couldn't tell which to restore. "gamma" has no pair of its own,
    // so its two a's are replaced one by one.
    QTest::newRow("Greek coded sides")
        << QStringList{QStringLiteral("alpha"), QStringLiteral("α"), QStringLiteral("beta"),
                       QStringLiteral("β"),     QStringLiteral("a"), QStringLiteral("ά")}
        << QStringLiteral("alpha beta gamma") << QStringLiteral("α β gάmmά");
    // The character between the pairs and the full-width punctuation have no pair and stay in
    // place in both directions.
    QTest::newRow("CJK on both sides")
        << QStringList{QStringLiteral("中文"), QStringLiteral("汉语"), QStringLiteral("字"),
                       QStringLiteral("書")}
        << QStringLiteral("中文的字，字。") << QStringLiteral("汉语的書，書。");
    // The second 'th' of 'thth' is passed over: the search goes on two characters behind the
    // start of the one before, which is one character now.
    QTest::newRow("runes coded sides, the plain side longer")
        << QStringList{QStringLiteral("th"), QStringLiteral("ᚦ"), QStringLiteral("f"),
                       QStringLiteral("ᚠ"),  QStringLiteral("u"), QStringLiteral("ᚢ")}
        << QStringLiteral("thuf thth") << QStringLiteral("ᚦᚢᚠ ᚦth");
    QTest::newRow("runes plain sides") << QStringList{QStringLiteral("ᚠᚢ"), QStringLiteral("fu"),
                                                      QStringLiteral("ᚦ"), QStringLiteral("th")}
                                       << QStringLiteral("ᚠᚢᚦᚠᚢ") << QStringLiteral("futhfu");
    // Characters beyond the Basic Multilingual Plane, two UTF-16 units each, count as one: the
    // search for the two-emoji plain side goes on two characters behind its start.
    QTest::newRow("emoji plain sides")
        << QStringList{QStringLiteral("😀😀"),     QStringLiteral("2"), QStringLiteral("🚀"),
                       QStringLiteral("rocket"), QStringLiteral("😀"), QStringLiteral(":)")}
        << QStringLiteral("go 🚀 😀😀😀!") << QStringLiteral("go rocket 2:)!");
    QTest::newRow("emoji coded sides") << QStringList{QStringLiteral("ok"), QStringLiteral("👍"),
                                                      QStringLiteral("no"), QStringLiteral("👎")}
                                       << QStringLiteral("ok no okno") << QStringLiteral("👍 👎 👍👎");
    // Cyrillic, Chinese, an emoji and an accented e stand beside the replaced letters, so the row
    // also shows that text outside the key is passed over unharmed.
    QTest::newRow("Latin plain sides, rune coded sides, on mixed text")
        << QStringList{QStringLiteral("th"), QStringLiteral("ᚦ"), QStringLiteral("a"),
                       QStringLiteral("ᚨ"),  QStringLiteral("e"), QStringLiteral("ᛖ"),
                       QStringLiteral("s"),  QStringLiteral("ᛊ")}
        << QStringLiteral("these seas, море, 海 😀 é") << QStringLiteral("ᚦᛖᛊᛖ ᛊᛖᚨᛊ, море, 海 😀 é");
}

void FrmTranslateTest::KeysInOtherScriptsRoundTrip() {
    QFETCH(QStringList, pairs);
    QFETCH(QString, plain);
    QFETCH(QString, coded);
    std::vector<glyphix::CodePair> key;
    // Takes two entries at a time, plain side first. The engine's pairs hold UTF-32, where a
    // character beyond the Basic Multilingual Plane is one unit, not the two QString uses.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        key.push_back({pairs[i].toStdU32String(), pairs[i + 1].toStdU32String()});
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "", key));
    SetLastKeySetting(QStringLiteral("Other"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    // The loaded key has gone through a file by now, so a character damaged while writing or
    // reading the key fails here as well.
    QCOMPARE(main.Encode(plain), coded);
    main.Source->setPlainText(coded);
    QTest::mouseClick(main.DecodeButton, Qt::LeftButton);
    QCOMPARE(main.Result->toPlainText(), plain);
    QCOMPARE(catcher.Texts(), QStringList{});
}

// QPlainTextEdit's toPlainText turns U+00A0 into a plain space; a no-break space is a character
// of the 8-bit set that keys may hold, so it must reach the engine and the clipboard unchanged.
void FrmTranslateTest::NoBreakSpacesSurviveAndLineSeparatorsBreakLines() {
    ProgramDirectory dir;
    std::vector<glyphix::CodePair> pairs = LeetPairs();
    // Gives the no-break space a coded side of its own, so a box that handed it on as a plain
    // space would give "l33t 73a" and not "l33t_73a".
    pairs.push_back({U"\xA0", U"_"});
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", pairs));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    // U+2028 is the line break of Shift+Enter, and of a pasted text that holds one: it is
    // translated as a line feed, and a line feed is what the clipboard gets.
    main.Source->clear();
    main.Type(QStringLiteral("elite\u00A0tea"));
    QTest::keyClick(main.Source, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(main.Source, QStringLiteral("end"));
    // Makes sure that Shift+Enter did put a line separator into the document; otherwise the test
    // would go on with an ordinary line break.
    QVERIFY(main.Source->document()->toRawText().contains(QChar::LineSeparator));
    QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
    // The raw text is compared because it shows what toPlainText hides. U+2029 is how the document
    // marks the start of a new block, so the separator has become a real line break in the result.
    QCOMPARE(main.Result->document()->toRawText(), QStringLiteral("l33t_73a\u20293nd"));
    main.Result->setPlainText(QStringLiteral("pasted\u2028line"));
    QTest::mouseClick(main.Window->findChild<QPushButton*>(QStringLiteral("cmdCopyToClipboard")),
                      Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("pasted\nline"));

    // No underscore here, so the key's pair for it isn't used: the no-break space is in the source
    // itself and has to come through Decode unchanged.
    main.Source->setPlainText(QStringLiteral("l33t\u00A073a"));
    QTest::mouseClick(main.DecodeButton, Qt::LeftButton);
    QCOMPARE(main.Result->document()->toRawText(), QStringLiteral("elite\u00A0tea"));
}

void FrmTranslateTest::PickingTheSameEntryAgainReloadsIt() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.PickKey(0);
    QCOMPARE(glyphix::gCodePairs, LeetPairs());

    // The file changes behind the program's back; picking the selected entry reads it again.
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", {{U"e", U"E"}, {U"i", U"1"}}));
    // The index stays 0, so the combo box has no change of index to report. The reload has to hang
    // on the picking itself, which QComboBox reports even for the entry already selected.
    main.PickKey(0);
    // The new file has no pair for the whole word, so the letters are replaced singly: "e" gives
    // "E" and "i" gives "1", while "l" and "t" stay.
    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("El1tE"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

// A key that fails to load must not disturb the one in use: the entry is deselected, but the pairs
// and the remembered name stay those of Leet.
void FrmTranslateTest::KeyFileRemovedAfterListingKeepsActiveKey() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "", {{U"x", U"y"}}));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));

    // Removed after the window has listed it, so the entry is still there to be picked although
    // its file is gone. Entry 1 is "Other", sorted behind "Leet".
    QVERIFY(dir.Remove("Other.dek"));
    main.PickKey(1);
    QTRY_COMPARE(catcher.Texts(),
                 QStringList{dir.FilePath("Other.dek") + QStringLiteral(" could not be found.")});
    // No entry is shown as selected, because "Other" isn't active and the failed pick has taken
    // the selection off "Leet".
    QCOMPARE(main.Keys->currentIndex(), -1);
    QCOMPARE(LastKeySetting(), QStringLiteral("Leet"));

    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("l33t"));
}

void FrmTranslateTest::CompiledKeyIsListedOnceCompileKeyCloses() {
    ProgramDirectory dir;
    QVERIFY(
        dir.WriteText("Leet.eky", "[keyname=Leet]\r\n[version=2]\r\nelite,l33t\r\ne,3\r\nt,7\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher.Forget();

    // Set inside the callback and checked outside it: a failed QCOMPARE in there leaves just the
    // callback, and the flag would then still be false.
    bool compiled = false;
    int entriesWhileOpen = -1;
    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Compile Key"));
        QCOMPARE(dialog->parentWidget(), main.Window.get());
        // Up to two pixels are allowed, across and down together, since the centre of an odd width
        // or height is rounded.
        const QPoint offCentre =
            dialog->frameGeometry().center() - main.Window->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 2, "not centred over the main window");
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstKeyList"));
        QCOMPARE(list->count(), 1);
        ClickListEntry(list, 0);
        // Return on the chosen entry compiles it, without the Compile button being used.
        QTest::keyClick(list, Qt::Key_Return);
        compiled = true;
        // Read after the compile but before the dialog closes. It has to be 0 still, as the main
        // window looks for keys again once the dialog is gone.
        entriesWhileOpen = main.Keys->count();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(main.Window.get(), Qt::Key_K, Qt::ControlModifier);

    QVERIFY(compiled);
    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
    QCOMPARE(entriesWhileOpen, 0);
    QCOMPARE(main.Entries(), QStringList{"Leet v2"});
    // A new key is listed but not chosen: none was remembered, and compiling in this window
    // doesn't pick one for the user.
    QCOMPARE(main.Keys->currentIndex(), -1);
}

void FrmTranslateTest::RecompilingTheActiveKeyTakesEffectAtOnce() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    // The source key differs from the compiled file of the same name, so a translation shows which
    // of the two is active.
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\ne,E\r\n"));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(glyphix::gCodePairs, LeetPairs());

    // The compile overwrites the file of the key in use. Closing the dialog then has to load it
    // again, or the old pairs would stay in gCodePairs under the same name.
    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("lstKeyList"));
        list->setCurrentRow(0);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdCompile")),
                          Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                          Qt::LeftButton);
    });
    main.Window->findChild<QAction*>(QStringLiteral("mnuKey_Compile"))->trigger();

    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));
    // The recompiled key holds the one pair from "e" to "E", so the word keeps its other letters.
    // The old pairs would have given "l33t".
    QCOMPARE(main.EncodeTyped(QStringLiteral("elite")), QStringLiteral("ElitE"));
}

void FrmTranslateTest::ClosingCompileKeyWithoutCompilingRescans() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher.Forget();

    // A compiled key that turns up while the window is open, as if copied in by the user.
    WhenModalOpens<frmCompile>([&](frmCompile* dialog) {
        // Written while the dialog is open, so the window's start can't have seen it. It can reach
        // the list just through a scan after the closing.
        QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
        dialog->close();
    });
    QTest::keyClick(main.Window.get(), Qt::Key_K, Qt::ControlModifier);

    QCOMPARE(main.Entries(), QStringList{"Leet"});
    // The message of the Load event is not repeated after this scan.
    QCOMPARE(catcher.Texts(), QStringList{});
}

// The second column is the class name of the window, which the test reads from the dialog's
// meta-object.
void FrmTranslateTest::HelpEntriesOpenTheirWindowsModally_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("instructions") << "mnuHelp_MakingKeys"
                                  << "frmInstructions";
    QTest::newRow("about") << "mnuHelp_About"
                           << "frmAbout";
}

void FrmTranslateTest::HelpEntriesOpenTheirWindowsModally() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    // Stays empty if the entry opened no modal dialog, and the comparison after the trigger then
    // fails.
    QString opened;
    WhenModalOpens<QDialog>([&](QDialog* dialog) {
        opened = QString::fromLatin1(dialog->metaObject()->className());
        // The dialog has to belong to the main window, which ties it to that window as its owner.
        QCOMPARE(dialog->parentWidget(), main.Window.get());
        dialog->close();
    });
    main.Window->findChild<QAction*>(entry)->trigger();
    QCOMPARE(opened, window);
    QVERIFY(main.Window->isVisible());
}

void FrmTranslateTest::ExitClosesTheProgram() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    main.Window->findChild<QAction*>(QStringLiteral("mnuFile_Exit"))->trigger();
    // The fixture still holds the window after Exit, so it can be asked whether it is visible.
    QVERIFY(!main.Window->isVisible());
}

// Supplies main, with the QApplication that widgets need. The class with Q_OBJECT is defined in a
// source file and not in a header, so the generated moc code has to be included below it, or its
// meta-object would be missing at link time.
QTEST_MAIN(FrmTranslateTest)
#include "frm_translate_test.moc"
