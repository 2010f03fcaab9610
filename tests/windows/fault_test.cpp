// The windows against faults of the file system that a user can meet. Root ignores permission
// bits, so a read-only or full program directory is a mount; the test process takes a mount
// namespace of its own before Qt starts any thread, so that its mounts vanish with it.

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>

#include "keys/compiled_key.h"
#include "tests/support/fault_injection.h"
#include "window_test_support.h"
#include "windows/frm_compile.h"
#include "windows/frm_translate.h"
#include "windows/guarded_application.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for __has_feature stands in an #if of its own, because a preprocessor that doesn't know
// it can't parse the call even behind a && on the same line.
#define GLYPHIX_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef GLYPHIX_HAS_ADDRESS_SANITIZER
// With a value of 0 the name can be used in an #if expression whatever the compiler is. GCC
// reports the sanitizer through __SANITIZE_ADDRESS__, which the memory test checks beside this.
#define GLYPHIX_HAS_ADDRESS_SANITIZER 0
#endif

namespace {

namespace fs = std::filesystem;

// Why mounts can't be used in this run; empty when they can.
std::string gNoMounts = "not set up";

// Clipboard contents whose text can't be had: reading it throws, as a copy of a text too large
// for memory does.
class UnreadableText : public QMimeData {
public:
    // Plain text has to be on offer, or a text box sees nothing to paste and doesn't ask for the
    // data.
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    // QMimeData::text() gets its data through this method, so the exception comes up in the middle
    // of the box's own paste code.
    QVariant retrieveData(const QString& /*mimeType*/, QMetaType /*type*/) const override {
        throw std::bad_alloc();
    }
};

// An object whose own event handler throws what it is told to, as a handler of Qt's might.
class ThrowingObject : public QObject {
public:
    // The three kinds stand for the three messages that the application can show: out of memory,
    // an exception with a what() text, and one without.
    enum class Throws { BadAlloc, RuntimeError, Other };
    explicit ThrowingObject(Throws throws) : throws_(throws) {}
    // Counted before the throw, so an event whose handling fails is counted as well.
    int Handled = 0;

protected:
    // Other events go to QObject as usual, so that the object throws just when a test sends it a
    // User event.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        ++Handled;
        switch (throws_) {
            case Throws::BadAlloc:
                throw std::bad_alloc();
            case Throws::RuntimeError:
                throw std::runtime_error("the disk caught fire");
            case Throws::Other:
                // An int has no what() and isn't a std::exception, so just a catch-all handler can
                // stop it.
                throw 42;
        }
        return true;
    }

private:
    Throws throws_;
};

// The Compile Key window over dir, compiling the source key of row 0; the messages it showed.
QStringList CompileFirstEntry(const ProgramDirectory& dir, MessageBoxCatcher& catcher) {
    // What the catcher saw earlier is dropped, so the returned list holds the messages of this
    // window alone.
    catcher.Forget();
    CompileWindow dialog(dir);
    // QVERIFY can't be used in a function that returns a value. A failure comes back as text
    // instead, and the caller's comparison then fails and prints it.
    if (!dialog.Ok) return {QStringLiteral("the Compile Key window didn't show")};
    if (!dialog.List || !dialog.Compile || dialog.List->count() == 0) {
        return {QStringLiteral("nothing to compile")};
    }
    // The window opens with no entry selected, and Compile would then just ask for a key.
    dialog.ClickEntry(0);
    QTest::mouseClick(dialog.Compile, Qt::LeftButton);
    return catcher.Texts();
}

// Undoes a test's mount when the test ends, however it ends.
struct MountGuard {
    // The guard doesn't mount anything itself, so make it right after a mount that worked.
    // Declared after the ProgramDirectory, it is destroyed first, and the mount is gone before
    // that object's destructor runs.
    explicit MountGuard(fs::path mountPoint) : Path(std::move(mountPoint)) {}
    // MNT_DETACH takes the mount out of the tree even while a file in it is open, where a plain
    // umount would fail with EBUSY.
    ~MountGuard() { ::umount2(Path.c_str(), MNT_DETACH); }
    fs::path Path;
};

