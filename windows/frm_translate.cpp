#include "windows/frm_translate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/key_catalogue.h"
#include "core/key_tables.h"
#include "core/substitution_engine.h"
#include "windows/frm_about.h"
#include "windows/frm_compile.h"
#include "windows/frm_instructions.h"
#include "windows/program_icon.h"
#include "windows/text_box.h"
#include "windows/text_convert.h"
#include "windows/twips.h"

namespace {

QPlainTextEdit* MakeTextBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in every other box of the window.
    box->setTabChangesFocus(true);
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // The main window has no default button: Enter in a text box starts a new line.
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

frmTranslate::frmTranslate(std::filesystem::path programDirectory, QWidget* parent)
    : QMainWindow(parent), programDirectory_(std::move(programDirectory)) {
    setObjectName(QStringLiteral("frmTranslate"));
    setWindowTitle(QStringLiteral("Glyphix!"));
    setWindowIcon(ProgramIcon());
    // A fixed single border: minimize and close, no maximize.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    createControls();
    createMenus();
    createConnections();

    keyList_ = std::make_unique<QtComboList>(*cboTranslation);
    catalogue_ = std::make_unique<glyphix::KeyCatalogue>(programDirectory_, *keyList_, messages_,
                                                         settings_, waitPointer_);
    keyList_->OnClick([this] { catalogue_->KeyChoice(); });

    // The client area keeps its size below the menu bar, whatever height the menu bar takes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    txtSourcePhrase->setFocus();
}

frmTranslate::~frmTranslate() = default;

void frmTranslate::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(TwipsSize(8160, 6660));
    setCentralWidget(client);

    // Created in tab order; the labels take no focus.
    txtSourcePhrase = MakeTextBox(client, "txtSourcePhrase", TwipsRect(60, 300, 7995, 1995));

    cboTranslation = new QComboBox(client);
    cboTranslation->setObjectName(QStringLiteral("cboTranslation"));
    cboTranslation->setGeometry(TwipsRect(2640, 2940, 2955, 315));
    cboTranslation->setEditable(false);

    cmdEncode = MakeButton(client, "cmdTranslate", tr("&Encode"), TwipsRect(2160, 3420, 1755, 375));
    cmdEncode->setProperty("Index", 1);
    cmdDecode = MakeButton(client, "cmdTranslate", tr("&Decode"), TwipsRect(4260, 3420, 1755, 375));
    cmdDecode->setProperty("Index", 0);

    txtTranslatedPhrase =
        MakeTextBox(client, "txtTranslatedPhrase", TwipsRect(60, 4020, 7995, 2175));

    lblSourcePhrase =
        MakeLabel(client, "lblSourcePhrase", tr("Source Phrase"), TwipsRect(60, 120, 2655, 195));
    lblTranslation =
        MakeLabel(client, "lblTranslation", tr("Result"), TwipsRect(60, 3840, 1215, 195));
    lblKey = MakeLabel(client, "lblKey", tr("Encryption Key"), TwipsRect(420, 3000, 2175, 255));
    lblKey->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cmdCopyToClipboard = MakeButton(client, "cmdCopyToClipboard", tr("&Copy to Clipboard"),
                                    TwipsRect(60, 6240, 1575, 375));
    cmdClear = MakeButton(client, "cmdClear", tr("C&lear"), TwipsRect(60, 2340, 1575, 375));

    setTabOrder(txtSourcePhrase, cboTranslation);
    setTabOrder(cboTranslation, cmdEncode);
    setTabOrder(cmdEncode, cmdDecode);
    setTabOrder(cmdDecode, txtTranslatedPhrase);
    setTabOrder(txtTranslatedPhrase, cmdCopyToClipboard);
    setTabOrder(cmdCopyToClipboard, cmdClear);
}

void frmTranslate::createMenus() {
    mnuFile = menuBar()->addMenu(tr("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFile_Exit = mnuFile->addAction(tr("E&xit"));
    mnuFile_Exit->setObjectName(QStringLiteral("mnuFile_Exit"));

    mnuKey = menuBar()->addMenu(tr("&Key"));
    mnuKey->setObjectName(QStringLiteral("mnuKey"));
    mnuKey_Compile = mnuKey->addAction(tr("&Compile"));
    mnuKey_Compile->setObjectName(QStringLiteral("mnuKey_Compile"));
    mnuKey_Compile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));

    mnuHelp = menuBar()->addMenu(tr("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp_MakingKeys = mnuHelp->addAction(tr("How can I &make my own keys?"));
    mnuHelp_MakingKeys->setObjectName(QStringLiteral("mnuHelp_MakingKeys"));
    mnuHelp_Line1 = mnuHelp->addSeparator();
    mnuHelp_Line1->setObjectName(QStringLiteral("mnuHelp_Line1"));
    mnuHelp_About = mnuHelp->addAction(tr("&About"));
    mnuHelp_About->setObjectName(QStringLiteral("mnuHelp_About"));
}

void frmTranslate::createConnections() {
    connect(cmdEncode, &QPushButton::clicked, this, [this] { cmdTranslate_Click(1); });
    connect(cmdDecode, &QPushButton::clicked, this, [this] { cmdTranslate_Click(0); });
    connect(cmdClear, &QPushButton::clicked, this, &frmTranslate::cmdClear_Click);
    connect(cmdCopyToClipboard, &QPushButton::clicked, this,
            &frmTranslate::cmdCopyToClipboard_Click);
    connect(mnuFile_Exit, &QAction::triggered, this, &frmTranslate::mnuFile_Exit_Click);
    connect(mnuKey_Compile, &QAction::triggered, this, &frmTranslate::mnuKey_Compile_Click);
    connect(mnuHelp_MakingKeys, &QAction::triggered, this, &frmTranslate::mnuHelp_MakingKeys_Click);
    connect(mnuHelp_About, &QAction::triggered, this, &frmTranslate::mnuHelp_About_Click);

    // cmdClear is the cancel button: Esc anywhere in the window clicks it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("cancelShortcut"));
    connect(escape, &QShortcut::activated, cmdClear, &QPushButton::click);
}

void frmTranslate::Load() {
    catalogue_->LoadList();
    if (cboTranslation->count() == 0) {
        const QString directory = QDir::toNativeSeparators(QStringFromPath(programDirectory_));
        const QString text =
            QStringLiteral("Unable to find any encryption key files in ") + directory +
            QStringLiteral(".\r\n\r\n") +
            QStringLiteral("You will not be able to do much until you get some keys.");
        messages_.ShowMessage(text.toStdString());
    }
}

void frmTranslate::cmdTranslate_Click(int Index) {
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
    txtTranslatedPhrase->setPlainText(QStringFromUtf16(result));
}

void frmTranslate::cmdClear_Click() {
    txtSourcePhrase->clear();
    txtSourcePhrase->setFocus();
}

void frmTranslate::cmdCopyToClipboard_Click() {
    const glyphix::WaitPointerGuard wait(waitPointer_);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(TextBoxText(*txtTranslatedPhrase));
}

void frmTranslate::mnuFile_Exit_Click() {
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void frmTranslate::mnuKey_Compile_Click() {
    {
        frmCompile dialog(programDirectory_, this);
        dialog.Load();
        dialog.exec();
    }
    catalogue_->LoadList();
}

void frmTranslate::mnuHelp_MakingKeys_Click() {
    frmInstructions dialog(this);
    dialog.exec();
}

void frmTranslate::mnuHelp_About_Click() {
    frmAbout dialog(this);
    dialog.exec();
}
