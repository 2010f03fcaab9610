// One program in a user's session: a later start hands its file to the running one and ends.

#include "windows/single_instance.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "window_test_support.h"
#include "windows/frm_key_editor.h"
#include "windows/key_editors.h"
#include "windows/start.h"

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { ClearProgramSettings(); }

    void ALaterStartHandsItsFileToTheRunningProgram();
    void TheSocketIsOnlyInARuntimeFolderOfTheUsersOwn();

private:
    QTemporaryDir runtime_;
};

void SingleInstanceTest::initTestCase() {
    UseTemporarySettings();
    // A runtime folder of this test's own, so that no other program of the session answers. On
    // Windows the pipe is the session's; a Wine prefix of the test run's own keeps it apart.
    QVERIFY(runtime_.isValid());
#if !defined(_WIN32)
    QVERIFY(::chmod(runtime_.path().toLocal8Bit().constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
#endif
}

void SingleInstanceTest::ALaterStartHandsItsFileToTheRunningProgram() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText(QStringLiteral("Mine.eky"), "[keyname=Mine]\r\n[version=1]\r\na,b\r\n"));
    auto catcher = std::make_unique<MessageBoxCatcher>();
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher->Forget();  // no compiled keys yet
    InstanceServer server(InstanceSocketPath());
    QVERIFY(server.Listen());
    AcceptHandedFiles(server, *main.Window);

    // glyphix FILE, as a file manager's Open runs it, from another folder; the status it ends
    // with.
    const auto startLater = [&dir](const QString& file) {
        QProcess later;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("GLYPHIX_KEY_DIR"), dir.Path());
        later.setProcessEnvironment(environment);
        later.setWorkingDirectory(dir.Path());
        later.start(QStringLiteral(GLYPHIX_PROGRAM), {file});
        if (!later.waitForStarted()) return -1;
        // The running program answers from this event loop.
        if (!QTest::qWaitFor([&later] { return later.state() == QProcess::NotRunning; }, 20000))
            return -2;
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -3;
    };
    QCOMPARE(startLater(QStringLiteral("Mine.eky")), 0);
    const QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.front()->FilePath(), dir.FilePath(QStringLiteral("Mine.eky")));

    // Handed again, the file comes forward in the editor that has it.
    QVERIFY(ShowActive(*main.Window));
    QCOMPARE(startLater(QStringLiteral("Mine.eky")), 0);
    QTRY_COMPARE(QApplication::activeWindow(), editors.front());
    QCOMPARE(main.Window->Editors().Editors().size(), 1);

    // A file the editor refuses is told in a message box, which shows after the later start has
    // gone (its connection closing under the box's event loop once ended the program).
    QVERIFY(dir.WriteCompiledKey("copy.dek", "Mine", "1", {{U"a", U"b"}, {U"c", U"d"}}));
    catcher.reset();
    QString told;
    WhenModalOpens<QMessageBox>([&told](QMessageBox* box) {
        // Open while the later start ends and its connection closes.
        QTest::qWait(500);
        told = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QCOMPARE(startLater(QStringLiteral("copy.dek")), 0);
    QTRY_VERIFY(!told.isEmpty());
    QVERIFY2(told.endsWith(QStringLiteral("is a compiled key, which can't be edited. Open the "
                                          "source key (.eky) it was compiled from instead.")),
             qPrintable(told));
    catcher = std::make_unique<MessageBoxCatcher>();
    QCOMPARE(catcher->Texts(), QStringList{});

    // The desktop entry's New Key action, while the program runs: a new key in an editor of its
    // own.
    QCOMPARE(startLater(QStringLiteral("--new-key")), 0);
    QCOMPARE(main.Window->Editors().Editors().size(), 2);
    QCOMPARE(main.Window->Editors().Editors().back()->FilePath(), QString());
    QCOMPARE(catcher->Texts(), QStringList{});
    for (frmKeyEditor* editor : main.Window->Editors().Editors())
        editor->close();
}

void SingleInstanceTest::TheSocketIsOnlyInARuntimeFolderOfTheUsersOwn() {
#if defined(_WIN32)
    QSKIP("Windows has no runtime folder: the pipe admits only its user");
#else
    QCOMPARE(InstanceSocketPath(),
             runtime_.filePath(QStringLiteral("glyphix-%1").arg(::geteuid())));
    // One that others may enter could hold a socket of theirs under the program's name.
    QVERIFY(::chmod(runtime_.path().toLocal8Bit().constData(), 0755) == 0);
    QCOMPARE(InstanceSocketPath(), QString());
    QVERIFY(::chmod(runtime_.path().toLocal8Bit().constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", "");
    QCOMPARE(InstanceSocketPath(), QString());
    QVERIFY(!HandToRunningProgram(QString(), QString()));
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
#endif
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
