#include "windows/qt_platform.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QLocale>
#include <QMetaMethod>
#include <QSettings>
#include <QTest>

#include "window_test_support.h"

namespace {

// A combo list of the entries "a" and "b" that records the list index at each Click.
struct RecordingCombo {
    // The Click handler is set before the entries are added, so a Click raised by adding would be
    // recorded and spoil the expected lists.
    RecordingCombo() {
        // The index is read inside the handler, so the new selection must already be in place when
        // Click is raised.
        List.OnClick([this] { Clicks << List.ListIndex(); });
        List.AddItem("a");
        List.AddItem("b");
    }

    // Has to stand before List, which is built on it. Members are destroyed in reverse order, so
    // the adapter goes while its combo still exists.
    QComboBox Combo;
    QtComboList List{Combo};
    QList<int> Clicks;
};

}  // namespace

// The adapters on their own, driven as the catalogue and the compiler drive them.
class QtPlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    // Runs before each test, so a LastKey written by one of them is not found by the next.
    void init() { ClearProgramSettings(); }

    void ComboAddingEntriesSelectsNone();
    void ComboProgramSelectionRaisesClickOncePerCall();
    void ComboUserPicksRaiseClickOncePerPick();
    void ListBoxSelectionIsNotTheCurrentRow();
    void ListsKeepEntriesInTheOrderTheyShow_data();
    void ListsKeepEntriesInTheOrderTheyShow();
    void SettingsKeepKeyNamesInAnyScriptAsUnicode();
    void SettingsEditedByHandReadAsWritten();
    void MessageBoxShowsTextTitleAndOneButtonWithNormalPointer();
    void ComboConnectionEndsWithTheAdapter();
};

void QtPlatformTest::ComboAddingEntriesSelectsNone() {
    QComboBox combo;
    QtComboList list(combo);
    int clicks = 0;
    list.OnClick([&] { ++clicks; });

    list.AddItem("Leet");
    QCOMPARE(list.NewIndex(), 0);
    list.SetItemData(0, 7);
    // The bytes are UTF-8: E2 82 AC is the euro sign and D0 96 the Cyrillic letter U+0416, as the
    // item text is checked below.
    list.AddItem("My Key v1.0 \xE2\x82\xAC \xD0\x96");
    QCOMPARE(list.NewIndex(), 1);
    list.SetItemData(1, 3);

    QCOMPARE(list.Count(), 2);
    // A QComboBox on its own selects the first entry added to an empty list, so the adapter has to
    // keep the selection at none.
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(list.ItemData(0), 7);
    QCOMPARE(list.ItemData(1), 3);
    QCOMPARE(combo.itemText(1), QStringLiteral("My Key v1.0 \u20ac \u0416"));

    // Gives Clear a selection to drop. This call accounts for the single Click counted at the end;
    // adding and clearing raise none.
    list.SetListIndex(1);
    list.Clear();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(clicks, 1);
}

void QtPlatformTest::ComboProgramSelectionRaisesClickOncePerCall() {
    RecordingCombo recording;
    QtComboList& list = recording.List;

    // The repeated call must raise a second Click, which QComboBox's currentIndexChanged could not
    // give, since it stays silent when the index does not change.
    list.SetListIndex(1);
    list.SetListIndex(1);  // the same entry again
    list.SetListIndex(0);
    list.SetListIndex(-1);  // clears without a Click
    QCOMPARE(recording.Clicks, (QList<int>{1, 1, 0}));
    QCOMPARE(list.ListIndex(), -1);
}

void QtPlatformTest::ComboUserPicksRaiseClickOncePerPick() {
    RecordingCombo recording;
    QComboBox& combo = recording.Combo;
    const QList<int>& clicks = recording.Clicks;
    QVERIFY(ShowActive(combo));

    QTest::keyClick(&combo, Qt::Key_Down);  // picks "a" from no selection
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(clicks, (QList<int>{0, 1}));

    // Picking the selected entry again from the pop-up list is a pick like any other.
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // The pop-up opens on the selected row, so Return picks "b" again without moving.
    QCOMPARE(view->currentIndex().row(), 1);
    QTest::keyClick(view, Qt::Key_Return);
    // The pick may only arrive once the event loop has run, so the comparison is retried until it
    // holds or times out.
    QTRY_COMPARE(clicks, (QList<int>{0, 1, 1}));
}

