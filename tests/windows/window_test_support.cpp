#include "window_test_support.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "core/key_tables.h"
#include "keys/compiled_key.h"
#include "keys/key_table.h"

MessageBoxCatcher::MessageBoxCatcher() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
}

MessageBoxCatcher::~MessageBoxCatcher() {
    timer_.stop();
}

QStringList MessageBoxCatcher::Texts() const {
    QStringList texts;
    for (const SeenMessage& message : seen_)
        texts << message.Text;
    return texts;
}

void MessageBoxCatcher::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen_.append({box->text(), box->windowTitle(), static_cast<int>(box->buttons().size())});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
        ok->click();
    } else {
        box->reject();
    }
}

ProgramDirectory::ProgramDirectory() : dir_(QDir::tempPath() + QStringLiteral("/glyphix-XXXXXX")) {}

std::filesystem::path ProgramDirectory::FsPath() const {
    return std::filesystem::path(QFile::encodeName(dir_.path()).toStdString());
}

bool ProgramDirectory::WriteCompiledKey(const std::string& fileName, const std::string& keyName,
                                        const std::string& version,
                                        const std::vector<glyphix::CodePair>& pairs) const {
    const glyphix::Result<glyphix::CompiledKey> key =
        glyphix::BuildCompiledKey(keyName, version, pairs);
    if (!key) {
        qWarning("%s", key.error().Message.c_str());
        return false;
    }
    const glyphix::Result<void> written = glyphix::WriteCompiledKey(FsPath() / fileName, *key);
    if (!written) qWarning("%s", written.error().Message.c_str());
    return written.has_value();
}

bool ProgramDirectory::WriteText(const QString& fileName, const QByteArray& text) const {
    QFile file(FilePath(fileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(text) == text.size();
}

bool ProgramDirectory::Exists(const QString& fileName) const {
    return QFile::exists(FilePath(fileName));
}

bool ProgramDirectory::Remove(const QString& fileName) const {
    return QFile::remove(FilePath(fileName));
}

std::vector<glyphix::CodePair> LeetPairs() {
    return {{"elite", "l33t"}, {"e", "3"}, {"t", "7"}};
}

void UseTemporarySettings() {
    static QTemporaryDir settingsDir;
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
}

void ClearProgramSettings() {
    QSettings settings(QStringLiteral("Glyphix!"), QStringLiteral("Glyphix!"));
    settings.clear();
}

QString LastKeySetting() {
    const QSettings settings(QStringLiteral("Glyphix!"), QStringLiteral("Glyphix!"));
    return settings.value(QStringLiteral("Settings/LastKey")).toString();
}

void SetLastKeySetting(const QString& keyName) {
    QSettings settings(QStringLiteral("Glyphix!"), QStringLiteral("Glyphix!"));
    settings.setValue(QStringLiteral("Settings/LastKey"), keyName);
}

void ResetKeyTables() {
    glyphix::gKeyList = glyphix::EmptyTable<glyphix::KeyEntry>();
    glyphix::gCodePairs = glyphix::EmptyTable<glyphix::CodePair>();
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
