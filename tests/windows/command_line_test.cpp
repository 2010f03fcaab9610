// The window's command line, read as main() reads it before a QApplication exists.

#include "windows/command_line.h"

#include <QDir>
#include <QTest>

#include "glyphix/program_info.h"
#include "windows/text_convert.h"

// Qt Test runs a slot whose name ends in _data first and then calls the slot it is named after
// once for each row of that table. The tables hold the arguments and what ReadCommandLine() must
// make of them, so a new case is normally just a new row.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void ProgramStartsWithTheFileItNames_data();
    void ProgramStartsWithTheFileItNames();
    void HelpAndVersionPrintAndEnd_data();
    void HelpAndVersionPrintAndEnd();
    void CommandLineItCantTakeEndsWithStatus2_data();
    void CommandLineItCantTakeEndsWithStatus2();
};

void CommandLineTest::ProgramStartsWithTheFileItNames_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("platformNamed");
    QTest::addColumn<bool>("newKey");

    // ReadCommandLine() gives back a relative FILE joined to the current directory, so the
    // expected path is built from the same directory. With /home/me as the current directory,
    // "a.eky" becomes "/home/me/a.eky".
    const QString here = QDir::currentPath() + QStringLiteral("/");
    QTest::newRow("nothing") << QStringList{} << QString() << false << false;
    QTest::newRow("relative file")
        << QStringList{"My Key.eky"} << here + "My Key.eky" << false << false;
    // "/keys/a.eky" on Windows is on the current drive, not absolute.
    const QString absolute = QDir::rootPath() + QStringLiteral("keys/a.eky");
    QTest::newRow("absolute file") << QStringList{absolute} << absolute << false << false;
    // The value of a Qt option is no FILE.
    QTest::newRow("Qt options around the file")
        << QStringList{"-platform", "offscreen", "a.eky", "-style", "Fusion", "-reverse"}
        << here + "a.eky" << true << false;
    // Name and value share one argument here, so there is no following argument to pass over. The
    // platform still counts as named.
    QTest::newRow("Qt option with =")
        << QStringList{"--platform=xcb"} << QString() << true << false;
    // After "--" a leading dash no longer makes an option, so this is a FILE.
    QTest::newRow("file after --")
        << QStringList{"--", "-odd.eky"} << here + "-odd.eky" << false << false;
    QTest::newRow("--new-key") << QStringList{"--new-key"} << QString() << false << true;
    // If "offscreen" were taken for a FILE, this row would fail, since a new key and a file
    // exclude each other.
    QTest::newRow("-n with a Qt option")
        << QStringList{"-n", "-platform", "offscreen"} << QString() << true << true;
}

void CommandLineTest::ProgramStartsWithTheFileItNames() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(bool, platformNamed);
    QFETCH(bool, newKey);

    // The rows leave out the program's own name, which comes first in a real argument list.
    arguments.prepend(QStringLiteral("glyphix"));
    const CommandLine commandLine = ReadCommandLine(arguments);
    // An empty ExitCode means that the program goes on to start. It isn't the same as 0, which
    // help and version set.
    QVERIFY(!commandLine.ExitCode);
    QCOMPARE(QString::fromStdString(commandLine.Error), QString());
    // Windows paths come back with backslashes, while the table is written with forward slashes.
    // Without a FILE both sides are empty.
    QCOMPARE(QDir::fromNativeSeparators(QStringFromPath(commandLine.Options.KeyFileToEdit)), file);
    QCOMPARE(commandLine.PlatformNamed, platformNamed);
    QCOMPARE(commandLine.Options.NewKey, newKey);
    // This is an implication: a row that names no platform checks nothing here.
    QVERIFY(!platformNamed || DisplayNamed(commandLine));
}

void CommandLineTest::HelpAndVersionPrintAndEnd_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");

    // The expected text comes from the function that makes it, so rewording the help needs no
    // change here.
    const auto help = QString::fromStdString(WindowHelpText());
    const QString version =
        "glyphix " +
        QString::fromUtf8(glyphix::kProgramVersion.data(),
                          static_cast<qsizetype>(glyphix::kProgramVersion.size())) +
        "\n";
    QTest::newRow("--help") << QStringList{"--help"} << help;
    QTest::newRow("-h") << QStringList{"-h"} << help;
    // Asked for help, the program doesn't look at the file.
    QTest::newRow("help with a file") << QStringList{"a.eky", "--help"} << help;
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-V") << QStringList{"-V"} << version;
}

void CommandLineTest::HelpAndVersionPrintAndEnd() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);

    arguments.prepend(QStringLiteral("glyphix"));
    const CommandLine commandLine = ReadCommandLine(arguments);
    // Comparing with a filled optional also fails when ExitCode is empty, which a plain test for
    // zero could miss.
    QCOMPARE(commandLine.ExitCode, std::optional<int>(0));
    QCOMPARE(QString::fromStdString(commandLine.Output), output);
    QCOMPARE(QString::fromStdString(commandLine.Error), QString());
}

void CommandLineTest::CommandLineItCantTakeEndsWithStatus2_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unknown option")
        << QStringList{"--frobnicate"} << "Unknown option 'frobnicate'.";
    // Bundled letters are no option of ours; Qt's options are single-dash words.
    QTest::newRow("bundled letters") << QStringList{"-hV"} << "Unknown option 'hV'.";
    // The option is the last argument, so nothing follows that could be its value. This message
    // keeps the dash, while the one for unknown options drops it.
    QTest::newRow("Qt option without its value")
        << QStringList{"-platform"} << "Missing value after '-platform'.";
    QTest::newRow("two files") << QStringList{"a.eky", "b.eky"} << "one FILE at most, not 2";
    // An empty argument still counts as a FILE that was given, not as no FILE.
    QTest::newRow("empty file") << QStringList{""} << "FILE is empty";
    QTest::newRow("a new key and a file")
        << QStringList{"--new-key", "a.eky"} << "--new-key opens a new key, not FILE";
}

void CommandLineTest::CommandLineItCantTakeEndsWithStatus2() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    arguments.prepend(QStringLiteral("glyphix"));
    const CommandLine commandLine = ReadCommandLine(arguments);
    QCOMPARE(commandLine.ExitCode, std::optional<int>(2));
    QCOMPARE(QString::fromStdString(commandLine.Output), QString());
    // The reason stands between the program's name and the hint, and all of it goes to Error,
    // while Output stays empty.
    QCOMPARE(QString::fromStdString(commandLine.Error),
             "glyphix: " + reason + "\nTry 'glyphix --help' for more information.\n");
}

QTEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