void QtPlatformTest::ListBoxSelectionIsNotTheCurrentRow() {
    QListWidget widget;
    QtListBox list(widget);
    list.AddItem("one");
    list.SetItemData(list.NewIndex(), 0);
    list.AddItem("two");
    list.SetItemData(list.NewIndex(), 1);
    QVERIFY(ShowActive(widget));
    widget.setFocus();

    // Focus makes the first row current without selecting it.
    QCOMPARE(list.ListIndex(), -1);
    // ListIndex has to follow the selection and not the widget's current row, which focus alone
    // can set.
    list.SetListIndex(1);
    QCOMPARE(list.ListIndex(), 1);
    QCOMPARE(list.ItemData(list.ListIndex()), 1);
    list.SetListIndex(-1);
    QCOMPARE(list.ListIndex(), -1);
    QCOMPARE(widget.selectedItems().size(), 0);
}

void QtPlatformTest::ListsKeepEntriesInTheOrderTheyShow_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("shown");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("names as the folder holds them")
        << english
        << QStringList{"Leet", "Tom & Jerry", "My Key v1.0", "Spaces", "Gr\u00FC\u00DFe v1"}
        << QStringList{"Gr\u00FC\u00DFe v1", "Leet", "My Key v1.0", "Spaces", "Tom & Jerry"};
    // Letter case counts only between names that are otherwise the same, and then after accents.
    QTest::newRow("case and accents last")
        << english << QStringList{"zeta", "R\u00E9sum\u00E9", "Resume", "resume", "Alpha", "beta"}
        << QStringList{"Alpha", "beta", "resume", "Resume", "R\u00E9sum\u00E9", "zeta"};
    QTest::newRow("accented capital among its letter")
        << english << QStringList{"Zeta", "\u00C9lan", "eagle", "Ezra"}
        << QStringList{"eagle", "\u00C9lan", "Ezra", "Zeta"};
    // Runs of digits compare as numbers: 10 is more than 9, so v1.10 follows v1.9, and v10 follows
    // v2. Compared as plain text, v10 would come before v2.
    QTest::newRow("numbers by value")
        << english << QStringList{"Key v10", "Key v2", "Key v1.10", "Key v1.9"}
        << QStringList{"Key v1.9", "Key v1.10", "Key v2", "Key v10"};
    // Ties keep the order in which they came, which is the order of their file names.
    QTest::newRow("ties in the order added")
        << english << QStringList{"Same", "Other", "Same", "Same"}
        << QStringList{"Other", "Same", "Same", "Same"};
    QTest::newRow("C locale sorts as English")
        << QLocale::c() << QStringList{"zeta", "\u00C9lan", "Alpha", "eagle"}
        << QStringList{"Alpha", "eagle", "\u00C9lan", "zeta"};
}

void QtPlatformTest::ListsKeepEntriesInTheOrderTheyShow() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, added);
    QFETCH(QStringList, shown);
    const QLocale previous;
    QLocale::setDefault(locale);
    QComboBox combo;
    QListWidget listWidget;
    QtComboList comboList(combo);
    QtListBox listBox(listWidget);
    QLocale::setDefault(previous);

    // The drop-down list sorts its entries; the Compile Key list keeps them as they were added.
    for (glyphix::ListControl* list :
         std::initializer_list<glyphix::ListControl*>{&comboList, &listBox}) {
        for (qsizetype i = 0; i < added.size(); ++i) {
            list->AddItem(added[i].toStdString());
            list->SetItemData(list->NewIndex(), static_cast<std::int32_t>(i));
        }
        const QStringList& expected = list == &comboList ? shown : added;
        QCOMPARE(list->Count(), expected.size());
        for (int row = 0; row < list->Count(); ++row) {
            const QString text =
                list == &comboList ? combo.itemText(row) : listWidget.item(row)->text();
            QCOMPARE(text, expected[row]);
            // Each entry's item data still names the record it was added for.
            QCOMPARE(added.value(list->ItemData(row)), text);
        }
        QCOMPARE(list->ListIndex(), -1);
    }
    // Ties stay in the order added: the item data of equal entries rise.
    for (int row = 1; row < comboList.Count(); ++row) {
        if (combo.itemText(row) == combo.itemText(row - 1))
            QVERIFY(comboList.ItemData(row) > comboList.ItemData(row - 1));
    }
}

