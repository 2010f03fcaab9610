// The settings file the start procedure chooses, and what it takes over from the file of earlier
// versions.

#include "windows/program_settings.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "window_test_support.h"
#include "windows/qt_platform.h"
#include "windows/text_convert.h"

namespace {

// QSettings reads the part before the slash as the group, so this is LastKey in the [Settings]
// section, the entry the store reaches with "Settings" and "LastKey".
const QString kLastKey = QStringLiteral("Settings/LastKey");

// The QSettings object is a temporary, and its destructor writes the file at the end of the
// statement. Missing folders above the file are created as well.
void WriteLastKey(const QString& file, const QString& keyName) {
    QSettings(file, QSettings::IniFormat).setValue(kLastKey, keyName);
}

// A missing file or entry gives an invalid QVariant, which toString turns into an empty string, so
// a comparison with a key name fails cleanly.
QVariant LastKeyIn(const QString& file) {
    return QSettings(file, QSettings::IniFormat).value(kLastKey);
}

}  // namespace

class ProgramSettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, since ChooseProgramSettings changes the settings file for the whole
    // process and the file it chose lies in a folder that is deleted with the test.
    void cleanup() { UseTemporarySettings(); }

    void FormerLastKeyIsTakenOnceWhenTheFileHasNone();
    void TheLayoutChoosesTheFileAndTheStoreUsesIt_data();
    void TheLayoutChoosesTheFileAndTheStoreUsesIt();
    void ALinkPlantedByAnotherUserIsNeverWrittenThrough();
};

// Calls the takeover in four states: no former file, a former value only, a value in both files,
// and a file with other settings only.
void ProgramSettingsTest::FormerLastKeyIsTakenOnceWhenTheFileHasNone() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("glyphix/glyphix.conf"));
    const QString former = dir.filePath(QStringLiteral("Glyphix!/Glyphix!.conf"));

    // No former file: nothing is written.
    AdoptFormerLastKey(file, former);
    // Even an empty file would be wrong here, as the call had nothing to take over.
    QVERIFY(!QFile::exists(file));

    WriteLastKey(former, QStringLiteral("Caf\u00e9 Key"));
    // Taken right after the former file is written, to compare byte for byte at the end. The
    // lambda closes the file before the takeover reads it.
    const QByteArray formerBytes = [&] {
        QFile in(former);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    AdoptFormerLastKey(file, former);
    QCOMPARE(LastKeyIn(file).toString(), QStringLiteral("Caf\u00e9 Key"));

    // From now on the file's own value holds, and the former file stays as it was.
    WriteLastKey(file, QStringLiteral("Leet"));
    AdoptFormerLastKey(file, former);
    // A second takeover that copied again would bring back the former name over the user's newer
    // choice.
    QCOMPARE(LastKeyIn(file).toString(), QStringLiteral("Leet"));
    QFile in(former);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), formerBytes);

    // A file that holds other settings but no LastKey still takes the former one.
    const QString other = dir.filePath(QStringLiteral("other.conf"));
    // The decision hangs on the LastKey entry and not on whether the file exists, so this file
    // holds a different entry in the same group.
    QSettings(other, QSettings::IniFormat).setValue(QStringLiteral("Settings/Else"), 1);
    AdoptFormerLastKey(other, former);
    QCOMPARE(LastKeyIn(other).toString(), QStringLiteral("Caf\u00e9 Key"));
}

