#include "windows/frm_translate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>

#include "core/gallery.h"
#include "core/key_catalogue.h"
#include "core/key_tables.h"
#include "core/messages.h"
#include "core/sample_keys.h"
#include "core/translate.h"
#include "glyphix/program_info.h"
#include "keys/replace_file.h"
#include "windows/controls.h"
#include "windows/dropped_file.h"
#include "windows/event_guard.h"
#include "windows/file_manager.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_gallery.h"
#include "windows/frm_instructions.h"
#include "windows/key_editors.h"
#include "windows/key_sheet_output.h"
#include "windows/labelled_combo_box.h"
#include "windows/live_translation.h"
#include "windows/long_line_text_box.h"
#include "windows/long_lines.h"
#include "windows/program_icon.h"
#include "windows/screen_fit.h"
#include "windows/source_text_box.h"
#include "windows/text_box.h"
#include "windows/text_convert.h"
#include "windows/twips.h"
#include "windows/window_messages.h"

using glyphix::window_messages::kNoMemoryForKeys;
using glyphix::window_messages::kNoMemoryToCopy;
using glyphix::window_messages::kNoMemoryToOpen;
using glyphix::window_messages::kNoMemoryToOpenFolder;
using glyphix::window_messages::kNoMemoryToPaste;
using glyphix::window_messages::kNoMemoryToReadFile;
using glyphix::window_messages::kNoMemoryToSave;
using glyphix::window_messages::kNoMemoryToShowMessage;

frmTranslate::frmTranslate(glyphix::KeyFolder keyFolder, QWidget* parent)
    : QMainWindow(parent),
      keyFolder_(std::move(keyFolder)),
      galleryFolder_(glyphix::GalleryFolder(
          glyphix::BuildLayout(), PathFromQString(QCoreApplication::applicationDirPath()))),
      sampleFolder_(
          glyphix::SampleKeyFolder(PathFromQString(QCoreApplication::applicationDirPath()))),
      textFolder_(QDir::homePath()) {
    setObjectName(QStringLiteral("frmTranslate"));
    setWindowTitle(QStringFromUtf8(glyphix::kProgramName));
    setWindowIcon(ProgramIcon());
    // A fixed single border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    keyEditors_ = std::make_unique<KeyEditors>(keyFolder_.Path, *this, messages_);
    CreateControls();
    CreateMenus();
    CreateConnections();

    keyList_ = std::make_unique<QtComboList>(*cboTranslation);
    catalogue_ = std::make_unique<glyphix::KeyCatalogue>(keyFolder_.Path, *keyList_, messages_,
                                                         state_, waitPointer_);
    keyList_->OnClick([this] {
        RunEventHandler(messages_, kNoMemoryForKeys, [this] {
            catalogue_->KeyChoice();
            liveTranslation_->KeyChanged();
        });
    });
    // As it was left; read, not written, at the start.
    if (settings_.ReadSetting(glyphix::kSettingsApplication, glyphix::kSettingsSection,
                              kTranslateAsYouTypeSetting) == "1") {
        const QSignalBlocker quiet(mnuEdit_TranslateAsYouType);
        mnuEdit_TranslateAsYouType->setChecked(true);
        ShowTranslationAsYouType(true);
    }

    // The client area keeps its size below the menu bar, whatever height the menu bar takes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    KeepOnScreen(*this);
    txtSourcePhrase->setFocus();
}

