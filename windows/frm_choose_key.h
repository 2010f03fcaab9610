#pragma once

#include <QDialog>
#include <vector>

#include "core/key_entry.h"

class QLabel;
class QListWidget;
class QPushButton;

// Edit Key's choice among source keys: a list of them, Edit for the selected one, Other File…
// for a file anywhere. Opened modally over the main window.
class frmChooseKey : public QDialog {
    Q_OBJECT

public:
    // What the user chose: a key of the list, a file elsewhere, or nothing.
    enum class Choice { Cancelled, Listed, OtherFile };

    frmChooseKey(std::vector<glyphix::KeyEntry> keys, QWidget* parent = nullptr);

    Choice Chosen() const { return chosen_; }
    // The listed key chosen; only for Choice::Listed.
    const glyphix::KeyEntry& ChosenKey() const {
        return keys_[static_cast<std::size_t>(chosenIndex_)];
    }

private:
    void cmdEdit_Click();

    std::vector<glyphix::KeyEntry> keys_;
    Choice chosen_ = Choice::Cancelled;
    int chosenIndex_ = -1;

    QListWidget* lstSourceKeys = nullptr;
    QLabel* lblSourceKeys = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdOtherFile = nullptr;
    QPushButton* cmdCancel = nullptr;
};
