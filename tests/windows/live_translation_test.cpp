// Translate as you type, driven as a user drives it: the Edit menu's check item, typing, the
// key list and the Encode and Decode buttons.
#include "windows/live_translation.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "core/key_catalogue.h"
#include "window_test_support.h"
#include "windows/long_lines.h"
#include "windows/qt_platform.h"
#include "windows/text_box.h"

namespace {

QAction* TranslateAsYouType(const frmTranslate& window) {
    return window.findChild<QAction*>(QStringLiteral("mnuEdit_TranslateAsYouType"));
}

QString Status(const frmTranslate& window) {
    return window.findChild<QLabel*>(QStringLiteral("lblLiveStatus"))->text();
}

std::string StoredSetting() {
    QtSettingsStore store;
    return store.ReadSetting(glyphix::kSettingsApplication, glyphix::kSettingsSection,
                             frmTranslate::kTranslateAsYouTypeSetting);
}

// Leet and a key that turns every a into b, Leet remembered.
bool WriteTwoKeys(const ProgramDirectory& dir) {
    SetLastKeySetting(QStringLiteral("Leet"));
    return dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()) &&
           dir.WriteCompiledKey("AB.dek", "AB", "1", {{U"a", U"b"}});
}

}  // namespace

class LiveTranslationTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    void init() { ClearProgramSettings(); }
    void cleanup() { QVERIFY2(!QApplication::overrideCursor(), "the wait pointer was shown"); }

    void OffUntilTurnedOnAndTypingChangesNothing() {
        ProgramDirectory dir;
        QVERIFY(WriteTwoKeys(dir));
        MainWindow main(dir);
        QVERIFY(main.Ok);
        QAction* item = TranslateAsYouType(*main.Window);
        QVERIFY(item && item->isCheckable() && !item->isChecked());
        QVERIFY(!main.Window->statusBar()->isVisible());
        main.Type(QStringLiteral("elite"));
        QTest::qWait(20);
        QCOMPARE(main.Result->toPlainText(), QString());
        QCOMPARE(StoredSetting(), std::string());
    }

    void TheResultFollowsTypingKeyAndDirection() {
        ProgramDirectory dir;
        QVERIFY(WriteTwoKeys(dir));
        MainWindow main(dir);
        QVERIFY(main.Ok);
        TranslateAsYouType(*main.Window)->trigger();
        QVERIFY(main.Window->statusBar()->isVisible());
        QCOMPARE(StoredSetting(), std::string("1"));

        main.Type(QStringLiteral("elite tea"));
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t 73a"));
        QCOMPARE(Status(*main.Window), QStringLiteral("Encoding as you type"));
        QTest::keyClick(main.Source, Qt::Key_Backspace);
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t 73"));
        // Changes at the front and in the middle of the phrase, and a line break.
        main.Source->moveCursor(QTextCursor::Start);
        QTest::keyClicks(main.Source, QStringLiteral("e"));
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("3l33t 73"));
        QTest::keyClick(main.Source, Qt::Key_Delete);
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t 73"));
        QTest::keyClick(main.Source, Qt::Key_Return);
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("3\nli73 73"));
        main.Source->setPlainText(QStringLiteral("elite te"));
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t 73"));

        // Another key from the list.
        main.Pick(QStringLiteral("AB v1"));
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("elite te"));

        // Decode, clicked once, sets the direction that typing follows from then on.
        main.Pick(QStringLiteral("Leet"));
        main.Source->setPlainText(QStringLiteral("l33t"));
        main.Source->moveCursor(QTextCursor::End);
        QTest::mouseClick(main.DecodeButton, Qt::LeftButton);
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("elite"));
        main.Type(QStringLiteral(" 73a"));
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("elite tea"));
        QCOMPARE(Status(*main.Window), QStringLiteral("Decoding as you type"));

        // An empty phrase empties the result, and no message box asks for text.
        const MessageBoxCatcher catcher;
        main.Source->clear();
        QTRY_COMPARE(main.Result->toPlainText(), QString());
        QTest::qWait(20);
        QVERIFY(catcher.Seen().isEmpty());
    }

    void WithoutAKeyTheStatusLineSaysWhatIsMissing() {
        ProgramDirectory dir;
        QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
        const MessageBoxCatcher catcher;
        MainWindow main(dir);  // nothing remembered, so no key is selected
        QVERIFY(main.Ok);
        TranslateAsYouType(*main.Window)->trigger();
        main.Type(QStringLiteral("elite"));
        QTRY_COMPARE(Status(*main.Window),
                     QStringLiteral("Select a key to see the result as you type"));
        QCOMPARE(main.Result->toPlainText(), QString());
        QVERIFY(catcher.Seen().isEmpty());
        main.Pick(QStringLiteral("Leet"));
        QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("l33t"));
    }

    void ALongPhraseIsTranslatedInTheBackground() {
        ProgramDirectory dir;
        QVERIFY(WriteTwoKeys(dir));
        MainWindow main(dir);
        QVERIFY(main.Ok);
        TranslateAsYouType(*main.Window)->trigger();
        auto* live = main.Window->findChild<LiveTranslation*>();
        QVERIFY(live);
        // 1 MB of text in lines, then keystrokes at its end: each returns before any translation of
        // the whole has ended, and the result ends up that of the last text.
        const QString line = QStringLiteral("elite tea\n").repeated(qsizetype{100} * 1024);
        main.Source->setPlainText(line);
        main.Source->moveCursor(QTextCursor::End);
        main.Type(QStringLiteral("elite"));
        const QString expected =
            QStringLiteral("l33t 73a\n").repeated(qsizetype{100} * 1024) + QStringLiteral("l33t");
        QTRY_COMPARE_WITH_TIMEOUT(main.Result->toPlainText(), expected, 20000);
        QVERIFY(live->BackgroundTranslations() > 0);
        QVERIFY(!live->IsTranslatingInBackground());
    }

    // The result box holds a long line in chunks; changes at its front, in its middle and at its
    // end, over chunk breaks too, leave it reading as the translation.
    void ALongResultLineFollowsEditsAtItsChunks() {
        ProgramDirectory dir;
        QVERIFY(WriteTwoKeys(dir));
        MainWindow main(dir);
        QVERIFY(main.Ok);
        SetLineChunking(*main.Source->document(), LineChunking{6});
        SetLineChunking(*main.Result->document(), LineChunking{6});
        TranslateAsYouType(*main.Window)->trigger();
        const QString words = QStringLiteral("elite tea ").repeated(20);
        const QString coded = QStringLiteral("l33t 73a ").repeated(20);
        ReplaceAllText(*main.Source, words);
        QTRY_COMPARE(TextBoxText(*main.Result), coded);
        QVERIFY(main.Result->document()->blockCount() > 10);
        main.Source->moveCursor(QTextCursor::End);
        main.Type(QStringLiteral("e"));
        QTRY_COMPARE(TextBoxText(*main.Result), coded + "3");
        // "tea elite" across a break of the source: the space between them taken out.
        QTextCursor cursor = main.Source->textCursor();
        cursor.setPosition(100);
        QCOMPARE(cursor.positionInBlock(), 0);
        main.Source->setTextCursor(cursor);
        QTest::keyClick(main.Source, Qt::Key_Backspace);
        const QString joined = coded.left(89) + coded.mid(90) + "3";
        QTRY_COMPARE(TextBoxText(*main.Result), joined);
        main.Source->moveCursor(QTextCursor::Start);
        main.Type(QStringLiteral("tee "));
        QTRY_COMPARE(TextBoxText(*main.Result), "733 " + joined);
    }

    // A line without spaces is split between characters in both boxes, where positions in the
    // box and in the text differ: a change in the middle still lands where it belongs.
    void ALongLineWithoutSpacesFollowsEditsAtItsSplits() {
        ProgramDirectory dir;
        QVERIFY(WriteTwoKeys(dir));
        MainWindow main(dir);
        QVERIFY(main.Ok);
        SetLineChunking(*main.Source->document(), LineChunking{6});
        SetLineChunking(*main.Result->document(), LineChunking{6});
        TranslateAsYouType(*main.Window)->trigger();
        ReplaceAllText(*main.Source, QStringLiteral("tee").repeated(40));
        QTRY_COMPARE(TextBoxText(*main.Result), QStringLiteral("733").repeated(40));
        QVERIFY(main.Result->document()->blockCount() > 10);
        main.Source->moveCursor(QTextCursor::End);
        main.Type(QStringLiteral("e"));
        QTRY_COMPARE(TextBoxText(*main.Result), QStringLiteral("733").repeated(40) + "3");
        QTextCursor cursor(main.Source->document());
        cursor.setPosition(DocumentPosition(*main.Source->document(), 60));
        main.Source->setTextCursor(cursor);
        QTest::keyClick(main.Source, Qt::Key_Backspace);
        QCOMPARE(TextBoxText(*main.Source), QStringLiteral("tee").repeated(19) + "te" +
                                                QStringLiteral("tee").repeated(20) + "e");
        QTRY_COMPARE(TextBoxText(*main.Result), QStringLiteral("733").repeated(19) + "73" +
                                                    QStringLiteral("733").repeated(20) + "3");
    }

    void TheSettingIsKeptForTheNextStart() {
        ProgramDirectory dir;
        QVERIFY(WriteTwoKeys(dir));
        {
            MainWindow main(dir);
            QVERIFY(main.Ok);
            TranslateAsYouType(*main.Window)->trigger();
        }
        {
            MainWindow main(dir);
            QVERIFY(main.Ok);
            QVERIFY(TranslateAsYouType(*main.Window)->isChecked());
            QVERIFY(main.Window->statusBar()->isVisible());
            main.Type(QStringLiteral("tea"));
            QTRY_COMPARE(main.Result->toPlainText(), QStringLiteral("73a"));
            TranslateAsYouType(*main.Window)->trigger();
        }
        QCOMPARE(StoredSetting(), std::string("0"));
        MainWindow main(dir);
        QVERIFY(!TranslateAsYouType(*main.Window)->isChecked());
    }
};

QTEST_MAIN(LiveTranslationTest)
#include "live_translation_test.moc"