frmTranslate::~frmTranslate() {
    // The focus moves as the controls go, after this window has stopped being one.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void frmTranslate::CreateControls() {
    const TwipsLayout twips = TwipsLayout::ForDefaultFont();
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(twips.Size(8160, 6660));
    setCentralWidget(client);

    // Created in tab order; the labels take no focus.
    txtSourcePhrase = SetUpTextBox(new SourceTextBox(client), "txtSourcePhrase",
                                   twips.Rect(60, 300, 7995, 1995), tr("Source Phrase"));

    cboTranslation = new LabelledComboBox(client);
    cboTranslation->setObjectName(QStringLiteral("cboTranslation"));
    cboTranslation->setGeometry(twips.Rect(2640, 2940, 2955, 315));
    cboTranslation->setEditable(false);
    cboTranslation->setAccessibleName(tr("Encryption Key"));
    cboTranslation->view()->setAccessibleName(tr("Encryption Keys"));

    cmdEncode =
        MakeButton(client, "cmdTranslate", tr("&Encode"), twips.Rect(2160, 3420, 1755, 375));
    cmdEncode->setProperty("Index", 1);
    cmdDecode =
        MakeButton(client, "cmdTranslate", tr("&Decode"), twips.Rect(4260, 3420, 1755, 375));
    cmdDecode->setProperty("Index", 0);

    // A file dropped on the result box goes in as its text too, never as its address.
    txtTranslatedPhrase = SetUpTextBox(new SourceTextBox(client), "txtTranslatedPhrase",
                                       twips.Rect(60, 4020, 7995, 2175), tr("Result"));

    // Each label's access key gives its control the focus. Alt+E is Encode's, so the key list's
    // label takes the N.
    lblSourcePhrase = MakeLabel(client, "lblSourcePhrase", tr("&Source Phrase"),
                                twips.Rect(60, 120, 2655, 195), txtSourcePhrase);
    lblTranslation = MakeLabel(client, "lblTranslation", tr("&Result"),
                               twips.Rect(60, 3840, 1215, 195), txtTranslatedPhrase);
    lblKey = MakeLabel(client, "lblKey", tr("E&ncryption Key"), twips.Rect(420, 3000, 2175, 255),
                       cboTranslation);
    lblKey->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cmdCopyToClipboard = MakeButton(client, "cmdCopyToClipboard", tr("&Copy to Clipboard"),
                                    twips.Rect(60, 6240, 1575, 375));
    cmdClear = MakeButton(client, "cmdClear", tr("C&lear"), twips.Rect(60, 2340, 1575, 375));

    liveTranslation_ = new LiveTranslation(*txtSourcePhrase, *txtTranslatedPhrase, this);
    lblLiveStatus = new QLabel(this);
    lblLiveStatus->setObjectName(QStringLiteral("lblLiveStatus"));
    lblLiveStatus->setAccessibleName(tr("Translation status"));
    statusBar()->setAccessibleName(tr("Status"));
    // Tall enough for a line of the font whatever the status bar's own margins take.
    lblLiveStatus->setMinimumHeight(lblLiveStatus->sizeHint().height());
    statusBar()->addWidget(lblLiveStatus, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->hide();

    setTabOrder(txtSourcePhrase, cboTranslation);
    setTabOrder(cboTranslation, cmdEncode);
    setTabOrder(cmdEncode, cmdDecode);
    setTabOrder(cmdDecode, txtTranslatedPhrase);
    setTabOrder(txtTranslatedPhrase, cmdCopyToClipboard);
    setTabOrder(cmdCopyToClipboard, cmdClear);
}

void frmTranslate::CreateMenus() {
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile_OpenText = mnuFile->addAction(tr("&Open Text\u2026"));
    mnuFile_OpenText->setObjectName(QStringLiteral("mnuFile_OpenText"));
    mnuFile_OpenText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFile_SaveResultAs = mnuFile->addAction(tr("&Save Result As\u2026"));
    mnuFile_SaveResultAs->setObjectName(QStringLiteral("mnuFile_SaveResultAs"));
    mnuFile_SaveResultAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mnuFile_Line2 = mnuFile->addSeparator();
    mnuFile_Line2->setObjectName(QStringLiteral("mnuFile_Line2"));
    mnuFile_PrintKey = mnuFile->addAction(tr("&Print Key\u2026"));
    mnuFile_PrintKey->setObjectName(QStringLiteral("mnuFile_PrintKey"));
    mnuFile_PrintKey->setShortcut(QKeySequence::Print);
    mnuFile_ExportKey = mnuFile->addAction(tr("Export Key as P&DF\u2026"));
    mnuFile_ExportKey->setObjectName(QStringLiteral("mnuFile_ExportKey"));
    mnuFile_Line1 = mnuFile->addSeparator();
    mnuFile_Line1->setObjectName(QStringLiteral("mnuFile_Line1"));
    mnuFile_Exit = mnuFile->addAction(tr("E&xit"));
    mnuFile_Exit->setObjectName(QStringLiteral("mnuFile_Exit"));

    // Alt+E is Encode's and Alt+D Decode's, so the menu takes the I.
    mnuEdit = menuBar()->addMenu(tr("Ed&it"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    const auto editAction = [this](const char* name, const QString& text,
                                   const QKeySequence& shortcut) {
        QAction* action = mnuEdit->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        return action;
    };
    mnuEdit_Undo = editAction("mnuEdit_Undo", tr("&Undo"), QKeySequence::Undo);
    mnuEdit_Redo = editAction("mnuEdit_Redo", tr("&Redo"), QKeySequence::Redo);
    mnuEdit->addSeparator();
    mnuEdit_Cut = editAction("mnuEdit_Cut", tr("Cu&t"), QKeySequence::Cut);
    mnuEdit_Copy = editAction("mnuEdit_Copy", tr("&Copy"), QKeySequence::Copy);
    mnuEdit_Paste = editAction("mnuEdit_Paste", tr("&Paste"), QKeySequence::Paste);
    mnuEdit_SelectAll = editAction("mnuEdit_SelectAll", tr("Select &All"), QKeySequence::SelectAll);
    mnuEdit_Line2 = mnuEdit->addSeparator();
    mnuEdit_Line2->setObjectName(QStringLiteral("mnuEdit_Line2"));
    // The menu's U is Undo's.
    mnuEdit_UseResultAsSource = mnuEdit->addAction(tr("Use Result as &Source"));
    mnuEdit_UseResultAsSource->setObjectName(QStringLiteral("mnuEdit_UseResultAsSource"));
    mnuEdit_UseResultAsSource->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    mnuEdit_Line1 = mnuEdit->addSeparator();
    mnuEdit_Line1->setObjectName(QStringLiteral("mnuEdit_Line1"));
    mnuEdit_TranslateAsYouType = mnuEdit->addAction(tr("Translate as You T&ype"));
    mnuEdit_TranslateAsYouType->setObjectName(QStringLiteral("mnuEdit_TranslateAsYouType"));
    mnuEdit_TranslateAsYouType->setCheckable(true);

    mnuKey = menuBar()->addMenu(tr("&Key"));
    mnuKey->setObjectName(QStringLiteral("mnuKey"));
    mnuKey_Compile = mnuKey->addAction(tr("&Compile"));
    mnuKey_Compile->setObjectName(QStringLiteral("mnuKey_Compile"));
    mnuKey_Compile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    mnuKey_OpenFolder = mnuKey->addAction(tr("Open Key &Folder"));
    mnuKey_OpenFolder->setObjectName(QStringLiteral("mnuKey_OpenFolder"));
    mnuKey_Line1 = mnuKey->addSeparator();
    mnuKey_Line1->setObjectName(QStringLiteral("mnuKey_Line1"));
    mnuKey_NewKey = mnuKey->addAction(tr("&New Key…"));
    mnuKey_NewKey->setObjectName(QStringLiteral("mnuKey_NewKey"));
    mnuKey_NewKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuKey_EditKey = mnuKey->addAction(tr("&Edit Key…"));
    mnuKey_EditKey->setObjectName(QStringLiteral("mnuKey_EditKey"));
    mnuKey_EditKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    mnuKey_OpenKeyFile = mnuKey->addAction(tr("&Open Key File…"));
    mnuKey_OpenKeyFile->setObjectName(QStringLiteral("mnuKey_OpenKeyFile"));
    mnuKey_Gallery = mnuKey->addAction(tr("Add Key from &Gallery…"));
    mnuKey_Gallery->setObjectName(QStringLiteral("mnuKey_Gallery"));
    mnuKey_RestoreSamples = mnuKey->addAction(tr("&Restore Sample Keys"));
    mnuKey_RestoreSamples->setObjectName(QStringLiteral("mnuKey_RestoreSamples"));

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp_MakingKeys = mnuHelp->addAction(tr("How can I &make my own keys?"));
    mnuHelp_MakingKeys->setObjectName(QStringLiteral("mnuHelp_MakingKeys"));
    mnuHelp_Line1 = mnuHelp->addSeparator();
    mnuHelp_Line1->setObjectName(QStringLiteral("mnuHelp_Line1"));
    mnuHelp_About = mnuHelp->addAction(tr("&About"));
    mnuHelp_About->setObjectName(QStringLiteral("mnuHelp_About"));
    NameMenusForScreenReaders(*menuBar());
}

void frmTranslate::CreateConnections() {
    // Each handler that can run out of memory tells the user so and leaves things as they were.
    connect(cmdEncode, &QPushButton::clicked, this, [this] {
        RunEventHandler(messages_, glyphix::kNoMemoryToTranslateMessage,
                        [this] { cmdTranslate_Click(1); });
    });
    connect(cmdDecode, &QPushButton::clicked, this, [this] {
        RunEventHandler(messages_, glyphix::kNoMemoryToTranslateMessage,
                        [this] { cmdTranslate_Click(0); });
    });
    connect(cmdClear, &QPushButton::clicked, this, &frmTranslate::cmdClear_Click);
    connect(cmdCopyToClipboard, &QPushButton::clicked, this, [this] {
        RunEventHandler(messages_, kNoMemoryToCopy, [this] { cmdCopyToClipboard_Click(); });
    });
    connect(mnuFile_OpenText, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToReadFile, [this] { mnuFile_OpenText_Click(); });
    });
    connect(mnuFile_SaveResultAs, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToSave, [this] { mnuFile_SaveResultAs_Click(); });
    });
    connect(mnuFile_Exit, &QAction::triggered, this, &frmTranslate::mnuFile_Exit_Click);
    // The entries act on the text box the user was typing in; each is what its own context menu
    // and keys do there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == txtSourcePhrase || now == txtTranslatedPhrase)
            lastTextBox_ = static_cast<QPlainTextEdit*>(now);
    });
    connect(mnuEdit, &QMenu::aboutToShow, this, &frmTranslate::UpdateEditMenu);
    // Closed, the menu leaves its keys to work wherever the focus goes next.
    connect(mnuEdit, &QMenu::aboutToHide, this, [this] {
        for (QAction* action : mnuEdit->actions())
            action->setEnabled(true);
    });
    const auto onTextBox = [this](std::string_view outOfMemory, void (QPlainTextEdit::*act)()) {
        return [this, outOfMemory, act] {
            RunEventHandler(messages_, outOfMemory, [this, act] {
                QPlainTextEdit* box = EditedTextBox();
                (box->*act)();
                box->setFocus();
            });
        };
    };
    connect(mnuEdit_Undo, &QAction::triggered, this,
            onTextBox(kNoMemoryToCopy, &QPlainTextEdit::undo));
    connect(mnuEdit_Redo, &QAction::triggered, this,
            onTextBox(kNoMemoryToCopy, &QPlainTextEdit::redo));
    connect(mnuEdit_Cut, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToCopy, [this] {
            auto* box = static_cast<LongLineTextBox*>(EditedTextBox());
            box->CutToClipboard();
            box->setFocus();
        });
    });
    connect(mnuEdit_Copy, &QAction::triggered, this,
            onTextBox(kNoMemoryToCopy, &QPlainTextEdit::copy));
    connect(mnuEdit_Paste, &QAction::triggered, this,
            onTextBox(kNoMemoryToPaste, &QPlainTextEdit::paste));
    connect(mnuEdit_SelectAll, &QAction::triggered, this,
            onTextBox(kNoMemoryToCopy, &QPlainTextEdit::selectAll));
    connect(mnuEdit_UseResultAsSource, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToCopy, [this] { mnuEdit_UseResultAsSource_Click(); });
    });
    connect(mnuEdit_TranslateAsYouType, &QAction::toggled, this,
            &frmTranslate::TranslateAsYouTypeToggled);
    connect(liveTranslation_, &LiveTranslation::StatusChanged, lblLiveStatus,
            [this](const QString& status) {
                lblLiveStatus->setText(status);
                // Under the label's fixed name, what a screen reader says of it.
                lblLiveStatus->setAccessibleDescription(status);
            });
    connect(mnuFile_PrintKey, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { mnuFile_PrintKey_Click(); });
    });
    connect(mnuFile_ExportKey, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToSave, [this] { mnuFile_ExportKey_Click(); });
    });
    connect(mnuKey_Compile, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { mnuKey_Compile_Click(); });
    });
    connect(mnuKey_OpenFolder, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpenFolder, [this] { mnuKey_OpenFolder_Click(); });
    });
    connect(mnuKey_NewKey, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { keyEditors_->NewKey(); });
    });
    connect(mnuKey_EditKey, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { mnuKey_EditKey_Click(); });
    });
    connect(mnuKey_OpenKeyFile, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { keyEditors_->OpenKeyFile(); });
    });
    connect(mnuKey_RestoreSamples, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryForKeys, [this] { mnuKey_RestoreSamples_Click(); });
    });
    connect(mnuKey_Gallery, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { mnuKey_Gallery_Click(); });
    });
    connect(keyEditors_.get(), &KeyEditors::KeyCompiled, this, [this](const QString& fileName) {
        RunEventHandler(messages_, kNoMemoryForKeys, [&] { ShowCompiledKey(fileName); });
    });
    connect(mnuHelp_MakingKeys, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { mnuHelp_MakingKeys_Click(); });
    });
    connect(mnuHelp_About, &QAction::triggered, this, [this] {
        RunEventHandler(messages_, kNoMemoryToOpen, [this] { mnuHelp_About_Click(); });
    });
    // After the drop has ended, so that the program the file came from isn't kept waiting.
    for (QPlainTextEdit* box : {txtSourcePhrase, txtTranslatedPhrase}) {
        connect(static_cast<SourceTextBox*>(box), &SourceTextBox::InsertRefused, this,
                [this](const QString& message) {
                    RunEventHandler(messages_, kNoMemoryToShowMessage,
                                    [&] { messages_.ShowMessage(message.toStdString()); });
                });
    }
}

