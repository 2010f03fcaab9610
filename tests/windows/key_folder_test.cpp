// The windows over the key folder the start procedure chooses: a folder that can't be used, the
// user's folder seeded on first use, Key > Open Key Folder, and the help naming the folder.

#include "core/key_folder.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "keys/compiled_key.h"
#include "window_test_support.h"
#include "windows/frm_instructions.h"
#include "windows/qt_platform.h"
#include "windows/start.h"
#include "windows/text_convert.h"

namespace {

// Runs the choice of key folder through the real windows and compares every message box text that
// results. The first two tests build a temporary tree, pass its paths in a KeyFolderEnvironment
// instead of the process's variables, call StartKeyFolder and hand the KeyFolder it returns to
// MainWindow. The last two open the window straight over a ProgramDirectory and trigger menu
// actions. A MessageBoxCatcher has to exist before the code that may show a box, since its texts
// are compared in the order they came.
QString NoKeysMessage(const QString& folder) {
    return QStringLiteral("Unable to find any encryption key files in ") + folder +
           QStringLiteral(".\r\n\r\nYou will not be able to do much until you get some keys.");
}

// What the start procedure reads from the process, given: the user's data folder is
// XDG_DATA_HOME, or on Windows APPDATA.
glyphix::KeyFolderEnvironment Environment(const QString& keyDir, const QString& dataHome,
                                          const QString& home, const QString& executableDirectory) {
    glyphix::KeyFolderEnvironment environment;
    environment.KeyDir = keyDir.toStdString();
    environment.XdgDataHome = dataHome.toStdString();
    environment.Home = home.toStdString();
    environment.ExecutableDirectory = PathFromQString(executableDirectory);
#if defined(_WIN32)
    // On Windows the one dataHome argument fills both variables, so a test needs no platform
    // branch to set the data folder.
    environment.AppData = dataHome.toStdString();
#endif
    return environment;
}

// The user's key folder under the data folder, and where an installed tree keeps the samples
// that seed it, from the folder of the programs.
#if defined(_WIN32)
constexpr char kUserKeys[] = "Glyphix/keys";
constexpr char kSamplesFromPrograms[] = "samples";
#else
constexpr char kUserKeys[] = "glyphix/keys";
// Relative to the folder of the programs: from usr/bin it leads to usr/share/glyphix.
constexpr char kSamplesFromPrograms[] = "../share/glyphix";
#endif

// Makes the missing parent folders first. The result of mkpath isn't looked at, because open fails
// in its turn when the parent is missing. A short write gives false too.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Stands in for the desktop's file manager: records the URLs it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Opened;

public slots:
    // Has to be a slot: QDesktopServices finds it by the name "Open" and passes it the URL.
    void Open(const QUrl& url) { Opened << url; }
};

// Puts an xdg-mime first on PATH for as long as it lives, which answers every query with
// answer.
class FakeXdgMime {
public:
    // The old PATH is kept in path_ before the body changes the variable. The answer stands
    // between single quotes in the shell script, so it must hold no single quote itself. An empty
    // answer makes the script print an empty line.
    explicit FakeXdgMime(const QString& answer) : path_(qgetenv("PATH")) {
        QFile script(folder_.filePath(QStringLiteral("xdg-mime")));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\necho '" + answer.toUtf8() + "'\n");
            script.close();
            // A newly written file isn't executable, and without the execute right the PATH search
            // would pass over it.
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Put in front, not in place of the old PATH: this xdg-mime is found first, and other
        // programs are still found.
        qputenv("PATH", folder_.path().toUtf8() + ':' + path_);
    }
    // Two of these may overlap if they end in reverse order, as locals do: the later one puts back
    // the PATH with the earlier one's folder, then the earlier one puts back the original. The
    // folder is deleted after this body, when PATH no longer names it.
    ~FakeXdgMime() { qputenv("PATH", path_); }
    FakeXdgMime(const FakeXdgMime&) = delete;
    FakeXdgMime& operator=(const FakeXdgMime&) = delete;

private:
    QTemporaryDir folder_;
    QByteArray path_;
};

class KeyFolderWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }

    void AFolderThatCantBeUsedIsReportedAndTheWindowStartsWithoutKeys_data();
    void AFolderThatCantBeUsedIsReportedAndTheWindowStartsWithoutKeys();
    void TheUsersFolderIsSeededOnFirstStart();
    void OpenKeyFolderStandsBelowCompileAndOpensTheFolder();
    void InstructionsNameTheKeyFolderUnlessItIsTheProgramDirectory_data();
    void InstructionsNameTheKeyFolderUnlessItIsTheProgramDirectory();
};