// Lets the process take only `headroom` bytes of address space beyond what it holds, for as long
// as it lives; then the limit is what it was before.
class AddressSpaceLimit {
public:
    // RLIMIT_AS bounds the whole address space, not its growth, so the present size has to be
    // known first. The first number in /proc/self/statm is that size in pages. If a step fails,
    // the limit stays as it was and IsSet() returns false.
    explicit AddressSpaceLimit(long long headroom) {
        if (::getrlimit(RLIMIT_AS, &previous_) != 0) return;
        long long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        // Without the present size the limit would be the headroom alone, which may be less than
        // the process already holds, and then even small allocations could fail.
        if (pages == 0) return;
        // Copying keeps the hard limit and lowers just the soft one, which a process may raise
        // again without privileges.
        rlimit limited = previous_;
        // For example, 50,000 pages of 4,096 bytes are 204,800,000 bytes. With a headroom of
        // 268,435,456 the limit becomes 473,235,456.
        limited.rlim_cur = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE) + headroom);
        set_ = ::setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() {
        // If getrlimit() failed, previous_ is still all zeros, and setting that would leave the
        // process no address space to grow into.
        if (set_) ::setrlimit(RLIMIT_AS, &previous_);
    }
    // The destructor of a copy would lift the limit while the first object still counts on it.
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool IsSet() const { return set_; }

private:
    rlimit previous_{};
    bool set_ = false;
};

}  // namespace

// The tests set up a fault, work the real windows as a user would, and compare the exact message.
// Then they check that what was there before still works: the old key, the old file or the old
// text. The messages are read from a MessageBoxCatcher, which has to exist before the step that
// shows them.
class FaultWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(); }
    // Several tests set the last key, which picks the key that a new main window starts with. Left
    // in place, it would change the start of the next test.
    void init() { ClearProgramSettings(); }
    // Runs after each test and each data row, failed ones too, so an error path that forgets to
    // restore the pointer shows up in whichever test took it.
    void cleanup() { QVERIFY2(!QApplication::overrideCursor(), "the wait pointer was left on"); }

    void CompileRefusedWhereTheKeyCantBeWritten_data();
    void CompileRefusedWhereTheKeyCantBeWritten();
    void ReadOnlyProgramDirectory();
    void FullProgramDirectoryKeepsTheOldKey();
    void ResultSavedToAFullDiskLeavesTheOldFile();
    void KeyFileSpoiledAfterListingKeepsTheActiveKey_data();
    void KeyFileSpoiledAfterListingKeepsTheActiveKey();
    void DamagedKeysAmongGoodOnes();
    void RunningOutOfMemoryWhileTranslatingKeepsTheProgramGoing();
    void PastingWhatDoesntFitLeavesTheBoxAsItWas();
    void AnExceptionLeavingAHandlerIsToldAndTheProgramGoesOn();
};

void FaultWindowsTest::CompileRefusedWhereTheKeyCantBeWritten_data() {
    QTest::addColumn<QString>("target");
    // An empty target stands for a directory in the place of the compiled key. The message column
    // holds just the end of the text, since the path before it is known only when the test has
    // made its directory.
    QTest::addColumn<QString>("message");
    // /dev/full fails every write with ENOSPC, as a full disk does.
    QTest::newRow("link to a full device") << "/dev/full"
                                           << ": No space left on device.";
    QTest::newRow("directory") << ""
                               << ": Is a directory.";
}

void FaultWindowsTest::CompileRefusedWhereTheKeyCantBeWritten() {
    QFETCH(QString, target);
    QFETCH(QString, message);
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    // A good key beside the bad one shows at the end that the main window lists the one and leaves
    // out the other.
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "", LeetPairs()));
    const fs::path compiled = dir.FsPath() / "Leet.dek";
    if (target.isEmpty()) {
        fs::create_directory(compiled);
    } else {
        if (!fs::exists(target.toStdString())) QSKIP("this system has no /dev/full");
        fs::create_symlink(target.toStdString(), compiled);
    }
    MessageBoxCatcher catcher;

    // A directory already fails when it is opened for writing. The link to the full device opens,
    // and the failure comes with the bytes, so the two messages begin differently.
    const QString action =
        target.isEmpty() ? QStringLiteral("Can't open ") : QStringLiteral("Can't write ");
    QCOMPARE(CompileFirstEntry(dir, catcher),
             QStringList{action + dir.FilePath("Leet.dek") + message});

    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(main.Entries(), QStringList{"Other"});
}

