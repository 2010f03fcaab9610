/*
 * Settles which files hold the settings and the key used last, carrying that key forward in two
 * hops: former settings file to settings file, then settings file to state file. The first hop
 * must come before the second, which reads what it wrote.
 */
#include "windows/program_settings.h"

#include <QFileInfo>
#include <QSettings>

#include "core/key_catalogue.h"
#include "windows/qt_platform.h"
#include "windows/text_convert.h"

void AdoptFormerLastKey(const QString& file, const QString& formerFile) {
    if (file.isEmpty() || formerFile.isEmpty() || !QFileInfo::exists(formerFile)) return;
    const QString key = QStringFromUtf8(glyphix::kSettingsSection) + u'/' +
                        QStringFromUtf8(glyphix::kLastKeySetting);
    if (!glyphix::SettingsFileTrusted(PathFromQString(file))) return;
    // A value already there wins, even an empty one.
    if (QSettings(file, QSettings::IniFormat).contains(key)) return;
    const QSettings former(formerFile, QSettings::IniFormat);
    if (!former.contains(key)) return;
    // A failed write isn't reported; the next call tries again, as file still has no LastKey.
    QtSettingsStore(file).WriteSetting(glyphix::kSettingsApplication, glyphix::kSettingsSection,
                                       glyphix::kLastKeySetting,
                                       former.value(key).toString().toStdString());
}

void ChooseProgramSettings(glyphix::KeyFolderLayout layout,
                           const glyphix::SettingsEnvironment& environment) {
    const QString file = QStringFromPath(glyphix::SettingsFile(layout, environment));
    AdoptFormerLastKey(file, QStringFromPath(glyphix::FormerSettingsFile(environment)));
    UseSettingsFile(file);
    // The key used last moves out of the settings into the state file, once.
    const QString state = QStringFromPath(glyphix::StateFile(layout, environment));
    if (state != file) AdoptFormerLastKey(state, file);
    UseStateFile(state);
}
