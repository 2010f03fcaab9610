#include "windows/start.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <optional>

#include "core/key_scan.h"
#include "core/key_tables.h"
#include "core/messages.h"
#include "glyphix/program_info.h"
#include "windows/frm_translate.h"
#include "windows/key_editors.h"
#include "windows/program_icon.h"
#include "windows/program_settings.h"
#include "windows/qt_platform.h"
#include "windows/single_instance.h"
#include "windows/start_check.h"
#include "windows/text_convert.h"

glyphix::KeyFolder StartKeyFolder(glyphix::KeyFolderLayout layout,
                                  const glyphix::KeyFolderEnvironment& environment,
                                  glyphix::MessageBox& messages) {
    const glyphix::Result<glyphix::KeyFolder> located =
        glyphix::LocateKeyFolder(layout, environment);
    if (!located) {
        messages.ShowMessage(glyphix::FileErrorMessage(located.error()));
        return {{}, glyphix::KeyFolderKind::UserData};
    }
    const glyphix::Result<void> ready = glyphix::PrepareKeyFolder(
        *located, glyphix::SampleKeyFolder(environment.ExecutableDirectory));
    if (!ready) {
        messages.ShowMessage(glyphix::FileErrorMessage(ready.error()));
    } else if (const std::optional<glyphix::Error> unreadable =
                   glyphix::UnreadableKeyFolder(located->Path)) {
        // Told once here: the lists would only look empty.
        messages.ShowMessage(glyphix::FileErrorMessage(*unreadable));
    }
    return *located;
}

void AcceptHandedFiles(InstanceServer& server, frmTranslate& window) {
    QObject::connect(&server, &InstanceServer::FileHanded, &window, [&window](const QString& file) {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
        // Opened as a file named at the start is: an editor that has it already comes forward.
        if (file == kNewKeyHandedOver) {
            window.Editors().NewKey();
        } else if (!file.isEmpty()) {
            window.Editors().EditFile(file);
        }
    });
}

int Main(glyphix::KeyFolderLayout layout, const StartOptions& options) {
    QCoreApplication::setOrganizationName(QStringFromUtf8(glyphix::kProgramName));
    QCoreApplication::setApplicationName(QStringFromUtf8(glyphix::kProgramName));
    // The name of our desktop entry, by which Wayland shells find the window's icon and entry.
    QGuiApplication::setDesktopFileName(QStringFromUtf8(glyphix::kApplicationId));
    // A program already running in this session takes the file, and this one ends.
    const QString file = !options.KeyFileToEdit.empty() ? QStringFromPath(options.KeyFileToEdit)
                         : options.NewKey               ? kNewKeyHandedOver
                                                        : QString();
    InstanceServer instance(InstanceSocketPath());
    if (HandToRunningProgram(InstanceSocketPath(), file)) return 0;
    ArmStartCheck();
    // Without the socket the program still runs; only a later start can't find it.
    if (!instance.Listen() && HandToRunningProgram(InstanceSocketPath(), file)) return 0;

    glyphix::ResetKeyTables();

    // A message about the key folder comes before the main window exists; with the program's
    // icon for the application it still shows the icon every box of the program shows.
    QApplication::setWindowIcon(ProgramIcon());
    const std::filesystem::path executableDirectory =
        PathFromQString(QCoreApplication::applicationDirPath());
    ChooseProgramSettings(layout, glyphix::ReadSettingsEnvironment(executableDirectory));
    QtMessageBox startMessages(nullptr);
    frmTranslate window(StartKeyFolder(
        layout, glyphix::ReadKeyFolderEnvironment(executableDirectory), startMessages));
    // Placed before Load, so that a message of the Load event stands over the window's place.
    window.adjustSize();
    if (const QScreen* screen = window.screen()) {
        window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                               screen->availableGeometry()));
    }
    window.Load();
    window.show();
    AcceptHandedFiles(instance, window);
    // A source key named on the command line (a file manager's Open) opens in the Key Editor,
    // over the main window; a file that can't be read is told, and the main window stays.
    if (!options.KeyFileToEdit.empty()) {
        window.Editors().EditFile(QStringFromPath(options.KeyFileToEdit));
    } else if (options.NewKey) {
        window.Editors().NewKey();
    }
    return QApplication::exec();
}
