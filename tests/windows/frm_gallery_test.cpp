/*
 * Runs the gallery dialog over the gallery folder of the source tree, with a separate key folder
 * to receive what it adds, and checks the list, the live preview and the files that come out.
 * GalleryWindow loads and shows the dialog and finds its controls; a test checks its Ok before it
 * uses them. The two tests that start from the main window's menu drive the dialog from a callback
 * instead, which has to be registered before the menu entry is triggered. MessageBoxCatcher
 * collects the message texts that the tests compare.
 */
#include "windows/frm_gallery.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>

#include "core/gallery.h"
#include "keys/source_key.h"
#include "window_test_support.h"
#include "windows/frm_key_editor.h"
#include "windows/key_editors.h"

namespace {

const std::filesystem::path kGallery = GLYPHIX_GALLERY_SOURCE_DIR;

// The gallery window over dir, loaded and shown.
struct GalleryWindow {
    // The controls are found by object name and type, and findChild gives null when either
    // differs. Ok joins those lookups with the result of showing the window, so a renamed control
    // is reported as a failed check and not as a crash.
    explicit GalleryWindow(const ProgramDirectory& dir)
        : Window(std::make_unique<frmGallery>(kGallery, dir.FsPath())) {
        Window->Load();
        Ok = ShowActive(*Window);
        List = Window->findChild<QListWidget*>(QStringLiteral("lstGallery"));
        Description = Window->findChild<QLabel*>(QStringLiteral("lblDescription"));
        Sample = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtSample"));
        Encoded = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtEncoded"));
        Decoded = Window->findChild<QPlainTextEdit*>(QStringLiteral("txtDecoded"));
        Add = Window->findChild<QPushButton*>(QStringLiteral("cmdAdd"));
        EditCopy = Window->findChild<QPushButton*>(QStringLiteral("cmdEditCopy"));
        Ok = Ok && List && Description && Sample && Encoded && Decoded && Add && EditCopy;
    }

    // Selects the entry with this text, as a user clicks it.
    void Pick(const QString& keyName) const {
        // A failed QVERIFY2 marks the test as failed but returns from Pick alone, so the calling
        // test goes on with the selection it had.
        const QList<QListWidgetItem*> items = List->findItems(keyName, Qt::MatchExactly);
        QVERIFY2(items.size() == 1, qPrintable(keyName));
        ClickListEntry(List, List->row(items.front()));
    }

    // Owns the controls below: they are children of the window and are deleted with it.
    std::unique_ptr<frmGallery> Window;
    QListWidget* List = nullptr;
    QLabel* Description = nullptr;
    QPlainTextEdit* Sample = nullptr;
    QPlainTextEdit* Encoded = nullptr;
    QPlainTextEdit* Decoded = nullptr;
    QPushButton* Add = nullptr;
    QPushButton* EditCopy = nullptr;
    bool Ok = false;
};

}  // namespace

// Qt Test finds the tests through the private slots, so a new test has to be declared here to be
// run.
class FrmGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void ListsTheGalleryWithDescriptionAndALivePreview();
    void AddCompilesAndANameClashAsksForAnotherName();
    void AddFromTheKeyMenuSelectsTheNewKey();
    void EditACopyOpensTheCopyInTheKeyEditor();
    void EveryGalleryCharacterHasAGlyph();
};

