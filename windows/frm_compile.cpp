#include "windows/frm_compile.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/key_compiler.h"
#include "windows/program_icon.h"
#include "windows/twips.h"

frmCompile::frmCompile(std::filesystem::path programDirectory, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCompile"));
    setWindowTitle(tr("Compile Key"));
    setWindowIcon(ProgramIcon());
    // A fixed dialog border: a close button, neither minimize nor maximize. As a dialog with a
    // parent it stays out of the taskbar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(TwipsSize(3675, 3525));

    createControls();
    createConnections();

    keyList_ = std::make_unique<QtListBox>(*lstKeyList);
    compiler_ =
        std::make_unique<glyphix::KeyCompiler>(std::move(programDirectory), *keyList_, messages_);
    lstKeyList->setFocus();
}

frmCompile::~frmCompile() = default;

void frmCompile::createControls() {
    lstKeyList = new QListWidget(this);
    lstKeyList->setObjectName(QStringLiteral("lstKeyList"));
    lstKeyList->setGeometry(TwipsRect(60, 360, 3555, 2595));

    lblKeyList = new QLabel(tr("Select Key to Compile"), this);
    lblKeyList->setObjectName(QStringLiteral("lblKeyList"));
    lblKeyList->setGeometry(TwipsRect(60, 120, 3375, 255));

    cmdCompile = new QPushButton(tr("&Compile"), this);
    cmdCompile->setObjectName(QStringLiteral("cmdCompile"));
    cmdCompile->setGeometry(TwipsRect(60, 3060, 1455, 375));
    cmdCompile->setDefault(true);

    cmdClose = new QPushButton(tr("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(TwipsRect(2280, 3060, 1335, 375));

    setTabOrder(lstKeyList, cmdCompile);
    setTabOrder(cmdCompile, cmdClose);
}

void frmCompile::createConnections() {
    connect(cmdCompile, &QPushButton::clicked, this, &frmCompile::cmdCompile_Click);
    // Esc and the title-bar close button reject the dialog, which is what Close does.
    connect(cmdClose, &QPushButton::clicked, this, &frmCompile::cmdClose_Click);
}

void frmCompile::Load() {
    compiler_->LoadRawList();
}

void frmCompile::cmdCompile_Click() {
    const int selected = keyList_->ListIndex();
    if (selected < 0) {
        messages_.ShowMessage("Please select an Encryption Key first.");
        return;
    }
    compiler_->CompileKey(keyList_->ItemData(selected));
}

void frmCompile::cmdClose_Click() {
    reject();
}
