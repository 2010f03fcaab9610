/*
 * Works the Compile Key window with mouse and keyboard, and checks the messages it shows, what it
 * selects and the compiled files it leaves. A test writes its .eky sources into a ProgramDirectory
 * and then opens a CompileWindow on it, in that order, because the list is filled when the window
 * opens and again when it is activated. Messages are collected by a MessageBoxCatcher, which also
 * keeps a box from holding up the test. StoredPairs() reads a .dek file back, so that its contents
 * are checked and not just its existence.
 */
#include "windows/frm_compile.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "keys/compiled_key.h"
#include "window_test_support.h"

namespace {

// Shown when Compile is used with nothing selected, also after a failed compile has cleared the
// selection.
const QString kSelectFirst = QStringLiteral("Please select an Encryption Key first.");

// The pairs stored in a compiled key file, read back with the key library.
std::vector<glyphix::CodePair> StoredPairs(const ProgramDirectory& dir, const std::string& name) {
    // A file that is missing or can't be read gives an empty list, and so does one whose pairs
    // can't be decoded. A comparison with expected pairs then fails as it should, but an empty
    // result alone doesn't tell which of these happened.
    const auto key = glyphix::ReadCompiledKey(dir.FsPath() / name);
    if (!key) return {};
    auto pairs = glyphix::DecodeKeyPairs(*key);
    return pairs ? *pairs : std::vector<glyphix::CodePair>{};
}

}  // namespace

// The tests make their own directory and window, so they can run singly or in another order.
class FrmCompileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void WindowFrameAndControls();
    void SourceKeysAreListedInOrderWithNoSelection();
    void CompileWithoutSelectionAsksForAKey_data();
    void CompileWithoutSelectionAsksForAKey();
    void EnterCompilesTheSelectedEntryAndStaysOpen();
    void DoubleClickOnlySelects();
    void FirstKeyOnTheListSelectsAnEnd_data();
    void FirstKeyOnTheListSelectsAnEnd();
    void FocusFrameIsNoSelection();
    void SourceRemovedAfterOpeningShowsBothMessages();
    void KeysSavedAsUtf8WithLfLineEnds();
    void EscapeAndCloseCloseTheWindow_data();
    void EscapeAndCloseCloseTheWindow();
    void GainingTheFocusListsKeysSavedMeanwhile();
};

