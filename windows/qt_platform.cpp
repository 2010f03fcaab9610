#include "windows/qt_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/settings_file.h"
#include "glyphix/program_info.h"
#include "keys/replace_file.h"
#include "windows/controls.h"
#include "windows/text_convert.h"

namespace {

QString SettingsKey(std::string_view section, std::string_view name) {
    return QStringFromUtf8(section) + u'/' + QStringFromUtf8(name);
}

}  // namespace

QtComboList::QtComboList(QComboBox& combo) : combo_(combo) {
    // activated, not currentIndexChanged: it comes from the user only, and also when the user
    // picks the entry that is already selected.
    // The context object ends the connection with this adapter, even if the combo outlives it.
    QObject::connect(&combo_, &QComboBox::activated, &connectionContext_,
                     [this](int) { RaiseClick(); });
}

void QtComboList::Clear() {
    combo_.clear();
    newIndex_ = -1;
}

void QtComboList::AddItem(const std::string& text) {
    const bool wasEmpty = combo_.count() == 0;
    const QString shown = QStringFromUtf8(text);
    newIndex_ =
        order_.InsertRow([this](int row) { return combo_.itemText(row); }, combo_.count(), shown);
    combo_.insertItem(newIndex_, shown);
    // An empty QComboBox selects its first entry by itself; this undoes it, so nothing is chosen
    // until the user or SetListIndex does so.
    if (wasEmpty) combo_.setCurrentIndex(-1);
}

void QtComboList::SetItemData(int index, std::int32_t data) {
    combo_.setItemData(index, QVariant::fromValue<qint32>(data));
}

std::int32_t QtComboList::ItemData(int index) const {
    return combo_.itemData(index).toInt();
}

int QtComboList::Count() const {
    return combo_.count();
}

int QtComboList::ListIndex() const {
    return combo_.currentIndex();
}

void QtComboList::SetListIndex(int index) {
    combo_.setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, so the click is raised here, even when the entry was
    // already current. Index -1 or one past the end raises none.
    if (index >= 0 && combo_.currentIndex() == index) RaiseClick();
}

void QtComboList::RaiseClick() {
    if (click_) click_();
}

QtListBox::QtListBox(QListWidget& list) : list_(list) {
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own sorting would move entries away from the row that InsertRow chose.
    list_.setSortingEnabled(false);
}

void QtListBox::Clear() {
    list_.clear();
    newIndex_ = -1;
}

void QtListBox::AddItem(const std::string& text) {
    newIndex_ = list_.count();
    list_.addItem(QStringFromUtf8(text));
}

void QtListBox::SetItemData(int index, std::int32_t data) {
    if (QListWidgetItem* item = list_.item(index)) {
        item->setData(Qt::UserRole, QVariant::fromValue<qint32>(data));
    }
}

std::int32_t QtListBox::ItemData(int index) const {
    const QListWidgetItem* item = list_.item(index);
    // A row that doesn't exist reads as 0, the same as one without data.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int QtListBox::Count() const {
    return list_.count();
}

int QtListBox::ListIndex() const {
    // Asks the selection, not the current row: a list can have a current row that isn't selected,
    // and that counts as -1.
    const QList<QListWidgetItem*> selected = list_.selectedItems();
    return selected.isEmpty() ? -1 : list_.row(selected.first());
}

void QtListBox::SetListIndex(int index) {
    // An index outside the list, -1 included, removes both the selection and the current row.
    if (index < 0 || index >= list_.count()) {
        list_.clearSelection();
        list_.setCurrentRow(-1);
        return;
    }
    list_.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void QtMessageBox::ShowMessage(std::string_view utf8Text) {
    QMessageBox box(QMessageBox::NoIcon, QStringFromUtf8(glyphix::kProgramName),
                    QStringFromUtf8(utf8Text), QMessageBox::Ok, parent_);
    box.setWindowModality(Qt::ApplicationModal);
    GiveAccessKeys(box);
    // Shown as it stands: a file or key name is never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Pushed on the override stack, so the caller's wait pointer comes back after OK.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

namespace {

QString& ProgramSettingsFile() {
    // Built on first use, so it doesn't depend on the order in which other static objects are
    // built.
    static QString file;
    return file;
}

std::optional<QString>& ProgramStateFile() {
    static std::optional<QString> file;
    return file;
}

}  // namespace

void UseSettingsFile(const QString& file) {
    ProgramSettingsFile() = file;
}

QString SettingsFileInUse() {
    return ProgramSettingsFile();
}

void UseStateFile(const QString& file) {
    ProgramStateFile() = file;
}

QString StateFileInUse() {
    return ProgramStateFile().value_or(ProgramSettingsFile());
}

QtSettingsStore::QtSettingsStore() : file_(ProgramSettingsFile()) {}

std::string QtSettingsStore::ReadSetting(std::string_view /*application*/, std::string_view section,
                                         std::string_view name) {
    if (file_.isEmpty() || !glyphix::SettingsFileTrusted(PathFromQString(file_))) return {};
    const QSettings settings(file_, QSettings::IniFormat);
    return settings.value(SettingsKey(section, name)).toString().toStdString();
}

void QtSettingsStore::WriteSetting(std::string_view /*application*/, std::string_view section,
                                   std::string_view name, const std::string& value) {
    if (file_.isEmpty()) return;
    const std::filesystem::path file = PathFromQString(file_);
    // Another user's link could lead the write into any file of this user's.
    if (!glyphix::SettingsFileTrusted(file)) return;
    // QSettings writes the INI text, in a private copy; the file itself is replaced whole by
    // ReplaceFile, which is careful with links and never leaves half a file, where QSettings
    // would write through whatever path the file name resolves to.
    const QTemporaryDir work;
    if (!work.isValid()) return;
    const QString copy = work.filePath(QStringLiteral("settings.conf"));
    QFile::copy(file_, copy);
    {
        QSettings settings(copy, QSettings::IniFormat);
        settings.setValue(SettingsKey(section, name), QStringFromUtf8(value));
        settings.sync();
        if (settings.status() != QSettings::NoError) return;
    }
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = written.readAll();
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // The setting is a convenience: when it can't be kept, the program works on without it.
    static_cast<void>(glyphix::ReplaceFile(
        file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

void QtWaitPointer::SetWait() {
    // Override cursors stack up, so each SetWait needs one Restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaitPointer::Restore() {
    QApplication::restoreOverrideCursor();
}
