/*
 * Shows the source keys in a list and compiles the selected one. The widgets are made first, then
 * keyList_ wraps the list widget and compiler_ works through keyList_ and messages_, so the
 * compiler fills the list and reports to the user itself. Load fills the list before the window
 * shows, and later activations refresh it through event. Handlers that may run out of memory go
 * through RunEventHandler.
 */
#include "windows/frm_compile.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <optional>

#include "core/key_compiler.h"
#include "windows/controls.h"
#include "windows/event_guard.h"
#include "windows/list_box.h"
#include "windows/twips.h"
#include "windows/window_messages.h"

frmCompile::frmCompile(std::filesystem::path programDirectory, QWidget* parent) : QDialog(parent) {
    // As a dialog with a parent it stays out of the taskbar.
    const TwipsLayout twips =
        SetUpFixedWindow(this, "frmCompile", tr("Compile Key"), Qt::Dialog, 3675, 3525);

    CreateControls(twips);
    CreateConnections();

    // CreateControls must have run, as this binds to lstKeyList. The compiler is given keyList_
    // and messages_ in turn; both are declared before compiler_, so they are destroyed after it.
    keyList_ = std::make_unique<QtListBox>(*lstKeyList);
    compiler_ =
        std::make_unique<glyphix::KeyCompiler>(std::move(programDirectory), *keyList_, messages_);
    lstKeyList->setFocus();
}

// Defined here because the header only declares KeyCompiler, and unique_ptr needs the complete
// type to delete it.
frmCompile::~frmCompile() = default;

void frmCompile::CreateControls(const TwipsLayout& twips) {
    lstKeyList = new ListBox(this);
    lstKeyList->setObjectName(QStringLiteral("lstKeyList"));
    lstKeyList->setGeometry(twips.Rect(60, 360, 3555, 2595));
    lstKeyList->setAccessibleName(tr("Select Key to Compile"));

    lblKeyList = MakeLabel(this, "lblKeyList", tr("Select Key to Compile"),
                           twips.Rect(60, 120, 3375, 255), lstKeyList);

    cmdCompile = MakeButton(this, "cmdCompile", tr("&Compile"), twips.Rect(60, 3060, 1455, 375));
    cmdCompile->setDefault(true);

    cmdClose = MakeButton(this, "cmdClose", tr("Close"), twips.Rect(2280, 3060, 1335, 375));

    setTabOrder(lstKeyList, cmdCompile);
    setTabOrder(cmdCompile, cmdClose);
}

void frmCompile::CreateConnections() {
    connect(cmdCompile, &QPushButton::clicked, this, [this] {
        RunEventHandler(messages_, glyphix::window_messages::kNoMemoryToCompile,
                        [this] { cmdCompile_Click(); });
    });
    // Esc and the title-bar close button reject the dialog, which is what Close does.
    connect(cmdClose, &QPushButton::clicked, this, &frmCompile::cmdClose_Click);
}

void frmCompile::Load() {
    // An empty list is shown as it is, without a message.
    RunEventHandler(messages_, glyphix::window_messages::kNoMemoryForKeys,
                    [this] { static_cast<void>(compiler_->LoadRawList()); });
}

bool frmCompile::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The first activation comes from showing the window, when Load has just filled the list,
        // so it isn't read a second time. The event goes on to QDialog in either case.
        if (activatedOnce_) {
            RunEventHandler(messages_, glyphix::window_messages::kNoMemoryForKeys,
                            [this] { RefreshRawList(); });
        }
        activatedOnce_ = true;
    }
    return QDialog::event(event);
}

void frmCompile::RefreshRawList() {
    // A list position is not an index into RawKeyList: the row's ItemData is. The selected entry
    // is copied, because LoadRawList builds the list anew and the old positions and indexes no
    // longer count.
    const int selected = keyList_->ListIndex();
    std::optional<glyphix::KeyEntry> kept;
    if (selected >= 0) {
        const auto id = static_cast<std::size_t>(keyList_->ItemData(selected));
        if (id < compiler_->RawKeyList().size()) kept = compiler_->RawKeyList()[id];
    }
    static_cast<void>(compiler_->LoadRawList());
    if (!kept) return;
    for (int index = 0; index < keyList_->Count(); ++index) {
        const auto id = static_cast<std::size_t>(keyList_->ItemData(index));
        // The key is found again by its file name, whatever row it has moved to. If its file is
        // gone, no row matches and the selection stays as LoadRawList left it. A negative ItemData
        // turns into a huge size_t and fails the bounds check.
        if (id < compiler_->RawKeyList().size() &&
            compiler_->RawKeyList()[id].FileName == kept->FileName) {
            keyList_->SetListIndex(index);
            return;
        }
    }
}

void frmCompile::cmdCompile_Click() {
    const int selected = keyList_->ListIndex();
    if (selected < 0) {
        messages_.ShowMessage("Please select an Encryption Key first.");
        // Without a selection there is no ItemData to compile; the window stays open for another
        // try.
        return;
    }
    // The message box has told the user how the compile went.
    static_cast<void>(compiler_->CompileKey(keyList_->ItemData(selected)));
}

void frmCompile::cmdClose_Click() {
    reject();
}
