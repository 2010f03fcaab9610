// What a keyboard user and a screen reader meet in every window: access keys that no two
// entries of one menu or one message box share, and a name for every object of the
// accessibility tree that a screen reader announces.

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "window_test_support.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_instructions.h"
#include "windows/frm_key_editor.h"
#include "windows/key_editors.h"
#include "windows/key_pair_model.h"
#include "windows/pair_table.h"

namespace {

// The letter after the one '&' that isn't doubled, lower-cased, or a null character.
QChar AccessKeyOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return {};
}

// What is wrong with the access keys of these captions: one missing, or one taken twice.
QStringList AccessKeyFaults(const QStringList& captions) {
    QStringList faults;
    QHash<QChar, QString> taken;
    for (const QString& caption : captions) {
        const QChar key = AccessKeyOf(caption);
        if (key.isNull()) {
            faults << caption + QStringLiteral(": no access key");
        } else if (taken.contains(key)) {
            faults << caption + QStringLiteral(": shares its key with ") + taken[key];
        } else {
            taken.insert(key, caption);
        }
    }
    return faults;
}

// Roles a screen reader passes over without a word: containers, separators and scroll bars.
bool IsSilent(QAccessible::Role role) {
    return role == QAccessible::Client || role == QAccessible::Pane ||
           role == QAccessible::Grouping || role == QAccessible::Separator ||
           role == QAccessible::ScrollBar;
}

// Every object under iface that a screen reader would announce without a name.
void CollectUnnamed(QAccessibleInterface* iface, QStringList& unnamed, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 40) return;
    if (!IsSilent(iface->role()) && iface->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = iface->object();
        unnamed << QStringLiteral("role %1 %2 (%3)")
                       .arg(int(iface->role()))
                       .arg(object ? object->objectName() : QString(),
                            object ? QString::fromLatin1(object->metaObject()->className())
                                   : QStringLiteral("no object"));
    }
    for (int i = 0; i < iface->childCount(); ++i)
        CollectUnnamed(iface->child(i), unnamed, depth + 1);
}

QStringList UnnamedIn(QWidget& window) {
    QStringList unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed);
    return unnamed;
}

using OpenWindow =
    std::function<void(const ProgramDirectory&, MainWindow&, const std::function<void(QWidget&)>&)>;

}  // namespace

Q_DECLARE_METATYPE(OpenWindow)

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void init() { ClearProgramSettings(); }

    void EveryObjectIsNamed_data();
    void EveryObjectIsNamed();
    void KeyListIsNamedByItsLabel();
    void RoundTripVerdictIsHeard();
    void AccessKeysAreUniqueInEachMenu();
    void EveryMessageBoxButtonHasItsOwnAccessKey();
};

void AccessibilityTest::EveryObjectIsNamed_data() {
    QTest::addColumn<OpenWindow>("open");
    QTest::newRow("main window") << OpenWindow(
        [](const ProgramDirectory&, MainWindow& main, const std::function<void(QWidget&)>& look) {
            look(*main.Window);
        });
    QTest::newRow("Key Editor") << OpenWindow(
        [](const ProgramDirectory&, MainWindow& main, const std::function<void(QWidget&)>& look) {
            frmKeyEditor* editor = main.Window->Editors().NewKey();
            QVERIFY(ShowActive(*editor));
            look(*editor);
        });
    QTest::newRow("About") << OpenWindow(
        [](const ProgramDirectory&, MainWindow& main, const std::function<void(QWidget&)>& look) {
            frmAbout about(main.Window.get());
            about.show();
            look(about);
        });
    QTest::newRow("Instructions") << OpenWindow(
        [](const ProgramDirectory&, MainWindow& main, const std::function<void(QWidget&)>& look) {
            frmInstructions instructions(main.Window.get());
            instructions.show();
            look(instructions);
        });
    QTest::newRow("Compile Key") << OpenWindow([](const ProgramDirectory& dir, MainWindow& main,
                                                  const std::function<void(QWidget&)>& look) {
        frmCompile compile(dir.FsPath(), main.Window.get());
        compile.Load();
        compile.show();
        look(compile);
    });
}

// Splitter handles, status bars, menus and lists included: a screen reader that meets an object
// without a name can only say what kind it is.
void AccessibilityTest::EveryObjectIsNamed() {
    QFETCH(OpenWindow, open);
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\ne,3\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Keys->setCurrentIndex(0);
    QStringList unnamed{QStringLiteral("not looked at")};
    open(dir, main, [&unnamed](QWidget& window) { unnamed = UnnamedIn(window); });
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
}