void ProgramSettingsTest::TheLayoutChoosesTheFileAndTheStoreUsesIt_data() {
    QTest::addColumn<bool>("portable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<QString>("expected");  // relative to the test's folder
    QTest::addColumn<QString>("state");

    QTest::newRow("system") << false << true << "config/glyphix/glyphix.conf"
                            << "home/.local/state/glyphix/state.conf";
    QTest::newRow("portable") << true << true << "program/glyphix.conf"
                              << "program/glyphix.conf";
    QTest::newRow("portable, folder not writable") << true << false << "config/glyphix/glyphix.conf"
                                                   << "home/.local/state/glyphix/state.conf";
}

void ProgramSettingsTest::TheLayoutChoosesTheFileAndTheStoreUsesIt() {
    QFETCH(bool, portable);
    QFETCH(bool, folderWritable);
    QFETCH(QString, expected);
    QFETCH(QString, state);

    QTemporaryDir dir;
    glyphix::SettingsEnvironment environment;
    environment.XdgConfigHome = PathFromQString(dir.filePath(QStringLiteral("config"))).string();
    environment.Home = PathFromQString(dir.filePath(QStringLiteral("home"))).string();
    environment.ExecutableDirectory = PathFromQString(dir.filePath(QStringLiteral("program")));
    environment.ExecutableDirectoryIsOurs = folderWritable;
    WriteLastKey(dir.filePath(QStringLiteral("config/Glyphix!/Glyphix!.conf")),
                 QStringLiteral("Leet"));

    ChooseProgramSettings(
        portable ? glyphix::KeyFolderLayout::Portable : glyphix::KeyFolderLayout::System,
        environment);
    const QString file = dir.filePath(expected);
    QCOMPARE(SettingsFileInUse(), file);
    QCOMPARE(LastKeyIn(file).toString(), QStringLiteral("Leet"));
    // The key used last is state: the former value, taken over through the settings file.
    const QString stateFile = dir.filePath(state);
    QCOMPARE(StateFileInUse(), stateFile);
    QCOMPARE(LastKeyIn(stateFile).toString(), QStringLiteral("Leet"));

    QtSettingsStore store;
    store.WriteSetting("Glyphix!", "Settings", "LastKey", "Caesar Shift");
    QCOMPARE(LastKeyIn(file).toString(), QStringLiteral("Caesar Shift"));
    QCOMPARE(store.ReadSetting("Glyphix!", "Settings", "LastKey"), std::string("Caesar Shift"));

    // Taken over once: from now on the state file's own value holds.
    QtSettingsStore(stateFile).WriteSetting("Glyphix!", "Settings", "LastKey", "Morse");
    WriteLastKey(file, QStringLiteral("Elder Futhark"));
    ChooseProgramSettings(
        portable ? glyphix::KeyFolderLayout::Portable : glyphix::KeyFolderLayout::System,
        environment);
    QCOMPARE(LastKeyIn(stateFile).toString(),
             file == stateFile ? QStringLiteral("Elder Futhark") : QStringLiteral("Morse"));
}

// A portable copy in a folder that another user owns and anyone may write (a 1777 folder):
// that user plants glyphix.conf there as a link to one of ours. Choosing a key must not write
// through it, there or in the user's own config folder.
void ProgramSettingsTest::ALinkPlantedByAnotherUserIsNeverWrittenThrough() {
#if defined(_WIN32)
    QSKIP("folders and links of another user, and the sticky bit, are POSIX's");
#else
    if (::geteuid() != 0) QSKIP("only root can make a folder and a link of another user");
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("program"));
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    const QString config = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(config + QStringLiteral("/glyphix")));
    QVERIFY(::chmod(program.toLocal8Bit().constData(), 01777) == 0);
    QVERIFY(::chown(program.toLocal8Bit().constData(), 65534, 65534) == 0);
    const QByteArray mine("my notes\n");
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(mine) == mine.size());
    }
    const auto plant = [&](const QString& link) {
        return QFile::link(notes, link) &&
               ::lchown(link.toLocal8Bit().constData(), 65534, 65534) == 0;
    };
    QVERIFY(plant(program + QStringLiteral("/glyphix.conf")));

    glyphix::SettingsEnvironment environment =
        glyphix::ReadSettingsEnvironment(PathFromQString(program));
    environment.XdgConfigHome = PathFromQString(config).string();
    ChooseProgramSettings(glyphix::KeyFolderLayout::Portable, environment);
    const QString userFile = config + QStringLiteral("/glyphix/glyphix.conf");
    QCOMPARE(SettingsFileInUse(), userFile);
    QtSettingsStore().WriteSetting("Glyphix!", "Settings", "LastKey", "Leet");
    QCOMPARE(LastKeyIn(userFile).toString(), QStringLiteral("Leet"));

    // The same link in the user's own folder is left alone: the setting is not kept.
    QVERIFY(QFile::remove(userFile));
    QVERIFY(plant(userFile));
    QtSettingsStore().WriteSetting("Glyphix!", "Settings", "LastKey", "Caesar Shift");
    QCOMPARE(QtSettingsStore().ReadSetting("Glyphix!", "Settings", "LastKey"), std::string());

    QFile file(notes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), mine);
#endif
}

QTEST_MAIN(ProgramSettingsTest)
#include "program_settings_test.moc"