void KeyFolderWindowsTest::AFolderThatCantBeUsedIsReportedAndTheWindowStartsWithoutKeys_data() {
    QTest::addColumn<bool>("named");
    // The message keeps %1 for the temporary root, which exists only once the test body runs. In
    // the first row the three-argument arg replaces all places in one pass, so the "%1" it puts in
    // stays. Outside Windows, %2 becomes glyphix/keys and %3 becomes glyphix.
    QTest::addColumn<QString>("message");
    // A file where a folder above the user's key folder should be: root meets it too.
    QTest::newRow("user's folder") << false
                                   << QStringLiteral(
                                          "Can't create the key folder %1/data/%2: "
                                          "%1/data/%3 is not a folder.")
                                          .arg(QStringLiteral("%1"), QLatin1String(kUserKeys),
                                               QFileInfo(QLatin1String(kUserKeys)).path());
    QTest::newRow("GLYPHIX_KEY_DIR") << true
                                     << "The key folder %1/gone named by GLYPHIX_KEY_DIR could "
                                        "not be found.";
}

void KeyFolderWindowsTest::AFolderThatCantBeUsedIsReportedAndTheWindowStartsWithoutKeys() {
    QFETCH(bool, named);
    QFETCH(QString, message);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString userKeys = QStringLiteral("data/") + QLatin1String(kUserKeys);
    // Outside Windows userKeys is data/glyphix/keys, so this writes a plain file at data/glyphix
    // and the keys folder can't be made below it.
    QVERIFY(WriteFile(root.filePath(QFileInfo(userKeys).path()), "in the way"));
    // The blocking file is there in both rows. In the named row the message must still be about
    // gone, which shows that a named folder is taken before the user's folder is tried.
    const glyphix::KeyFolderEnvironment environment =
        Environment(named ? root.filePath(QStringLiteral("gone")) : QString(),
                    root.filePath(QStringLiteral("data")), root.filePath(QStringLiteral("home")),
                    root.filePath(QStringLiteral("usr/bin")));

    MessageBoxCatcher catcher;
    QtMessageBox messages(nullptr);
    const glyphix::KeyFolder folder =
        StartKeyFolder(glyphix::KeyFolderLayout::System, environment, messages);
    MainWindow main(folder);
    QVERIFY(main.Ok);

    const QString folderText =
        named ? root.filePath(QStringLiteral("gone")) : root.filePath(userKeys);
    // Two boxes in this order: StartKeyFolder reports the folder, then the window finds no keys in
    // that same folder. The failed folder is therefore still the one handed on.
    QCOMPARE(catcher.Texts(), (QStringList{message.arg(root.path()), NoKeysMessage(folderText)}));
    QCOMPARE(main.Keys->count(), 0);
    // A missing folder named by the user is reported, not created.
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("gone"))));
}

void KeyFolderWindowsTest::TheUsersFolderIsSeededOnFirstStart() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const std::filesystem::path tree = PathFromQString(root.path());
    const std::filesystem::path samples = tree / "usr/bin" / kSamplesFromPrograms;
    // The programs' folder has to exist before a samples path that leaves it through ".." can be
    // followed.
    std::filesystem::create_directories(tree / "usr/bin");
    std::filesystem::create_directories(samples);
    const glyphix::Result<glyphix::CompiledKey> key =
        glyphix::BuildCompiledKey("Leet", "", LeetPairs());
    // Checked before the next line dereferences key.
    QVERIFY(key.has_value());
    QVERIFY(glyphix::WriteCompiledKey(samples / "Leet.dek", *key).has_value());

    MessageBoxCatcher catcher;
    QtMessageBox messages(nullptr);
    // No XDG_DATA_HOME: the home folder's own; Windows has none of that but APPDATA.
#if defined(_WIN32)
    const QString dataHome = root.filePath(QStringLiteral("home/AppData/Roaming"));
    const std::filesystem::path expected = tree / "home/AppData/Roaming" / kUserKeys;
#else
    // Left null, so XdgDataHome is an empty string and the folder must come from Home, under
    // .local/share.
    const QString dataHome;
    const std::filesystem::path expected = tree / "home/.local/share" / kUserKeys;
#endif
    const glyphix::KeyFolder folder =
        StartKeyFolder(glyphix::KeyFolderLayout::System,
                       Environment({}, dataHome, root.filePath(QStringLiteral("home")),
                                   root.filePath(QStringLiteral("usr/bin"))),
                       messages);
    // Both sides are cleaned, so that a different spelling of the same path, such as a doubled
    // separator, doesn't fail the comparison.
    QCOMPARE(QDir::cleanPath(QStringFromPath(folder.Path)),
             QDir::cleanPath(QStringFromPath(expected)));
    MainWindow main(folder);
    QVERIFY(main.Ok);
    // Seeding is silent, and the window's message about missing keys must not come either, so the
    // sample has to be in place before MainWindow looks.
    QCOMPARE(catcher.Texts(), QStringList{});
    QCOMPARE(main.Entries(), QStringList{"Leet"});
}