void FaultWindowsTest::ReadOnlyProgramDirectory() {
    if (!gNoMounts.empty()) QSKIP(gNoMounts.c_str());
    ProgramDirectory dir;
    QVERIFY(dir.WriteText("Leet.eky", "[keyname=Leet]\r\nelite,l33t\r\n"));
    QVERIFY(dir.WriteCompiledKey("Other.dek", "Other", "", LeetPairs()));
    SetLastKeySetting(QStringLiteral("Other"));
    // The keys have to be written before this line, because nothing can be added once the mount is
    // read-only.
    const std::string readOnly = glyphix::testing::MountReadOnly(dir.FsPath());
    QVERIFY2(readOnly.empty(), readOnly.c_str());
    MountGuard mounted(dir.FsPath());
    MessageBoxCatcher catcher;

    QCOMPARE(CompileFirstEntry(dir, catcher),
             QStringList{"Can't write " + dir.FilePath("Leet.dek") + ": the folder " + dir.Path() +
                         " can't be written to: Read-only file system."});
    // The refused compile leaves no empty or partial key file behind.
    QVERIFY(!dir.Exists("Leet.dek"));
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // Reading needs no write access, so the window still starts with the last key and translates
    // with it.
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Other"));
    QCOMPARE(main.Encode(QStringLiteral("elite")), QStringLiteral("l33t"));
}

void FaultWindowsTest::FullProgramDirectoryKeepsTheOldKey() {
    if (!gNoMounts.empty()) QSKIP(gNoMounts.c_str());
    ProgramDirectory dir;
    const std::string small =
        glyphix::testing::MountSmallTmpfs(dir.FsPath(), std::size_t{64} * 1024);
    QVERIFY2(small.empty(), small.c_str());
    MountGuard mounted(dir.FsPath());
    // The old key is written after the mount, since a new mount hides whatever the directory held
    // before.
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    SetLastKeySetting(QStringLiteral("Leet"));
    // A source that outgrows the page its compiled key has, on a file system with no page left.
    QByteArray grown = "[keyname=Leet]\r\n";
    // The lines take 3,080 bytes: ten of 7, ninety of 9 and two hundred of 11. It is their
    // compiled form that has to outgrow a page, so with far fewer pairs the write could succeed
    // and the test would fail.
    for (int i = 0; i < 300; ++i)
        grown += "p" + QByteArray::number(i) + ",c" + QByteArray::number(i) + "\r\n";
    QVERIFY(dir.WriteText("Leet.eky", grown));
    // Filling comes last of the preparations, for the key and its source need room of their own.
    const std::string filled = glyphix::testing::FillFileSystem(dir.FsPath());
    QVERIFY2(filled.empty(), filled.c_str());
    MessageBoxCatcher catcher;

    QCOMPARE(CompileFirstEntry(dir, catcher),
             QStringList{"Can't write " + dir.FilePath("Leet.dek") + ": No space left on device."});
    MainWindow main(dir);
    QVERIFY(main.Ok);
    QCOMPARE(main.Keys->currentText(), QStringLiteral("Leet"));
    // The grown source has no pair for "elite", so "l33t" can come just from the old compiled key.
    QCOMPARE(main.Encode(QStringLiteral("elite")), QStringLiteral("l33t"));
}

