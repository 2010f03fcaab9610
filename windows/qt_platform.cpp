#include "windows/qt_platform.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>

#include "glyphix/program_info.h"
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
    if (index >= 0 && combo_.currentIndex() == index) RaiseClick();
}

void QtComboList::RaiseClick() {
    if (click_) click_();
}

QtListBox::QtListBox(QListWidget& list) : list_(list) {
    list_.setSelectionMode(QAbstractItemView::SingleSelection);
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
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int QtListBox::Count() const {
    return list_.count();
}

int QtListBox::ListIndex() const {
    const QList<QListWidgetItem*> selected = list_.selectedItems();
    return selected.isEmpty() ? -1 : list_.row(selected.first());
}

void QtListBox::SetListIndex(int index) {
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
    // Shown as it stands: a file or key name is never read as markup.
    box.setTextFormat(Qt::PlainText);
    // Pushed on the override stack, so the caller's wait pointer comes back after OK.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    QApplication::restoreOverrideCursor();
}

namespace {

QString& ProgramSettingsFile() {
    static QString file;
    return file;
}

}  // namespace

void UseSettingsFile(const QString& file) {
    ProgramSettingsFile() = file;
}

QString SettingsFileInUse() {
    return ProgramSettingsFile();
}

QtSettingsStore::QtSettingsStore() : file_(ProgramSettingsFile()) {}

std::string QtSettingsStore::ReadSetting(std::string_view /*application*/, std::string_view section,
                                         std::string_view name) {
    if (file_.isEmpty()) return {};
    const QSettings settings(file_, QSettings::IniFormat);
    return settings.value(SettingsKey(section, name)).toString().toStdString();
}

void QtSettingsStore::WriteSetting(std::string_view /*application*/, std::string_view section,
                                   std::string_view name, const std::string& value) {
    if (file_.isEmpty()) return;
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(SettingsKey(section, name), QStringFromUtf8(value));
}

void QtWaitPointer::SetWait() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaitPointer::Restore() {
    QApplication::restoreOverrideCursor();
}