// As when the user comes back from the editor where they saved a key.
void FrmCompileTest::GainingTheFocusListsKeysSavedMeanwhile() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    QVERIFY(dir.WriteText("Old.eky", "[keyname=Old]\r\no,0\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);
    dialog.ClickEntry(0);
    QCOMPARE(dialog.Entries(), (QStringList{"Leet", "Old"}));

    QVERIFY(dir.WriteText("Apple.eky", "[keyname=Apple]\r\na,4\r\n"));
    QVERIFY(dir.Remove("Old.eky"));
    // A change in the directory doesn't show by itself; the list is read again when the window is
    // activated.
    QCOMPARE(dialog.Entries(), (QStringList{"Leet", "Old"}));
    // The events are sent by hand, since no other window takes the focus in a test. sendEvent()
    // returns after they are handled, so the list can be compared at once.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(dialog.Window.get(), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(dialog.Window.get(), &activate);
    // Apple comes in before Leet, which moves from row 0 to row 1. The selection therefore has to
    // follow the key and not the row number.
    QCOMPARE(dialog.Entries(), (QStringList{"Apple", "Leet"}));
    // The key the user had selected stays selected, and compiles.
    QCOMPARE(dialog.List->selectedItems().size(), 1);
    QCOMPARE(dialog.List->selectedItems().front()->text(), QStringLiteral("Leet"));
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
}

void FrmCompileTest::WindowFrameAndControls() {
    // The sizes below are in pixels and hold for one font size, so the font is set before the
    // window is made.
    const ScopedDefaultFont designFont(kDesignSizeFontPoints);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);
    frmCompile& window = *dialog.Window;

    QCOMPARE(FrameOf(window),
             (QStringList{"Compile Key", "icon", "fixed size", "no minimize", "no maximize"}));
    QCOMPARE(window.size(), QSize(245, 235));
    QVERIFY(window.isModal());

    QCOMPARE(dialog.List->geometry(), QRect(4, 24, 237, 173));
    auto* label = window.findChild<QLabel*>(QStringLiteral("lblKeyList"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Select Key to Compile"));
    QCOMPARE(label->geometry(), QRect(4, 8, 225, 17));
    QCOMPARE(dialog.Compile->text(), QStringLiteral("&Compile"));
    QCOMPARE(dialog.Compile->geometry(), QRect(4, 204, 97, 25));
    // Being the default button is what lets Enter compile while the list has the focus.
    QVERIFY(dialog.Compile->isDefault());
    QCOMPARE(dialog.Close->text(), QStringLiteral("Close"));
    QCOMPARE(dialog.Close->geometry(), QRect(152, 204, 89, 25));

    // The list has the focus from the start, and Tab leads from there to Compile and then to
    // Close.
    QCOMPARE(QApplication::focusWidget(), dialog.List);
    QTest::keyClick(dialog.List, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.Compile);
    QTest::keyClick(dialog.Compile, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog.Close);
}

void FrmCompileTest::SourceKeysAreListedInOrderWithNoSelection() {
    ProgramDirectory dir;
    // The files are written in another order than the list shows. Case doesn't count in that
    // order: leet.eky comes before "My Key.eky", although a capital M has a lower code than a
    // small l.
    QVERIFY(dir.WriteText("My Key.eky", "[keyname=My Key]\r\n[version=1.0]\r\na,b\r\n"));
    QVERIFY(dir.WriteText("leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    QVERIFY(dir.WriteText("zz.eky", "[keyname=Leet]\r\nt,7\r\n"));
    // A source without a key name is left out of the list, and no message tells of it.
    QVERIFY(dir.WriteText("nameless.eky", "[version=3]\r\na,b\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);

    // In the order in which the directory search finds the files, not sorted by what they show.
    QCOMPARE(dialog.Entries(), (QStringList{"Leet", "My Key  v1.0", "Leet"}));
    QCOMPARE(dialog.List->selectedItems().size(), 0);
    QCOMPARE(catcher.Texts(), QStringList{});

    // Both keys of the same name compile, each into the file named after its own source.
    dialog.ClickEntry(0);
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    // Row 2 is zz.eky, which shows the same name as row 0. The entry has to remember its file, as
    // the text alone couldn't tell the two apart.
    dialog.ClickEntry(2);
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    QCOMPARE(catcher.Texts(), (QStringList{"Key Created: leet.dek", "Key Created: zz.dek"}));
    QCOMPARE(StoredPairs(dir, "leet.dek"), (std::vector<glyphix::CodePair>{{U"elite", U"l33t"}}));
    QCOMPARE(StoredPairs(dir, "zz.dek"), (std::vector<glyphix::CodePair>{{U"t", U"7"}}));
}

void FrmCompileTest::CompileWithoutSelectionAsksForAKey_data() {
    QTest::addColumn<bool>("withKeys");
    QTest::addColumn<QString>("how");
    // Two states of the list and three ways to compile make six rows, with names such as "no keys,
    // Alt+C".
    for (bool withKeys : {false, true}) {
        const char* where = withKeys ? "keys listed, " : "no keys, ";
        for (const char* how : {"click", "Enter", "Alt+C"}) {
            QTest::addRow("%s%s", where, how) << withKeys << QString::fromLatin1(how);
        }
    }
}

void FrmCompileTest::CompileWithoutSelectionAsksForAKey() {
    QFETCH(bool, withKeys);
    QFETCH(QString, how);
    ProgramDirectory dir;
    if (withKeys) QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);

    if (how == "click") {
        QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    } else if (how == "Enter") {
        // The key goes to the list, which has the focus, and has to reach the default button from
        // there.
        QTest::keyClick(dialog.List, Qt::Key_Return);
    } else {
        QTest::keyClick(dialog.Window.get(), Qt::Key_C, Qt::AltModifier);
    }
    // The letter after Alt presses the button with an animated click, which takes effect a moment
    // later, so the check waits for the message.
    QTRY_COMPARE(catcher.Texts(), QStringList{kSelectFirst});
    QCOMPARE(catcher.Seen().first().Title, QStringLiteral("Glyphix!"));
    QVERIFY(dialog.Window->isVisible());
    QVERIFY(!dir.Exists("Leet.dek"));
}

void FrmCompileTest::EnterCompilesTheSelectedEntryAndStaysOpen() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\ne,3\r\nt,7\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);

    dialog.ClickEntry(0);
    QTest::keyClick(dialog.List, Qt::Key_Return);
    QCOMPARE(catcher.Texts(), QStringList{"Key Created: Leet.dek"});
    // All three pairs come back in the order in which the source lists them.
    QCOMPARE(StoredPairs(dir, "Leet.dek"), LeetPairs());
    QVERIFY(dialog.Window->isVisible());

    // The same entry again rewrites the file with the pairs as they are now.
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\ne,3\r\n"));
    // No new click is needed, because a compile that worked leaves the entry selected. The source
    // is read again at each compile, so the changed pairs are the ones stored.
    QTest::keyClick(dialog.List, Qt::Key_Return);
    QCOMPARE(catcher.Texts(), (QStringList{"Key Created: Leet.dek", "Key Created: Leet.dek"}));
    QCOMPARE(StoredPairs(dir, "Leet.dek"), (std::vector<glyphix::CodePair>{{U"e", U"3"}}));
    QVERIFY(dialog.Window->isVisible());
}

void FrmCompileTest::DoubleClickOnlySelects() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);

    // The item's rectangle is relative to the viewport, so the click is sent to the viewport and
    // not to the list itself.
    const QPoint centre = dialog.List->visualItemRect(dialog.List->item(0)).center();
    QTest::mouseDClick(dialog.List->viewport(), Qt::LeftButton, {}, centre);
    // The absence of a message can't be waited for, so events get 50 ms in which a late one could
    // still turn up.
    QTest::qWait(50);
    QCOMPARE(catcher.Texts(), QStringList{});
    QVERIFY(!dir.Exists("Leet.dek"));
    QCOMPARE(dialog.List->selectedItems().size(), 1);
}

void FrmCompileTest::SourceRemovedAfterOpeningShowsBothMessages() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);

    // The window has already listed the key, so the entry can still be clicked after its file is
    // gone.
    QVERIFY(dir.Remove("Leet.eky"));
    dialog.ClickEntry(0);
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    // The first message is about the file and the second about the data that was therefore not
    // found.
    QCOMPARE(catcher.Texts(),
             (QStringList{dir.FilePath("Leet.eky") + QStringLiteral(" could not be found."),
                          QStringLiteral("No data found in .eky file")}));
    // The entry stays on the list but loses its selection, so another click on Compile asks for a
    // key instead of trying the same file again.
    QCOMPARE(dialog.List->count(), 1);
    QCOMPARE(dialog.List->selectedItems().size(), 0);
    QVERIFY(!dir.Exists("Leet.dek"));

    catcher.Forget();
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    QCOMPARE(catcher.Texts(), QStringList{kSelectFirst});
}

