// glyphix-screenshots OUTPUT_DIR: shows each of the windows with the keys of the program
// directory and saves a picture of each as a PNG in OUTPUT_DIR. Run it under a display server
// (scripts/screenshots.sh uses Xvfb). It never touches the user's settings: they live in a
// temporary folder for the run.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "core/gallery.h"
#include "core/key_catalogue.h"
#include "core/key_tables.h"
#include "glyphix/program_info.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_gallery.h"
#include "windows/frm_instructions.h"
#include "windows/frm_key_editor.h"
#include "windows/frm_translate.h"
#include "windows/key_sheet_output.h"
#include "windows/qt_platform.h"
#include "windows/text_convert.h"

namespace {

// The key the main window shows loaded, and the phrase it encodes with it.
const QString kShownKey = QStringLiteral("Leet");
const QString kShownPhrase = QStringLiteral("Meet the elite at ten.");
// The gallery key that Add Key from Gallery shows.
const QString kShownGalleryKey = QStringLiteral("Morse Code");
// The phrase the Key Editor tries.
const QString kShownTrial = QStringLiteral("Meet the elite at 3 to 7.");

void Report(const QString& line) {
    QTextStream(stderr) << line << Qt::endl;
}

// Lets the window system map and paint what was just shown.
void Settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

bool Save(QWidget& window, const QDir& outputDir, const QString& fileName) {
    window.show();
    window.raise();
    window.activateWindow();
    Settle();
    const QString path = outputDir.filePath(fileName);
    if (!window.grab().save(path, "PNG")) {
        Report(QStringLiteral("%1 could not be written.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    Report(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

// A message box would wait for a click that never comes (for instance when the program
// directory holds no keys): report its text and accept it.
void AcceptMessageBoxes() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Report(QStringLiteral("Message: %1").arg(box->text()));
            box->accept();
        }
    });
    timer->start(50);
}

// The main window with the sample phrase encoded, saved as fileName.
bool SaveMainWindow(const std::filesystem::path& programDirectory, const QDir& outputDir,
                    const QString& fileName) {
    glyphix::ResetKeyTables();
    frmTranslate main({programDirectory, glyphix::KeyFolderKind::ProgramDirectory});
    main.Load();
    if (auto* source = main.findChild<QPlainTextEdit*>(QStringLiteral("txtSourcePhrase"))) {
        source->setPlainText(kShownPhrase);
    }
    for (auto* button : main.findChildren<QPushButton*>(QStringLiteral("cmdTranslate"))) {
        if (button->property("Index").toInt() == 1 && glyphix::IsKeyLoaded()) button->click();
    }
    return Save(main, outputDir, fileName);
}

// The Key Editor on the sample key Leet, trying a phrase whose "3" doesn't come back, saved as
// fileName.
bool SaveKeyEditor(const std::filesystem::path& programDirectory, const QDir& outputDir,
                   const QString& fileName) {
    frmKeyEditor editor(programDirectory);
    QtMessageBox messages(nullptr);
    if (!editor.Open(QStringFromPath(programDirectory / "Leet.eky"), messages)) return false;
    if (auto* sample = editor.findChild<QPlainTextEdit*>(QStringLiteral("txtSample"))) {
        sample->setPlainText(kShownTrial);
    }
    return Save(editor, outputDir, fileName);
}

// The key sheet of the rune sample as a PDF on A4, saved as fileName; scripts/screenshots.sh
// turns its first page into a picture.
bool SaveKeySheet(const std::filesystem::path& programDirectory, const QDir& outputDir,
                  const QString& fileName) {
    const auto pairs = glyphix::ReadKeyPairs(programDirectory / "Futhark.dek");
    if (!pairs) {
        Report(QStringFromUtf8(pairs.error().Message));
        return false;
    }
    const QByteArray pdf = KeySheetPdf({"Elder Futhark", "1", *pairs}, QPageSize(QPageSize::A4));
    QFile file(outputDir.filePath(fileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        Report(QStringLiteral("%1 could not be written.").arg(file.fileName()));
        return false;
    }
    Report(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(file.fileName())));
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        Report(QStringLiteral("Usage: glyphix-screenshots OUTPUT_DIR"));
        return 2;
    }
    const QDir outputDir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(outputDir.absolutePath())) {
        Report(QStringLiteral("%1 could not be created.")
                   .arg(QDir::toNativeSeparators(outputDir.absolutePath())));
        return 1;
    }

    QTemporaryDir settingsDir;
    if (!settingsDir.isValid()) {
        Report(QStringLiteral("No temporary folder for the settings: %1")
                   .arg(settingsDir.errorString()));
        return 1;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication::setOrganizationName(QStringFromUtf8(glyphix::kProgramName));
    QCoreApplication::setApplicationName(QStringFromUtf8(glyphix::kProgramName));
    UseSettingsFile(settingsDir.filePath(QStringLiteral("glyphix.conf")));
    // The main window opens with the sample key already chosen, as on a later start.
    QSettings(SettingsFileInUse(), QSettings::IniFormat)
        .setValue(QStringLiteral("Settings/LastKey"), kShownKey);
    AcceptMessageBoxes();

    const std::filesystem::path programDirectory =
        PathFromQString(QCoreApplication::applicationDirPath());

    bool saved = true;
    // The same windows at 9-, 12- and 16-point default fonts: the whole layout grows with the
    // font, and a window too large for the screen keeps within it.
    const QFont defaultFont = QApplication::font();
    for (const int points : {9, 12, 16}) {
        QFont font = defaultFont;
        font.setPointSize(points);
        QApplication::setFont(font);
        const QString size = QString::number(points) + QStringLiteral("pt.png");
        saved &= SaveMainWindow(programDirectory, outputDir, QStringLiteral("main-window-") + size);
        saved &= SaveKeyEditor(programDirectory, outputDir, QStringLiteral("key-editor-") + size);
    }
    QApplication::setFont(defaultFont);
    saved &= SaveKeyEditor(programDirectory, outputDir, QStringLiteral("key-editor.png"));

    saved &= SaveMainWindow(programDirectory, outputDir, QStringLiteral("main-window.png"));
    // The dialogs open over a main window, as in the program.
    glyphix::ResetKeyTables();
    frmTranslate main({programDirectory, glyphix::KeyFolderKind::ProgramDirectory});
    main.Load();

    frmCompile compile(programDirectory, &main);
    compile.Load();
    if (auto* list = compile.findChild<QListWidget*>(QStringLiteral("lstKeyList"));
        list && list->count() > 0) {
        list->setCurrentRow(0);
    }
    saved &= Save(compile, outputDir, QStringLiteral("compile-key-window.png"));
    compile.close();

    frmAbout about(&main);
    saved &= Save(about, outputDir, QStringLiteral("about-window.png"));
    about.close();

    frmInstructions instructions(&main);
    saved &= Save(instructions, outputDir, QStringLiteral("instructions-window.png"));
    instructions.close();

    // Add Key from Gallery on the gallery beside the program; nothing is added.
    frmGallery gallery(glyphix::GalleryFolder(glyphix::KeyFolderLayout::Portable, programDirectory),
                       programDirectory, &main);
    gallery.Load();
    if (auto* list = gallery.findChild<QListWidget*>(QStringLiteral("lstGallery"))) {
        const QList<QListWidgetItem*> shown = list->findItems(kShownGalleryKey, Qt::MatchExactly);
        if (!shown.isEmpty()) list->setCurrentItem(shown.front());
    }
    saved &= Save(gallery, outputDir, QStringLiteral("gallery-window.png"));
    gallery.close();

    saved &= SaveKeySheet(programDirectory, outputDir, QStringLiteral("key-sheet.pdf"));

    return saved ? 0 : 1;
}