// Qt names a combo box that can't be typed in after its chosen entry, so "Encryption Key" would
// never be heard once a key is chosen: the label is its name, the entry its value.
void AccessibilityTest::KeyListIsNamedByItsLabel() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.PickKey(0);
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(main.Keys);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Encryption Key"));
    QCOMPARE(list->text(QAccessible::Value), QStringLiteral("Leet"));
    QCOMPARE(list->childCount(), 1);
    QCOMPARE(list->child(0)->childCount(), 1);
    QCOMPARE(list->child(0)->child(0)->text(QAccessible::Name), QStringLiteral("Leet"));
    QVERIFY(list->actionInterface());
    QVERIFY(list->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

// The Try it verdict reaches a screen reader as the description of the round trip's label.
void AccessibilityTest::RoundTripVerdictIsHeard() {
    ProgramDirectory dir;
    frmKeyEditor editor(dir.FsPath());
    QVERIFY(ShowActive(editor));
    auto* sample = editor.findChild<QPlainTextEdit*>(QStringLiteral("txtSample"));
    auto* verdict = editor.findChild<QLabel*>(QStringLiteral("lblRoundTrip"));
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(verdict);
    QTRY_VERIFY(!verdict->text().isEmpty());
    QCOMPARE(heard->text(QAccessible::Description), verdict->text());
    const QString before = verdict->text();
    sample->setPlainText(QStringLiteral("elite"));
    QTRY_VERIFY(verdict->text() != before);
    QTRY_COMPARE(heard->text(QAccessible::Description), verdict->text());
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Round trip"));
}

// Within one menu each entry has its own access key, so Alt and a letter always picks one entry;
// the menu bar's titles too.
void AccessibilityTest::AccessKeysAreUniqueInEachMenu() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    frmKeyEditor* editor = main.Window->Editors().NewKey();
    QVERIFY(editor);
    for (QWidget* window :
         {static_cast<QWidget*>(main.Window.get()), static_cast<QWidget*>(editor)}) {
        auto* bar = window->findChild<QMenuBar*>();
        QVERIFY(bar);
        QStringList titles;
        for (QAction* entry : bar->actions()) {
            titles << entry->text();
            QStringList captions;
            for (QAction* action : entry->menu()->actions()) {
                if (!action->isSeparator()) captions << action->text();
            }
            QCOMPARE(AccessKeyFaults(captions), QStringList{});
        }
        QCOMPARE(AccessKeyFaults(titles), QStringList{});
    }
}

// Alt+S, Alt+D and the rest answer in every message box the program shows.
void AccessibilityTest::EveryMessageBoxButtonHasItsOwnAccessKey() {
    // A key, so that the main window starts without a message; the boxes are the test's own.
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QStringList seen;
    const auto look = [&seen](QMessageBox* box) {
        QStringList captions;
        for (QAbstractButton* button : box->buttons())
            captions << button->text();
        seen << box->objectName();
        QCOMPARE(AccessKeyFaults(captions), QStringList{});
    };
    // A message with one OK button, as Encode without a key shows.
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
        look(box);
        box->button(QMessageBox::Ok)->click();
    });
    QtMessageBox(main.Window.get()).ShowMessage("You need to select a Encryption Key first");

    // The Key Editor's question before closing with changes, and before compiling with errors.
    frmKeyEditor* editor = main.Window->Editors().NewKey();
    QVERIFY(ShowActive(*editor));
    editor->findChild<QLineEdit*>(QStringLiteral("txtKeyName"))->setText(QStringLiteral("K"));
    // A pair that earlier ones hide: an error that loses a pair, which the user may accept.
    auto* table = editor->findChild<PairTable*>(QStringLiteral("tblPairs"));
    auto* pairs = qobject_cast<KeyPairModel*>(table->model());
    pairs->InsertRows(0, {{"a", "b"}, {"b", "a"}, {"ab", "ba"}}, {});
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
        look(box);
        box->button(QMessageBox::No)->click();
    });
    editor->Compile();
    WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
        look(box);
        // Access keys answer only in the active window.
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    });
    QVERIFY(editor->close());
    QCOMPARE(seen, (QStringList{QString(), QStringLiteral("compileWithErrorsBox"),
                                QStringLiteral("unsavedChangesBox")}));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