// As a Linux editor saves keys. The second name holds a Cyrillic letter, listed as written.
void FrmCompileTest::KeysSavedAsUtf8WithLfLineEnds() {
    ProgramDirectory dir;
    // A hex escape in C++ runs on for as long as hex digits follow. The letters after these
    // escapes, "l" and "u", aren't hex digits, so the strings need no splitting; a letter from a
    // to f there would be swallowed.
    QVERIFY(dir.WriteText("Cafe.eky", "[keyname=Caf\xC3\xA9]\n[version=1]\n\xC3\xA9lite,l33t\n"));
    QVERIFY(dir.WriteText("Zhuk.eky", "[keyname=\xD0\x96uk]\na,b\n"));
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);
    // The list shows the version after two spaces, and no such ending for the key that has none.
    QCOMPARE(dialog.Entries(),
             (QStringList{QStringLiteral("Caf\u00E9  v1"), QStringLiteral("\u0416uk")}));

    dialog.ClickEntry(1);
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    dialog.ClickEntry(0);
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);

    QCOMPARE(catcher.Texts(), (QStringList{"Key Created: Zhuk.dek", "Key Created: Cafe.dek"}));
    // The two bytes C3 A9 in the source are stored as the single code E9, so the text is decoded
    // before it is compiled.
    QCOMPARE(StoredPairs(dir, "Cafe.dek"),
             (std::vector<glyphix::CodePair>{{U"\xE9lite", U"l33t"}}));
    QCOMPARE(StoredPairs(dir, "Zhuk.dek"), (std::vector<glyphix::CodePair>{{U"a", U"b"}}));
}

void FrmCompileTest::EscapeAndCloseCloseTheWindow_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("Close") << false;
}

