/*
 * Lets the user pick one of the given source keys or ask for another file. The constructor takes
 * over the keys and fills the list from them; the buttons record the choice in chosen_ and close
 * the dialog. The caller reads Chosen once the dialog has closed, and ChosenKey just when that is
 * Listed.
 */
#include "windows/frm_choose_key.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/key_compiler.h"
#include "windows/controls.h"
#include "windows/list_box.h"
#include "windows/text_convert.h"
#include "windows/twips.h"

frmChooseKey::frmChooseKey(std::vector<glyphix::KeyEntry> keys, QWidget* parent)
    : QDialog(parent), keys_(std::move(keys)) {
    const TwipsLayout twips =
        SetUpFixedWindow(this, "frmChooseKey", tr("Edit Key"), Qt::Dialog, 4875, 3525);

    lstSourceKeys = new ListBox(this);
    lstSourceKeys->setObjectName(QStringLiteral("lstSourceKeys"));
    lstSourceKeys->setGeometry(twips.Rect(60, 360, 4755, 2595));
    lstSourceKeys->setAccessibleName(tr("Source key to edit"));
    lblSourceKeys = MakeLabel(this, "lblSourceKeys", tr("&Source key to edit:"),
                              twips.Rect(60, 120, 4575, 255), lstSourceKeys);
    // Rows are added in the order of keys_ and not sorted afterwards, so a row number is also an
    // index into keys_. The file name tells apart keys whose entry texts are alike.
    for (const glyphix::KeyEntry& key : keys_) {
        const QString text = QStringFromUtf8(glyphix::CompilerEntryText(key)) +
                             QStringLiteral("  (") + QStringFromPath(key.FileName) +
                             QLatin1Char(')');
        lstSourceKeys->addItem(text);
    }
    if (lstSourceKeys->count() > 0) lstSourceKeys->setCurrentRow(0);

    cmdEdit = MakeButton(this, "cmdEdit", tr("&Edit"), twips.Rect(60, 3060, 1455, 375));
    cmdEdit->setDefault(true);
    // With no keys there is nothing to edit, so Edit is disabled and the focus starts on Other
    // File instead of the list.
    cmdEdit->setEnabled(!keys_.empty());
    cmdOtherFile =
        MakeButton(this, "cmdOtherFile", tr("&Other File…"), twips.Rect(1620, 3060, 1695, 375));
    cmdCancel = MakeButton(this, "cmdCancel", tr("Cancel"), twips.Rect(3480, 3060, 1335, 375));

    setTabOrder(lstSourceKeys, cmdEdit);
    setTabOrder(cmdEdit, cmdOtherFile);
    setTabOrder(cmdOtherFile, cmdCancel);

    connect(cmdEdit, &QPushButton::clicked, this, &frmChooseKey::cmdEdit_Click);
    connect(lstSourceKeys, &QListWidget::itemActivated, this, &frmChooseKey::cmdEdit_Click);
    connect(cmdOtherFile, &QPushButton::clicked, this, [this] {
        chosen_ = Choice::OtherFile;
        accept();
    });
    // Cancel and Esc leave chosen_ at its initial Cancelled.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    (keys_.empty() ? static_cast<QWidget*>(cmdOtherFile) : lstSourceKeys)->setFocus();
}

void frmChooseKey::cmdEdit_Click() {
    const int row = lstSourceKeys->currentRow();
    // currentRow is -1 when no row is current. Returning here keeps the dialog open and makes sure
    // that Listed goes with an index ChosenKey can use.
    if (row < 0 || static_cast<std::size_t>(row) >= keys_.size()) return;
    chosen_ = Choice::Listed;
    chosenIndex_ = row;
    accept();
}
