/*
 * Opens key editor windows and keeps track of them, so that a file already open is brought forward
 * instead of opened twice. The ways to open an existing key end in EditFile, which looks for an
 * open editor before it makes one, and each new window passes through Show, which registers, wires
 * and places it. The list holds guarded pointers that turn null when a window is deleted, so it is
 * read through Editors(), which skips those. The windows belong to the main window and delete
 * themselves when closed.
 */
#include "windows/key_editors.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <memory>

#include "core/key_compiler.h"
#include "core/key_scan.h"
#include "core/platform.h"
#include "windows/frm_choose_key.h"
#include "windows/frm_key_editor.h"
#include "windows/text_convert.h"

// The main window and the message box are kept by reference, so both must outlive this object.
KeyEditors::KeyEditors(std::filesystem::path keyFolder, QWidget& mainWindow,
                       glyphix::MessageBox& messages)
    : keyFolder_(std::move(keyFolder)), mainWindow_(mainWindow), messages_(messages) {
    // The default chooser, which SetOpenChooser can replace. A cancelled dialog gives an empty
    // path, the sign OpenKeyFile looks for.
    openChooser_ = [](QWidget* parent, const QString& folder) {
        return QFileDialog::getOpenFileName(parent, tr("Open Key File"), folder,
                                            tr("Source keys (*.eky);;All files (*)"));
    };
}

// The editors are the main window's children and go with it.
KeyEditors::~KeyEditors() = default;

frmKeyEditor* KeyEditors::NewKey() {
    return Show(new frmKeyEditor(keyFolder_, &mainWindow_));
}

frmKeyEditor* KeyEditors::EditKey(const std::optional<glyphix::KeyEntry>& chosenKey) {
    const std::vector<glyphix::KeyEntry> sources = glyphix::ScanSourceKeys(keyFolder_);
    std::vector<glyphix::KeyEntry> offered;
    if (chosenKey) {
        // A compiled key is named after its source file; among several sources of that name,
        // those of the same key name come first.
        for (const glyphix::KeyEntry& source : sources) {
            // Two sources can compile to the same file name. If they are named A and B inside and
            // the chosen key is A, only the first is offered, and it opens without a question.
            if (glyphix::CompiledFileName(source.FileName) == chosenKey->FileName &&
                source.KeyName == chosenKey->KeyName) {
                offered.push_back(source);
            }
        }
        // No source has both names, as when the key name was edited after compiling, so the file
        // name alone decides.
        if (offered.empty()) {
            for (const glyphix::KeyEntry& source : sources) {
                if (glyphix::CompiledFileName(source.FileName) == chosenKey->FileName)
                    offered.push_back(source);
            }
        }
        if (offered.size() == 1) {
            return EditFile(QStringFromPath(keyFolder_ / offered.front().FileName));
        }
    }
    // No key was chosen, or it has no source here: offer them all.
    if (offered.empty()) offered = sources;

    frmChooseKey dialog(offered, &mainWindow_);
    dialog.exec();
    switch (dialog.Chosen()) {
        case frmChooseKey::Choice::Listed:
            return EditFile(QStringFromPath(keyFolder_ / dialog.ChosenKey().FileName));
        case frmChooseKey::Choice::OtherFile:
            return OpenKeyFile();
        case frmChooseKey::Choice::Cancelled:
            break;
    }
    return nullptr;
}

frmKeyEditor* KeyEditors::OpenKeyFile() {
    const QString path = openChooser_(&mainWindow_, QStringFromPath(keyFolder_));
    if (path.isEmpty()) return nullptr;
    return EditFile(path);
}

frmKeyEditor* KeyEditors::EditFile(const QString& path) {
    if (frmKeyEditor* open = EditorOf(path)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    // Owned here until Open succeeds, so a file that can't be read leaves no hidden window behind
    // and never enters the list.
    auto editor = std::make_unique<frmKeyEditor>(keyFolder_, &mainWindow_);
    if (!editor->Open(path, messages_)) return nullptr;
    return Show(editor.release());
}

bool KeyEditors::CloseAll() {
    // Editors() returns a list of its own, so the loop doesn't depend on editors_ while windows
    // close.
    for (frmKeyEditor* editor : Editors()) {
        // The first refusal ends the loop. Editors closed before it stay closed.
        if (!editor->close()) {
            editor->raise();
            editor->activateWindow();
            return false;
        }
    }
    return true;
}

QList<frmKeyEditor*> KeyEditors::Editors() const {
    QList<frmKeyEditor*> open;
    for (const QPointer<frmKeyEditor>& editor : editors_) {
        if (editor) open.append(editor.data());
    }
    return open;
}

frmKeyEditor* KeyEditors::Show(frmKeyEditor* editor) {
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Dropped before the append, since the size of the list sets the offset below.
    editors_.removeAll(nullptr);
    editors_.append(editor);
    connect(editor, &frmKeyEditor::KeyCompiled, this, &KeyEditors::KeyCompiled);
    // The editor can ask whether another window holds a path. Finding itself counts as none.
    editor->SetOtherEditorOf([this, editor](const QString& path) -> frmKeyEditor* {
        frmKeyEditor* open = EditorOf(path);
        return open == editor ? nullptr : open;
    });
    // Each editor opens a little below and to the right of the last, over the main window.
    const QPoint offset(30 * static_cast<int>(editors_.size() - 1) % 240,
                        30 * static_cast<int>(editors_.size() - 1) % 240);
    const QRect screen = editor->screen()->availableGeometry();
    // A main window not yet shown has no useful place, so the screen stands in for it.
    const QRect over = mainWindow_.isVisible() ? mainWindow_.frameGeometry() : screen;
    // The first editor is centred, the second is 30 pixels off, the eighth 210. The ninth is back
    // at the centre, as 240 % 240 is 0.
    QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, editor->size(), over)
                      .translated(offset);
    // Kept on the screen, its title bar first.
    place.moveRight(std::min(place.right(), screen.right()));
    place.moveBottom(std::min(place.bottom(), screen.bottom()));
    // Left and top come last so that they win when the window is larger than the screen. On a
    // screen from 0 to 799, an editor 1000 wide is first moved to left -200, then back to 0.
    place.moveLeft(std::max(place.left(), screen.left()));
    place.moveTop(std::max(place.top(), screen.top()));
    editor->move(place.topLeft());
    // A window shown for the first time comes up on top of its own.
    editor->show();
    editor->activateWindow();
    emit EditorOpened(editor);
    return editor;
}

frmKeyEditor* KeyEditors::EditorOf(const QString& path) const {
    const QString wanted = QFileInfo(path).absoluteFilePath();
    // Finds the same file behind a link or another spelling of its path. It is empty for a file
    // that doesn't exist, hence the test below: two missing files would otherwise count as one.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (frmKeyEditor* editor : Editors()) {
        const QFileInfo open(editor->FilePath());
        if (editor->FilePath() == wanted ||
            (!canonical.isEmpty() && open.canonicalFilePath() == canonical)) {
            return editor;
        }
    }
    return nullptr;
}