// With the fonts that the window's package recommends (fonts-noto-core for mathematical letters,
// runes and symbols, a CJK font for the fullwidth forms), every side of every gallery key is
// drawn: no character falls to the missing-glyph box.
void FrmGalleryTest::EveryGalleryCharacterHasAGlyph() {
    // The fonts are looked up before a window opens, because without them characters would fail
    // here whatever the gallery keys hold. QSKIP leaves the test at the first family not found.
    const QStringList families = QFontDatabase::families();
    for (const char* family : {"Noto Sans Math", "Noto Sans Runic", "Noto Sans Symbols"}) {
        if (!families.contains(QString::fromLatin1(family))) QSKIP("fonts-noto-core is missing");
    }
    if (!families.contains(QStringLiteral("Noto Sans CJK SC")) &&
        !families.contains(QStringLiteral("WenQuanYi Micro Hei"))) {
        QSKIP("neither fonts-noto-cjk nor fonts-wqy-microhei is installed");
    }
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    GalleryWindow gallery(dir);
    QVERIFY(gallery.Ok);
    const QFont font = gallery.Encoded->font();
    QStringList missing;
    for (const glyphix::GalleryKey& key : glyphix::ListGallery(kGallery)) {
        const auto read = glyphix::ReadSourceKeyPairs(kGallery / key.FileName);
        QVERIFY(read.has_value());
        for (const glyphix::CodePair& pair : read->Pairs) {
            for (const std::u32string& side : {pair.FromText, pair.ToText}) {
                // A space has nothing to draw. A side made up of spaces, such as ' ', becomes
                // empty here and is passed over.
                const QString text = QString::fromStdU32String(side).remove(QLatin1Char(' '));
                if (text.isEmpty()) continue;
                QTextLayout layout(text, font);
                layout.beginLayout();
                // The glyph runs are read from the lines made here. The body is empty because
                // createLine does the work itself, and gives an invalid line once the text is used
                // up.
                while (layout.createLine().isValid()) {
                }
                layout.endLayout();
                for (const QGlyphRun& run : layout.glyphRuns()) {
                    // Glyph index 0 is the missing-glyph box of a font. Font fallback can split
                    // one text into several runs with a font each, so each run is looked at.
                    if (run.glyphIndexes().contains(0U)) {
                        missing << QString::fromStdString(key.KeyName) + QStringLiteral(": ") +
                                       text;
                    }
                }
            }
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

void FrmGalleryTest::ListsTheGalleryWithDescriptionAndALivePreview() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    GalleryWindow gallery(dir);
    QVERIFY(gallery.Ok);
    QCOMPARE(static_cast<std::size_t>(gallery.List->count()),
             glyphix::ListGallery(kGallery).size());
    QCOMPARE(gallery.Window->windowTitle(), QStringLiteral("Add Key from Gallery"));

    gallery.Pick(QStringLiteral("Atbash"));
    QVERIFY(gallery.Description->text().contains(QStringLiteral("its mirror in the alphabet")));
    QVERIFY(gallery.Description->text().contains(QStringLiteral("Follows: The Atbash cipher")));
    // Waits for the preview, as it may come later than the click. Atbash pairs letters whose
    // places add up to 27: H (8) gives S (19), e (5) gives v (22). Digits and punctuation stay.
    // The decoded text is then read without waiting, so both boxes have to be filled together.
    QTRY_COMPARE(gallery.Encoded->toPlainText(), QStringLiteral("Svool, Dliow! HLH 2027"));
    QCOMPARE(gallery.Decoded->toPlainText(), QStringLiteral("Hello, World! SOS 2027"));

    // A key of another script offers a sample in it.
    gallery.Pick(QStringLiteral("Cyrillic to Latin (ISO 9)"));
    QTRY_COMPARE(gallery.Encoded->toPlainText(), QStringLiteral("Sʺešʹ že eŝë ètih mâgkih bulok"));

    // What the user types (Cyrillic goes in as an input method puts it) is encoded as they
    // type, and stays theirs from key to key.
    gallery.Sample->selectAll();
    gallery.Sample->insertPlainText(QStringLiteral("Щук"));
    QTest::keyClicks(gallery.Sample, QStringLiteral("a"));
    QTRY_COMPARE(gallery.Encoded->toPlainText(), QStringLiteral("Ŝuka"));
    QTest::keyClick(gallery.Sample, Qt::Key_Backspace);
    gallery.Sample->insertPlainText(QStringLiteral("а"));
    QTRY_COMPARE(gallery.Encoded->toPlainText(), QStringLiteral("Ŝuka"));
    // The Latin a typed above has been replaced by the Cyrillic one, which encodes to the same
    // letter. The sample is now Cyrillic throughout, and a change of key must leave it so.
    gallery.Pick(QStringLiteral("Greek to Latin (ISO 843)"));
    QCOMPARE(gallery.Sample->toPlainText(), QStringLiteral("Щука"));
    gallery.Sample->selectAll();
    gallery.Sample->insertPlainText(QStringLiteral("λόγος"));
    // The loss that the description states shows in the decoded text.
    QTRY_COMPARE(gallery.Decoded->toPlainText(), QStringLiteral("λόγοσ"));
    QCOMPARE(gallery.Encoded->toPlainText(), QStringLiteral("lógos"));
    QCOMPARE(catcher.Texts(), QStringList{});
}

void FrmGalleryTest::AddCompilesAndANameClashAsksForAnotherName() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    GalleryWindow gallery(dir);
    QVERIFY(gallery.Ok);
    QSignalSpy added(gallery.Window.get(), &frmGallery::KeyAdded);
    gallery.Pick(QStringLiteral("Atbash"));
    QTest::mouseClick(gallery.Add, Qt::LeftButton);
    QCOMPARE(
        catcher.Texts(),
        QStringList{"Added Atbash to the key folder as Atbash.eky, compiled into Atbash.dek."});
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.front().front().toString(), QStringLiteral("Atbash.dek"));

    // The user's own Atbash stays; the real name dialog offers a free name, which they change.
    QVERIFY(dir.WriteText("Atbash.eky", "[keyname=Atbash]\r\nmine,yours\r\n"));
    catcher.Forget();
    QString asked;
    // Registered before the click, which doesn't come back until the dialog is closed. The text is
    // copied out first, since the dialog is gone by the time it is checked.
    WhenModalOpens<QInputDialog>([&](QInputDialog* dialog) {
        asked = dialog->labelText();
        QCOMPARE(dialog->textValue(), QStringLiteral("Atbash 2"));
        dialog->setTextValue(QStringLiteral("Mirror"));
        dialog->accept();
    });
    QTest::mouseClick(gallery.Add, Qt::LeftButton);
    QVERIFY2(asked.startsWith(QStringLiteral("The key folder already holds a key named 'Atbash'")),
             qPrintable(asked));
    QCOMPARE(
        catcher.Texts(),
        QStringList{"Added Mirror to the key folder as Mirror.eky, compiled into Mirror.dek."});
    QCOMPARE(glyphix::testing::ReadFileBytes(dir.FsPath() / "Atbash.eky"),
             std::string("[keyname=Atbash]\r\nmine,yours\r\n"));
    QVERIFY(dir.Exists(QStringLiteral("Mirror.dek")));

    // Cancelling the name adds nothing.
    catcher.Forget();
    WhenModalOpens<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(gallery.Add, Qt::LeftButton);
    QCOMPARE(catcher.Texts(), QStringList{});
    // Still the two signals for Atbash and Mirror.
    QCOMPARE(added.size(), 2);
    QVERIFY(!dir.Exists(QStringLiteral("Atbash 2.eky")));
}