QPlainTextEdit* frmTranslate::EditedTextBox() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus == txtSourcePhrase || focus == txtTranslatedPhrase)
        return static_cast<QPlainTextEdit*>(focus);
    return lastTextBox_ ? lastTextBox_ : txtSourcePhrase;
}

void frmTranslate::UpdateEditMenu() {
    const QPlainTextEdit* box = EditedTextBox();
    const bool selected = box->textCursor().hasSelection();
    mnuEdit_Undo->setEnabled(box->document()->isUndoAvailable());
    mnuEdit_Redo->setEnabled(box->document()->isRedoAvailable());
    mnuEdit_Cut->setEnabled(selected && !box->isReadOnly());
    mnuEdit_Copy->setEnabled(selected);
    mnuEdit_Paste->setEnabled(box->canPaste());
    mnuEdit_SelectAll->setEnabled(!box->document()->isEmpty());
}

void frmTranslate::keyPressEvent(QKeyEvent* event) {
    // cmdClear is the cancel button: an Esc that no control of the window took for itself clicks
    // it. An open key list takes its own Esc and only closes, so the typed text stays.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        // Clicking the button, instead of calling the handler, keeps Esc and the mouse on one path
        // and does nothing while the button is disabled.
        cmdClear->click();
        return;
    }
    // Other keys go to the base class; without this call the window would swallow them.
    QMainWindow::keyPressEvent(event);
}

