#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/key_entry.h"

class QWidget;
class frmKeyEditor;

namespace glyphix {
class MessageBox;
}

// The main window's Key Editors: New Key, Edit Key and Open Key File open one, a file already
// open in one brings that one forward, and all of them close before the program ends.
class KeyEditors : public QObject {
    Q_OBJECT

public:
    // Asks for a source key file to open: its path, or an empty text when the user cancels.
    using OpenChooser = std::function<QString(QWidget* parent, const QString& folder)>;

    KeyEditors(std::filesystem::path keyFolder, QWidget& mainWindow, glyphix::MessageBox& messages);
    ~KeyEditors() override;

    // Key > New Key…: an editor of an empty key.
    frmKeyEditor* NewKey();
    // Key > Edit Key…: the source key of the compiled key chosen in the main window when the
    // key folder holds one, else a choice among the key folder's source keys.
    frmKeyEditor* EditKey(const std::optional<glyphix::KeyEntry>& chosenKey);
    // Key > Open Key File…: a source key file anywhere, through a file dialog.
    frmKeyEditor* OpenKeyFile();
    // The editor of the file at path, the one already open when there is one. Nothing when the
    // file can't be read (the user was told why).
    frmKeyEditor* EditFile(const QString& path);

    // Closes every editor, each asking about its unsaved changes; false when one stays open.
    bool CloseAll();
    QList<frmKeyEditor*> Editors() const;

    void SetOpenChooser(OpenChooser chooser) { openChooser_ = std::move(chooser); }

signals:
    // An editor compiled a key into the key folder, as this bare file name.
    void KeyCompiled(const QString& compiledFileName);
    // An editor has opened, shown and active.
    void EditorOpened(frmKeyEditor* editor);

private:
    frmKeyEditor* Show(frmKeyEditor* editor);
    frmKeyEditor* EditorOf(const QString& path) const;

    std::filesystem::path keyFolder_;
    QWidget& mainWindow_;
    glyphix::MessageBox& messages_;
    QList<QPointer<frmKeyEditor>> editors_;
    OpenChooser openChooser_;
};
