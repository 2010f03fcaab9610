#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <utility>

#include "core/platform.h"
#include "windows/shown_order.h"

class QComboBox;
class QListWidget;
class QWidget;

// The drop-down list cboTranslation. Entries never get selected by themselves: a QComboBox
// selects its first entry as soon as one is added, and that selection is undone here without
// raising Click. Click runs when the program selects an entry (SetListIndex with an index of 0
// or more, the same index again included) and whenever the user picks one, the same one again
// included; once for each. Entries are kept in ShownOrder: each goes in where its text belongs,
// which NewIndex tells, after those it ties with. The catalogue adds them in the order of their
// file names, so a tie is settled by the file name.
class QtComboList : public glyphix::ListControl {
public:
    explicit QtComboList(QComboBox& combo);

    // The Click event; replaces the previous one.
    void OnClick(std::function<void()> click) { click_ = std::move(click); }

    void Clear() override;
    void AddItem(const std::string& text) override;
    int NewIndex() const override { return newIndex_; }
    void SetItemData(int index, std::int32_t data) override;
    std::int32_t ItemData(int index) const override;
    int Count() const override;
    int ListIndex() const override;
    void SetListIndex(int index) override;

private:
    void RaiseClick();

    QComboBox& combo_;
    std::function<void()> click_;
    QObject connectionContext_;
    ShownOrder order_;
    int newIndex_ = -1;
};

// The list box lstKeyList: single selection, entries kept in the order in which they are added,
// which is the order in which the directory search returns the source keys. The selection is
// what the user or the program selected, not the keyboard's current row, which a list box moves
// to its first entry on focus without selecting it.
class QtListBox : public glyphix::ListControl {
public:
    explicit QtListBox(QListWidget& list);

    void Clear() override;
    void AddItem(const std::string& text) override;
    int NewIndex() const override { return newIndex_; }
    void SetItemData(int index, std::int32_t data) override;
    std::int32_t ItemData(int index) const override;
    int Count() const override;
    int ListIndex() const override;
    void SetListIndex(int index) override;

private:
    QListWidget& list_;
    int newIndex_ = -1;
};

// A modal QMessageBox titled "Glyphix!" with one OK button, over parent's window. While it is
// open the normal pointer shows, even when the operation that shows it holds the wait pointer.
class QtMessageBox : public glyphix::MessageBox {
public:
    explicit QtMessageBox(QWidget* parent) : parent_(parent) {}
    void ShowMessage(std::string_view utf8Text) override;

private:
    QWidget* parent_;
};

// The settings store in one INI file (QSettings' IniFormat), the value under "section/name",
// kept as Unicode text. The file is the program's own, so the application name isn't part of
// where a value lies. Without a file (an empty path) nothing is read or kept.
class QtSettingsStore : public glyphix::SettingsStore {
public:
    // The program's settings file, as UseSettingsFile chose it.
    QtSettingsStore();
    explicit QtSettingsStore(QString file) : file_(std::move(file)) {}

    std::string ReadSetting(std::string_view application, std::string_view section,
                            std::string_view name) override;
    void WriteSetting(std::string_view application, std::string_view section, std::string_view name,
                      const std::string& value) override;

private:
    QString file_;
};

// Makes file the program's settings file, for every QtSettingsStore made after. Until the start
// procedure (or a test) chooses one there is none, so nothing can reach a user's settings by
// chance.
void UseSettingsFile(const QString& file);
QString SettingsFileInUse();
// The file that keeps the key used last (glyphix::StateFile); the settings file until one is
// chosen.
void UseStateFile(const QString& file);
QString StateFileInUse();

// The program-wide override cursor.
class QtWaitPointer : public glyphix::WaitPointer {
public:
    void SetWait() override;
    void Restore() override;
};