void FaultWindowsTest::ResultSavedToAFullDiskLeavesTheOldFile() {
    if (!gNoMounts.empty()) QSKIP(gNoMounts.c_str());
    ProgramDirectory dir;
    const std::string small =
        glyphix::testing::MountSmallTmpfs(dir.FsPath(), std::size_t{64} * 1024);
    QVERIFY2(small.empty(), small.c_str());
    MountGuard mounted(dir.FsPath());
    QVERIFY(dir.WriteText(QStringLiteral("result.txt"), "the result saved before"));
    const std::string filled = glyphix::testing::FillFileSystem(dir.FsPath());
    QVERIFY2(filled.empty(), filled.c_str());
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher.Forget();
    // 5,000 characters don't fit in a page of 4,096 bytes, so the space that the small old file
    // has on the disk can't hold the new result.
    main.Result->setPlainText(QString(5000, QLatin1Char('r')));

    // The dialog asks before it replaces the file, and the catcher says yes.
    WhenFileDialogOpens(dir.FilePath(QStringLiteral("result.txt")));
    // The answer to the file dialog is arranged before this call, because a modal dialog keeps
    // trigger() from returning until it is closed.
    main.Window->findChild<QAction*>(QStringLiteral("mnuFile_SaveResultAs"))->trigger();

    // The first message is the question about replacing the file, the second the failure.
    QCOMPARE(catcher.Texts().size(), 2);
    QCOMPARE(catcher.Texts().last(), "Can't write " + dir.FilePath(QStringLiteral("result.txt")) +
                                         ": No space left on device.");
    QFile old(dir.FilePath(QStringLiteral("result.txt")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the result saved before"));
    // Hidden files are listed too, so that a temporary file left by the failed save would show.
    // The filler belongs to the test's own preparation.
    QCOMPARE(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{".filler", "result.txt"}));
}

void FaultWindowsTest::KeyFileSpoiledAfterListingKeepsTheActiveKey_data() {
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("message");
    // The column holds what follows the path. A directory or a dangling link counts as a file that
    // isn't there, while an emptied file is opened and ends before its first field is complete.
    QTest::newRow("directory in its place") << "directory"
                                            << " could not be found.";
    QTest::newRow("dangling link in its place") << "dangling"
                                                << " could not be found.";
    QTest::newRow("emptied") << "emptied"
                             << " is damaged: it ends inside the key name.";
}

void FaultWindowsTest::KeyFileSpoiledAfterListingKeepsTheActiveKey() {
    QFETCH(QString, spoil);
    QFETCH(QString, message);
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Leet.dek", "Leet", "", LeetPairs()));
    QVERIFY(dir.WriteCompiledKey("Bad.dek", "Bad", "", {{U"x", U"y"}}));
    SetLastKeySetting(QStringLiteral("Leet"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);

    const fs::path bad = dir.FsPath() / "Bad.dek";
    // The file is spoiled after the window has listed it. Spoiled earlier, it might not be listed,
    // and there would be nothing to pick.
    fs::remove(bad);
    if (spoil == "directory") fs::create_directory(bad);
    if (spoil == "dangling") fs::create_symlink(dir.FsPath() / "gone.dek", bad);
    if (spoil == "emptied") QVERIFY(dir.WriteText("Bad.dek", ""));
    main.Pick(QStringLiteral("Bad"));

    // The comparison is repeated for a while, as the message may come only when the event loop
    // runs.
    QTRY_COMPARE(catcher.Texts(), QStringList{dir.FilePath("Bad.dek") + message});
    // The box shows no key rather than the one that failed, yet the key loaded before goes on
    // translating, as the next line checks.
    QCOMPARE(main.Keys->currentIndex(), -1);
    QCOMPARE(main.Encode(QStringLiteral("elite")), QStringLiteral("l33t"));
}

void FaultWindowsTest::DamagedKeysAmongGoodOnes() {
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("A.dek", "Alpha", "", {{U"a", U"1"}}));
    QVERIFY(dir.WriteCompiledKey("Z.dek", "Zulu", "", LeetPairs()));
    QVERIFY(dir.WriteText("Empty.dek", ""));
    // A name array that claims 4 billion codes behind a few bytes.
    QVERIFY(dir.WriteText("Huge.dek", QByteArray("\x01\x00\xff\xff\xff\xff\x00\x00\x00\x00", 10)));
    glyphix::Result<glyphix::CompiledKey> mangled =
        glyphix::BuildCompiledKey("Mangled", "", {{U"e", U"3"}, {U"t", U"7"}});
    QVERIFY(mangled.has_value());
    // The key is built correctly and then gets one impossible code. Its name can still be read, so
    // it is listed, and the damage comes out when the key is picked.
    mangled->Pairs[1].ToCodes.Codes[0] = -1000000;
    QVERIFY(dir.WriteText("Mangled.dek",
                          QByteArray::fromStdString(glyphix::SerializeCompiledKey(*mangled))));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    // The two files whose name can't be read are left out without a message. The count of one
    // message further down, after Mangled is picked, covers this as well.
    QCOMPARE(main.Entries(), (QStringList{"Alpha", "Mangled", "Zulu"}));

    main.Pick(QStringLiteral("Zulu"));
    QCOMPARE(main.Encode(QStringLiteral("elite")), QStringLiteral("l33t"));
    main.Pick(QStringLiteral("Mangled"));
    QTRY_COMPARE(catcher.Texts().size(), 1);
    QVERIFY2(
        catcher.Texts().first().startsWith(dir.FilePath("Mangled.dek") + " could not be loaded: "),
        qPrintable(catcher.Texts().first()));
    // Zulu was active before the failed pick and stays so.
    QCOMPARE(main.Encode(QStringLiteral("elite")), QStringLiteral("l33t"));
    main.Pick(QStringLiteral("Alpha"));
    QCOMPARE(main.Encode(QStringLiteral("a")), QStringLiteral("1"));
}

void FaultWindowsTest::RunningOutOfMemoryWhileTranslatingKeepsTheProgramGoing() {
#if defined(__SANITIZE_ADDRESS__) || GLYPHIX_HAS_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer reserves more address space than the limit this test sets");
#endif
    // Each 'a' becomes 4,000 characters, so a hundred thousand of them need 800 MB: far more than
    // the address space that the test leaves the process, so the translation's allocation fails.
    ProgramDirectory dir;
    QVERIFY(dir.WriteCompiledKey("Big.dek", "Big", "", {{U"a", std::u32string(4000, U'b')}}));
    SetLastKeySetting(QStringLiteral("Big"));
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    main.Result->setPlainText(QStringLiteral("the result before"));
    main.Source->setPlainText(QString(100'000, QLatin1Char('a')));

    {
        // 100,000 times 4,000 characters are 400 million, or 800 MB at two bytes each, against 256
        // MiB of headroom. The block ends right after the click, because the checks that follow
        // need memory too.
        const AddressSpaceLimit limit(256LL * 1024 * 1024);
        QVERIFY2(limit.IsSet(), "the address space can't be limited");
        QTest::mouseClick(main.EncodeButton, Qt::LeftButton);
    }

    QCOMPARE(catcher.Texts(),
             QStringList{QStringLiteral("Not enough memory to translate this text.")});
    // The old result is still there, so the box must not be emptied before a translation has
    // succeeded.
    QCOMPARE(main.Result->toPlainText(), QStringLiteral("the result before"));
    QVERIFY(main.Window->isVisible());
    // The same key still works on a short text, so the failure left nothing broken in the window.
    QCOMPARE(main.Encode(QStringLiteral("a")), QString(4000, QLatin1Char('b')));
}

void FaultWindowsTest::PastingWhatDoesntFitLeavesTheBoxAsItWas() {
    ProgramDirectory dir;
    MessageBoxCatcher catcher;
    MainWindow main(dir);
    QVERIFY(main.Ok);
    catcher.Forget();
    main.Source->setPlainText(QStringLiteral("before"));
    main.Source->setFocus();

    // The clipboard takes ownership of the object, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(new UnreadableText);
    QTest::keyClick(main.Source, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(catcher.Texts(),
                 QStringList{QStringLiteral("Not enough memory to paste this text.")});
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("before"));

    // The box still takes a paste that fits.
    QGuiApplication::clipboard()->setText(QStringLiteral(" and after"));
    // setPlainText() left the cursor at the start, where the paste would otherwise go in.
    main.Source->moveCursor(QTextCursor::End);
    QTest::keyClick(main.Source, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(main.Source->toPlainText(), QStringLiteral("before and after"));
}

void FaultWindowsTest::AnExceptionLeavingAHandlerIsToldAndTheProgramGoesOn() {
    const struct {
        ThrowingObject::Throws Throws;
        const char* Message;
    } cases[] = {
        {ThrowingObject::Throws::BadAlloc, "Not enough memory to finish this."},
        {ThrowingObject::Throws::RuntimeError, "Something went wrong: the disk caught fire"},
        {ThrowingObject::Throws::Other, "Something went wrong."},
    };
    for (const auto& c : cases) {
        // A new catcher for each case keeps the messages apart, so that each list holds exactly
        // one.
        MessageBoxCatcher catcher;
        ThrowingObject object(c.Throws);
        QEvent event(QEvent::User);
        // The handler threw and so never returned true. The application reports the event as not
        // handled, and the exception doesn't reach this line.
        QVERIFY(!QCoreApplication::sendEvent(&object, &event));
        QCOMPARE(catcher.Texts(), QStringList{QString::fromUtf8(c.Message)});
        // The same object, and the program, go on taking events.
        QEvent again(QEvent::User);
        QCoreApplication::sendEvent(&object, &again);
        // The second event throws again, and its message box is answered by the same catcher. A
        // count of 2 shows that it was still delivered after the first exception.
        QCOMPARE(object.Handled, 2);
    }
}

// QTEST_MAIN would create a plain QApplication before any code of the test could run, so main() is
// written out here.
int main(int argc, char** argv) {
    // Before QApplication: a process that runs threads can't take a mount namespace.
    gNoMounts = glyphix::testing::OwnMountNamespace();
    // The program's own application object, so that its last net is tested as it runs.
    GuardedApplication app(argc, argv);
    FaultWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fault_test.moc"