void QtPlatformTest::SettingsKeepKeyNamesInAnyScriptAsUnicode() {
    QtSettingsStore store;
    QCOMPARE(store.ReadSetting("Glyphix!", "Settings", "LastKey"), std::string());

    // The last four bytes are U+1F511, which takes two UTF-16 units in a QString, so a conversion
    // that handles single units only would lose it.
    const std::string name = "Caf\xC3\xA9 \xE2\x82\xAC \xD0\x96 \xF0\x9F\x94\x91";
    store.WriteSetting("Glyphix!", "Settings", "LastKey", name);
    QCOMPARE(LastKeySetting(), QStringLiteral("Caf\u00e9 \u20ac \u0416 \U0001F511"));
    QCOMPARE(store.ReadSetting("Glyphix!", "Settings", "LastKey"), name);
}

void QtPlatformTest::SettingsEditedByHandReadAsWritten() {
    // Sets the value from Qt's side, so the store has to read text that it did not write itself.
    SetLastKeySetting(QStringLiteral("Key \U0001F511"));
    QtSettingsStore store;
    QCOMPARE(store.ReadSetting("Glyphix!", "Settings", "LastKey"),
             std::string("Key \xF0\x9F\x94\x91"));
}

void QtPlatformTest::MessageBoxShowsTextTitleAndOneButtonWithNormalPointer() {
    QtWaitPointer pointer;
    QtMessageBox messages(nullptr);
    MessageBoxCatcher catcher;
    // A shape that neither pointer uses, so the check below fails if the timer never ran while the
    // box was open.
    Qt::CursorShape shapeWhileOpen = Qt::BlankCursor;
    // Queued before the box opens, because ShowMessage blocks; the timer fires in the event loop
    // that the box runs.
    QTimer::singleShot(0, [&] {
        if (const QCursor* cursor = QApplication::overrideCursor())
            shapeWhileOpen = cursor->shape();
    });
    {
        const glyphix::WaitPointerGuard wait(pointer);
        messages.ShowMessage("C:/keys/<b>Leet</b>.dek could not be found. \xc3\xa9");
        // The box puts the arrow over the wait pointer only while it is open, so the guard's
        // pointer is back once ShowMessage returns.
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(catcher.Texts(), QStringList{"C:/keys/<b>Leet</b>.dek could not be found. \u00e9"});
    // A name that looks like markup is shown as it stands, not in bold.
    QCOMPARE(catcher.Seen().first().Format, Qt::PlainText);
    QCOMPARE(catcher.Seen().first().Title, QStringLiteral("Glyphix!"));
    QCOMPARE(catcher.Seen().first().ButtonCount, 1);
    QCOMPARE(shapeWhileOpen, Qt::ArrowCursor);
    // The guard's destructor took the wait pointer off at the end of the block, leaving no
    // override behind.
    QVERIFY(!QApplication::overrideCursor());
}

void QtPlatformTest::ComboConnectionEndsWithTheAdapter() {
    // The combo outlives its adapter, as it may while a window is taken down.
    struct ProbedCombo : QComboBox {
        using QObject::isSignalConnected;
    } combo;
    // isSignalConnected is protected in QObject, which is why the combo is a small subclass that
    // makes it public for this signal.
    const QMetaMethod activated = QMetaMethod::fromSignal(&QComboBox::activated);
    int clicks = 0;
    {
        QtComboList list(combo);
        list.OnClick([&] { ++clicks; });
        list.AddItem("Leet");
        // Emitted by hand in place of a user's pick, since QComboBox raises activated only for
        // user input.
        emit combo.activated(0);
        QCOMPARE(clicks, 1);
        QVERIFY(combo.isSignalConnected(activated));
    }
    // The connection must go with the adapter. Otherwise the next emit would run a handler
    // belonging to a destroyed object.
    QVERIFY(!combo.isSignalConnected(activated));
    emit combo.activated(0);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(QtPlatformTest)
#include "qt_platform_test.moc"
