// One program in a user's session: a later start hands its file to the running one and ends.

#include "windows/single_instance.h"

#include <sys/stat.h>

#include <QProcess>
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
    // A runtime folder of this test's own, so that no other program of the session answers.
    QVERIFY(runtime_.isValid());
    QVERIFY(::chmod(runtime_.path().toLocal8Bit().constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
}

void SingleInstanceTest::ALaterStartHandsItsFileToTheRunningProgram() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteText(QStringLiteral("Mine.eky"), "[keyname=Mine]\r\n[version=1]\r\na,b\r\n"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher.Forget();  // no compiled keys yet
    InstanceServer server(InstanceSocketPath());
    QVERIFY(server.Listen());
    AcceptHandedFiles(server, *main.Window);

    // glyphix FILE, as a file manager's Open runs it, from another folder; the status it ends
    // with.
    const auto startLater = [&dir] {
        QProcess later;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("GLYPHIX_KEY_DIR"), dir.Path());
        later.setProcessEnvironment(environment);
        later.setWorkingDirectory(dir.Path());
        later.start(QStringLiteral(GLYPHIX_PROGRAM), {QStringLiteral("Mine.eky")});
        if (!later.waitForStarted()) return -1;
        // The running program answers from this event loop.
        if (!QTest::qWaitFor([&later] { return later.state() == QProcess::NotRunning; }, 20000))
            return -2;
        return later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -3;
    };
    QCOMPARE(startLater(), 0);
    const QList<frmKeyEditor*> editors = main.Window->Editors().Editors();
    QCOMPARE(editors.size(), 1);
    QCOMPARE(editors.front()->FilePath(), dir.FilePath(QStringLiteral("Mine.eky")));

    // Handed again, the file comes forward in the editor that has it.
    QVERIFY(ShowActive(*main.Window));
    QCOMPARE(startLater(), 0);
    QTRY_COMPARE(QApplication::activeWindow(), editors.front());
    QCOMPARE(main.Window->Editors().Editors().size(), 1);
    QCOMPARE(catcher.Texts(), QStringList{});
    editors.front()->close();
}

void SingleInstanceTest::TheSocketIsOnlyInARuntimeFolderOfTheUsersOwn() {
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
}

QTEST_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