void frmTranslate::Load() {
    RunEventHandler(messages_, kNoMemoryForKeys, [this] { LoadListAndTell(); });
}

void frmTranslate::LoadListAndTell() {
    const std::size_t listed = catalogue_->LoadList();
    liveTranslation_->KeyChanged();
    if (listed == 0) {
        const QString directory = QDir::toNativeSeparators(QStringFromPath(keyFolder_.Path));
        const QString text =
            QStringLiteral("Unable to find any encryption key files in ") + directory +
            QStringLiteral(".\r\n\r\n") +
            QStringLiteral("You will not be able to do much until you get some keys.");
        messages_.ShowMessage(text.toStdString());
    }
}

void frmTranslate::cmdTranslate_Click(int Index) {
    // With translate as you type on, the button used last sets the direction it follows.
    liveTranslation_->SetEncodes(Index != 0);
    const QString source = TextBoxText(*txtSourcePhrase);
    if (!glyphix::IsKeyLoaded()) {
        messages_.ShowMessage("You need to select a Encryption Key first");
        return;
    }
    if (source.isEmpty()) {
        messages_.ShowMessage("Type something in the source first.");
        return;
    }
    const glyphix::WaitPointerGuard wait(waitPointer_);
    const std::u16string result = glyphix::Translate(Utf16View(source), Index != 0);
    SetBoxText(*txtTranslatedPhrase, QStringFromUtf16(result));
}