void FrmCompileTest::EscapeAndCloseCloseTheWindow() {
    QFETCH(bool, byEscape);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);
    // The spy has to be connected before the window closes, or the signal would be missed.
    QSignalSpy finished(dialog.Window.get(), &QDialog::finished);

    if (byEscape) {
        QTest::keyClick(dialog.List, Qt::Key_Escape);
    } else {
        QTest::mouseClick(dialog.Close, Qt::LeftButton);
    }
    // Exactly one signal is expected, so closing must not finish the dialog twice.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!dialog.Window->isVisible());
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmCompileTest::FirstKeyOnTheListSelectsAnEnd_data() {
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("selected");
    // With one key both ends of the list are row 0. With three, End has to reach row 2 while the
    // other keys select row 0.
    for (const int keys : {1, 3}) {
        QTest::addRow("Down, %d keys", keys) << keys << int(Qt::Key_Down) << 0;
        QTest::addRow("Up, %d keys", keys) << keys << int(Qt::Key_Up) << 0;
        QTest::addRow("Home, %d keys", keys) << keys << int(Qt::Key_Home) << 0;
        QTest::addRow("End, %d keys", keys) << keys << int(Qt::Key_End) << keys - 1;
    }
}

void FrmCompileTest::FirstKeyOnTheListSelectsAnEnd() {
    QFETCH(int, keys);
    QFETCH(int, key);
    QFETCH(int, selected);
    ProgramDirectory dir;
    // The files are named k0, k1 and k2, so that the number in a name is also the row it gets.
    for (int i = 0; i < keys; ++i) {
        QVERIFY(dir.WriteText(QStringLiteral("k%1.eky").arg(i),
                              QStringLiteral("[keyname=K%1]\r\na,b\r\n").arg(i).toLatin1()));
    }
    MessageBoxCatcher catcher;
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);
    QCOMPARE(QApplication::focusWidget(), dialog.List);

    // Focus has already made row 0 the current one, so an ordinary Down would step on to row 1.
    // The first key has to select an end instead.
    QTest::keyClick(dialog.List, Qt::Key(key));
    QCOMPARE(dialog.List->selectedItems(), QList<QListWidgetItem*>{dialog.List->item(selected)});
    // The next Down moves on from there, and Enter compiles what is selected.
    QTest::keyClick(dialog.List, Qt::Key_Down);
    // From row 0 of three the next is row 1. From row 2 it would be 3, which is cut to 2, so Down
    // on the last row stays there.
    const int next = std::min(selected + 1, keys - 1);
    QCOMPARE(dialog.List->selectedItems(), QList<QListWidgetItem*>{dialog.List->item(next)});
    QTest::keyClick(dialog.List, Qt::Key_Return);
    // The number in the file name proves that the row shown as selected is the one compiled.
    QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("Key Created: k%1.dek").arg(next)});
}

void FrmCompileTest::FocusFrameIsNoSelection() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    CompileWindow dialog(dir);
    QVERIFY(dialog.Ok);
    QCOMPARE(QApplication::focusWidget(), dialog.List);
    // Focus made the first row current without selecting it.
    QCOMPARE(dialog.List->currentRow(), 0);
    QVERIFY(dialog.List->selectedItems().isEmpty());

    const QRect row = dialog.List->visualItemRect(dialog.List->item(0));
    // The viewport is grabbed and not the whole list, so that the row's rectangle fits the picture
    // without an offset.
    const QImage image = dialog.List->viewport()->grab().toImage();
    // A screen with scaling gives more image pixels than logical ones. At a ratio of 2 the point
    // 10,5 is read from pixel 20,10.
    const qreal ratio = image.devicePixelRatio();
    // The text and the background are greys; a selection, full or light, is tinted with the
    // highlight colour, so every pixel of the row but the focus frame's must stay grey.
    const QColor base = dialog.List->palette().color(QPalette::Base);
    // The check by colour means something only while text and background are grey themselves, so a
    // tinted palette fails here first. Saturation runs from 0 to 255, and 16 leaves room for
    // slight rounding.
    QVERIFY(base.hslSaturation() < 16 &&
            dialog.List->palette().color(QPalette::Text).hslSaturation() < 16);
    int framePixels = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            const QColor pixel = image.pixelColor(int(x * ratio), int(y * ratio));
            // The focus frame is looked for on the outermost line of the row, one logical pixel
            // wide.
            const bool edge =
                y == row.top() || y == row.bottom() || x == row.left() || x == row.right();
            // The grey test below covers these edge pixels as well, so the frame has to be grey
            // too.
            if (edge && pixel != base) ++framePixels;
            QVERIFY2(pixel.hslSaturation() < 16,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(pixel.name()).arg(x).arg(y)));
        }
    }
    // Without this count a row that is drawn with no sign of the focus would pass as well.
    QVERIFY2(framePixels > 0, "the focused entry shows a focus frame");
}

QTEST_MAIN(FrmCompileTest)
#include "frm_compile_test.moc"