void FrmGalleryTest::AddFromTheKeyMenuSelectsTheNewKey() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Window->SetGalleryFolder(kGallery);
    auto* menuEntry = main.Window->findChild<QAction*>(QStringLiteral("mnuKey_Gallery"));
    QVERIFY(menuEntry);
    QCOMPARE(menuEntry->text(), QStringLiteral("Add Key from &Gallery…"));
    // The handler closes the gallery itself, so that trigger can return and the main window's key
    // list can be checked. The entry is set as current directly, without a mouse click.
    WhenModalOpens<frmGallery>([](frmGallery* window) {
        auto* list = window->findChild<QListWidget*>(QStringLiteral("lstGallery"));
        list->setCurrentItem(list->findItems(QStringLiteral("ROT13"), Qt::MatchExactly).front());
        window->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
        window->reject();
    });
    menuEntry->trigger();
    QCOMPARE(main.Keys->currentText(), QStringLiteral("ROT13 v1"));
    QCOMPARE(main.Encode(QStringLiteral("Hello")), QStringLiteral("Uryyb"));
}

void FrmGalleryTest::EditACopyOpensTheCopyInTheKeyEditor() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Window->SetGalleryFolder(kGallery);
    // Nothing here closes the gallery, unlike in the ROT13 test: that is left to the button.
    WhenModalOpens<frmGallery>([](frmGallery* window) {
        auto* list = window->findChild<QListWidget*>(QStringLiteral("lstGallery"));
        list->setCurrentItem(
            list->findItems(QStringLiteral("Fraktur Letters"), Qt::MatchExactly).front());
        window->findChild<QPushButton*>(QStringLiteral("cmdEditCopy"))->click();
    });
    main.Window->findChild<QAction*>(QStringLiteral("mnuKey_Gallery"))->trigger();
    // Nothing past the start's word about an empty key folder: the editor shows the copy.
    QCOMPARE(catcher.Texts().size(), 1);
    // The copy takes the gallery file's name, Fraktur, not the key name 'Fraktur Letters', and
    // isn't compiled yet.
    QVERIFY(dir.Exists(QStringLiteral("Fraktur.eky")));
    QVERIFY(!dir.Exists(QStringLiteral("Fraktur.dek")));
    const QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    QVERIFY(editors.front()->isVisible());
    QVERIFY(main.Window->Editors().CloseAll());
}

QTEST_MAIN(FrmGalleryTest)
#include "frm_gallery_test.moc"