void frmTranslate::cmdClear_Click() {
    // Ctrl+Z brings back what Clear or Esc removed.
    ReplaceAllText(*txtSourcePhrase, QString());
    txtSourcePhrase->setFocus();
}

void frmTranslate::cmdCopyToClipboard_Click() {
    const glyphix::WaitPointerGuard wait(waitPointer_);
    // The text is taken first: when there is no memory for it, the clipboard keeps what it had.
    const QString text = TextBoxText(*txtTranslatedPhrase);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Runs even when the result box is empty, in which case the clipboard loses what it held.
    clipboard->clear();
    clipboard->setText(text);
}

// Ignoring the event is what keeps the window open. Exit has already called CloseAll before
// closeAllWindows leads here, so CloseAll has to cope with a second call.
void frmTranslate::closeEvent(QCloseEvent* event) {
    // An editor with changes the user wants to keep keeps the program open.
    if (keyEditors_->CloseAll()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void frmTranslate::ShowCompiledKey(const QString& compiledFileName) {
    static_cast<void>(catalogue_->LoadList());
    liveTranslation_->KeyChanged();
    const std::string fileName = PathFromQString(compiledFileName).string();
    for (int index = 0; index < keyList_->Count(); ++index) {
        const auto id = static_cast<std::size_t>(keyList_->ItemData(index));
        if (id < glyphix::gKeyList.size() && glyphix::gKeyList[id].FileName == fileName) {
            keyList_->SetListIndex(index);
            return;
        }
    }
}

// Hands the editors a copy of the selected entry, so a later rescan of gKeyList can't change it
// under them. With no row selected, or with an index out of range, chosen stays empty and EditKey
// is still called, so it must handle that case.
void frmTranslate::mnuKey_EditKey_Click() {
    std::optional<glyphix::KeyEntry> chosen;
    if (const int index = keyList_->ListIndex(); index >= 0) {
        const auto id = static_cast<std::size_t>(keyList_->ItemData(index));
        if (id < glyphix::gKeyList.size()) chosen = glyphix::gKeyList[id];
    }
    keyEditors_->EditKey(chosen);
}

void frmTranslate::mnuFile_OpenText_Click() {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Text"), textFolder_,
                                                      tr("Text files (*.txt);;All files (*)"));
    // The dialog returns an empty path when the user cancels.
    if (path.isEmpty()) return;
    // Remembered before the file is read, so the next dialog starts in this folder even if reading
    // fails. Save Result As shares the same folder.
    textFolder_ = QFileInfo(path).absolutePath();
    // Read as a dropped file is: the same encodings, limits and messages.
    const glyphix::Result<QString> text = ReadDroppedFile(path);
    // On failure the source box hasn't been touched yet and keeps its text.
    if (!text) {
        messages_.ShowMessage(text.error().Message);
        return;
    }
    // One edit, so that Ctrl+Z brings back what the box held before.
    const glyphix::WaitPointerGuard wait(waitPointer_);
    ReplaceAllText(*txtSourcePhrase, *text);
    txtSourcePhrase->setFocus();
}

void frmTranslate::mnuFile_SaveResultAs_Click() {
    QFileDialog dialog(this, tr("Save Result As"), textFolder_,
                       tr("Text files (*.txt);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets .txt, before the dialog asks about replacing a file.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    if (path.isEmpty()) return;
    textFolder_ = QFileInfo(path).absolutePath();
    const QByteArray utf8 = TextBoxText(*txtTranslatedPhrase).toUtf8();
    // Whole or not at all: a failed save leaves the file as it was.
    const glyphix::Result<void> written = glyphix::ReplaceFile(
        PathFromQString(path),
        std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!written) {
        messages_.ShowMessage(glyphix::FileErrorMessage(written.error()));
        return;
    }
    messages_.ShowMessage(
        glyphix::window_messages::ResultSavedMessage(QDir::toNativeSeparators(path).toStdString()));
}

void frmTranslate::mnuEdit_UseResultAsSource_Click() {
    const glyphix::WaitPointerGuard wait(waitPointer_);
    // The result is read in full before the source box changes, and the result box keeps its text.
    // A further Encode or Decode then works on that text.
    ReplaceAllText(*txtSourcePhrase, TextBoxText(*txtTranslatedPhrase));
    txtSourcePhrase->setFocus();
}

void frmTranslate::ShowTranslationAsYouType(bool on) {
    liveTranslation_->SetOn(on);
    statusBar()->setVisible(on);
}

void frmTranslate::TranslateAsYouTypeToggled(bool on) {
    ShowTranslationAsYouType(on);
    settings_.WriteSetting(glyphix::kSettingsApplication, glyphix::kSettingsSection,
                           kTranslateAsYouTypeSetting, on ? "1" : "0");
}

std::optional<glyphix::KeySheet> frmTranslate::SelectedKeySheet() {
    const int index = keyList_->ListIndex();
    if (index < 0 || !glyphix::IsKeyLoaded()) {
        messages_.ShowMessage("You need to select a Encryption Key first");
        return std::nullopt;
    }
    const auto id = static_cast<std::size_t>(keyList_->ItemData(index));
    if (id >= glyphix::gKeyList.size()) return std::nullopt;
    const glyphix::KeyEntry& entry = glyphix::gKeyList[id];
    return glyphix::KeySheet{entry.KeyName, entry.Version, glyphix::gCodePairs};
}

void frmTranslate::mnuFile_PrintKey_Click() {
    if (const auto sheet = SelectedKeySheet()) PrintKeySheet(*this, *sheet);
}

void frmTranslate::mnuFile_ExportKey_Click() {
    if (const auto sheet = SelectedKeySheet()) ExportKeySheetAsPdf(*this, messages_, *sheet);
}

void frmTranslate::mnuFile_Exit_Click() {
    // Asked first, so that one refusal stops the exit while this window is still open.
    if (!keyEditors_->CloseAll()) return;
    QApplication::closeAllWindows();
    // Ends the event loop even if the application isn't set to quit with its last window.
    QCoreApplication::quit();
}

void frmTranslate::mnuKey_Compile_Click() {
    {
        frmCompile dialog(keyFolder_.Path, this);
        dialog.Load();
        dialog.exec();
    }
    // Only the start tells the user that no keys were found; a rescan shows the list as it is.
    static_cast<void>(catalogue_->LoadList());
    liveTranslation_->KeyChanged();
}

// Says what came back and what was kept, one line a sample, and lists the keys again.
void frmTranslate::mnuKey_RestoreSamples_Click() {
    messages_.ShowMessage(glyphix::RestoreSampleKeysMessage(keyFolder_.Path, sampleFolder_));
    static_cast<void>(catalogue_->LoadList());
    liveTranslation_->KeyChanged();
}

void frmTranslate::mnuKey_Gallery_Click() {
    std::optional<QString> copyToEdit;
    {
        frmGallery dialog(galleryFolder_, keyFolder_.Path, this);
        connect(&dialog, &frmGallery::KeyAdded, this, [this](const QString& fileName) {
            RunEventHandler(messages_, kNoMemoryForKeys, [&] { ShowCompiledKey(fileName); });
        });
        dialog.Load();
        dialog.exec();
        copyToEdit = dialog.CopyToEdit();
    }
    if (copyToEdit) keyEditors_->EditFile(*copyToEdit);
}

void frmTranslate::mnuKey_OpenFolder_Click() {
    const QString folder = QStringFromPath(keyFolder_.Path);
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir()) {
        messages_.ShowMessage(
            (QStringLiteral("The key folder ") + shown + QStringLiteral(" could not be found."))
                .toStdString());
        return;
    }
    if (!DesktopOpensFolders() || !QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        messages_.ShowMessage((QStringLiteral("No file manager could open the key folder ") +
                               shown + QStringLiteral("."))
                                  .toStdString());
    }
}

void frmTranslate::mnuHelp_MakingKeys_Click() {
    // Beside the executable, the help's own words say where source keys go; elsewhere it names
    // the folder.
    const QString keyFolder = keyFolder_.Kind == glyphix::KeyFolderKind::ProgramDirectory
                                  ? QString()
                                  : QDir::toNativeSeparators(QStringFromPath(keyFolder_.Path));
    // The dialog has this window as parent but lives on the stack. That is sound because it is
    // destroyed on return, which removes it from the parent's children before the parent could
    // delete it.
    frmInstructions dialog(this, keyFolder);
    dialog.exec();
}

void frmTranslate::mnuHelp_About_Click() {
    frmAbout dialog(this);
    dialog.exec();
}