void KeyFolderWindowsTest::OpenKeyFolderStandsBelowCompileAndOpensTheFolder() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Drops any box shown while the window started, so that the comparisons below see only what
    // opening the folder reports.
    catcher.Forget();

    auto* keyMenu = main.Window->findChild<QMenu*>(QStringLiteral("mnuKey"));
    QVERIFY(keyMenu);
    QStringList entries;
    for (QAction* action : keyMenu->actions())
        entries << action->text() + QStringLiteral("|") + action->objectName();
    // The Key Editor's entries follow, below a line.
    QCOMPARE(entries, (QStringList{"&Compile|mnuKey_Compile", "Open Key &Folder|mnuKey_OpenFolder",
                                   "|mnuKey_Line1", "&New Key\u2026|mnuKey_NewKey",
                                   "&Edit Key\u2026|mnuKey_EditKey",
                                   "&Open Key File\u2026|mnuKey_OpenKeyFile",
                                   "Add Key from &Gallery\u2026|mnuKey_Gallery",
                                   "&Restore Sample Keys|mnuKey_RestoreSamples"}));

    UrlRecorder fileManager;
    // The handler holds for the whole process and for every file URL, until it is unset below.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &fileManager, "Open");
    auto* openFolder = main.Window->findChild<QAction*>(QStringLiteral("mnuKey_OpenFolder"));
    // The desktop's default program for folders, as xdg-mime tells it: none, then one.
    const FakeXdgMime noFileManager("");
    openFolder->trigger();
    QCOMPARE(fileManager.Opened, QList<QUrl>{});
    QCOMPARE(catcher.Texts(),
             QStringList{QStringLiteral("No file manager could open the key folder ") + dir.Path() +
                         QStringLiteral(".")});
    catcher.Forget();
    const FakeXdgMime files("files.desktop");
    openFolder->trigger();
    // Exactly one URL: the first trigger, without a default program, must not have asked for the
    // folder at all.
    QCOMPARE(fileManager.Opened, QList<QUrl>{QUrl::fromLocalFile(dir.Path())});
    QCOMPARE(catcher.Texts(), QStringList{});

    // A folder removed while the program runs is reported instead.
    const QString path = dir.Path();
    QVERIFY(QDir(path).removeRecursively());
    // The fake xdg-mime still answers files.desktop here, so only the missing folder can be the
    // cause of the report.
    openFolder->trigger();
    // Unset ahead of the last comparisons, because a QCOMPARE that fails returns from the function
    // at once.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Still the one request from before the folder was removed.
    QCOMPARE(fileManager.Opened.size(), 1);
    QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("The key folder ") + path +
                                          QStringLiteral(" could not be found.")});
}

void KeyFolderWindowsTest::InstructionsNameTheKeyFolderUnlessItIsTheProgramDirectory_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("folderNamed");
    QTest::newRow("program directory")
        << static_cast<int>(glyphix::KeyFolderKind::ProgramDirectory) << false;
    QTest::newRow("user's folder") << static_cast<int>(glyphix::KeyFolderKind::UserData) << true;
    QTest::newRow("GLYPHIX_KEY_DIR") << static_cast<int>(glyphix::KeyFolderKind::Named) << true;
}

void KeyFolderWindowsTest::InstructionsNameTheKeyFolderUnlessItIsTheProgramDirectory() {
    QFETCH(int, kind);
    QFETCH(bool, folderNamed);
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    // Each row uses the same sort of folder and differs only in the kind, so the wording can
    // depend on nothing else.
    MainWindow main(glyphix::KeyFolder{dir.FsPath(), static_cast<glyphix::KeyFolderKind>(kind)});
    QVERIFY(main.Ok);

    QString shown;
    // Set up before the action is triggered: the window is modal, so trigger doesn't return until
    // this callback has read the text and closed it.
    WhenModalOpens<frmInstructions>([&](frmInstructions* window) {
        shown =
            window->findChild<QPlainTextEdit*>(QStringLiteral("txtInstructions"))->toPlainText();
        window->close();
    });
    main.Window->findChild<QAction*>(QStringLiteral("mnuHelp_MakingKeys"))->trigger();

    // The text box shows each CR LF as one line break.
    // The paragraph goes on about writing keys; its first sentences name the folder.
    const QString paragraph = shown.split(QStringLiteral("\n\n")).value(1);
    // If the marker is missing, indexOf gives -1 and left returns the whole paragraph, so the
    // comparison fails and shows the text that was found.
    const QString sentence = paragraph.left(paragraph.indexOf(QStringLiteral(" Any text editor")));
    if (folderNamed) {
        QCOMPARE(sentence, QStringLiteral("Source (\"uncompiled\") Encryption Key files have the "
                                          "extension eky. Save them in your key folder, ") +
                               dir.Path() +
                               QStringLiteral(", so that Glyphix! offers to compile them; Key > "
                                              "Open Key Folder opens it. Key > Compile (Ctrl+K) "
                                              "lists them, and the one you compile joins the "
                                              "Encryption Key list."));
    } else {
        QCOMPARE(sentence, QStringLiteral("Source (\"uncompiled\") Encryption Key files have the "
                                          "extension eky. Save them in the same directory as "
                                          "Glyphix! so that the program offers to compile them: "
                                          "Key > Compile (Ctrl+K) lists them, and the one you "
                                          "compile joins the Encryption Key list."));
    }
}

QTEST_MAIN(KeyFolderWindowsTest)
#include "key_folder_test.moc"
