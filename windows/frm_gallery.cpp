/*
 * Lets the user browse a folder of ready-made keys, see each at work on a sample text and copy one
 * into the key folder. Load fills keys_ and the list in the same order; selecting a row reads that
 * key's pairs into pairs_, offers a fitting sample and starts a KeyTrial, whose Finished signal
 * brings the encoded and decoded texts back. Both ways of taking a key go through CopySelected,
 * which asks for another name until the copy is made, fails for another reason or is cancelled.
 */
#include "windows/frm_gallery.h"

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "keys/charset.h"
#include "keys/source_key.h"
#include "windows/controls.h"
#include "windows/event_guard.h"
#include "windows/key_trial.h"
#include "windows/list_box.h"
#include "windows/text_box.h"
#include "windows/text_convert.h"
#include "windows/twips.h"
#include "windows/window_messages.h"

namespace {

// The whole plain side has to match: a pair for "he" does not count as holding "e".
bool HoldsPlainSide(const std::vector<glyphix::CodePair>& pairs, std::u32string_view side) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const glyphix::CodePair& pair) { return pair.FromText == side; });
}

// A sample in the script the key's plain sides are written in, so that every key shows what it
// does before the user types anything.
QString OfferedSample(const std::vector<glyphix::CodePair>& pairs) {
    // The first match decides, so a key with both e and α gets the Latin sample. The last of the
    // three letters is the Cyrillic а, not the Latin one that looks the same.
    if (HoldsPlainSide(pairs, U"e")) return QStringLiteral("Hello, World! SOS 2027");
    if (HoldsPlainSide(pairs, U"α")) return QStringLiteral("Καλημέρα κόσμε");
    if (HoldsPlainSide(pairs, U"а")) return QStringLiteral("Съешь же ещё этих мягких булок");
    std::u32string sample;
    // For any other script the plain sides of the first twelve pairs, joined, are the sample; a
    // key without pairs gets an empty one.
    for (std::size_t i = 0; i < pairs.size() && i < 12; ++i)
        sample += pairs[i].FromText;
    return QString::fromStdString(glyphix::Utf32ToUtf8(sample));
}

std::optional<QString> AskForName(QWidget* parent, const QString& message, const QString& offered) {
    bool ok = false;
    const QString name =
        QInputDialog::getText(parent, QObject::tr("Add Key from Gallery"),
                              message + QStringLiteral("\n\n") + QObject::tr("Key name:"),
                              QLineEdit::Normal, offered, &ok);
    // Cancel is told apart from an empty name by ok alone: an empty name that was confirmed is
    // returned and judged like any other.
    if (!ok) return std::nullopt;
    return name;
}

}  // namespace

// The window starts with an empty list, so Load has to be called before it is shown. Names are
// asked for with an input dialog unless SetNameAsker puts something else in its place.
frmGallery::frmGallery(std::filesystem::path galleryFolder, std::filesystem::path keyFolder,
                       QWidget* parent)
    : QDialog(parent),
      galleryFolder_(std::move(galleryFolder)),
      keyFolder_(std::move(keyFolder)),
      trial_(std::make_unique<KeyTrial>()),
      nameAsker_(AskForName) {
    const TwipsLayout twips =
        SetUpFixedWindow(this, "frmGallery", tr("Add Key from Gallery"), Qt::Dialog, 8400, 5700);
    // The controls come first, because the connections and the focus below need them to exist.
    CreateControls(twips);
    CreateConnections();
    lstGallery->setFocus();
}

// Defined here, where KeyTrial is a complete type: the header only declares it, and the unique_ptr
// that owns it could not delete it there.
frmGallery::~frmGallery() = default;

void frmGallery::CreateControls(const TwipsLayout& twips) {
    lstGallery = new ListBox(this);
    lstGallery->setObjectName(QStringLiteral("lstGallery"));
    lstGallery->setAccessibleName(tr("Keys in the gallery"));
    lstGallery->setGeometry(twips.Rect(60, 360, 2400, 4620));
    // Each box is made before its label, since MakeLabel takes the box as the buddy that Alt+K,
    // here, moves the focus to.
    lblGallery = MakeLabel(this, "lblGallery", tr("&Keys in the gallery"),
                           twips.Rect(60, 120, 2400, 255), lstGallery);

    lblDescription =
        MakeLabel(this, "lblDescription", QString(), twips.Rect(2580, 120, 5760, 1335));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    txtSample =
        MakeTextBox(this, "txtSample", twips.Rect(2580, 1800, 5760, 900), tr("Sample text"));
    lblSample = MakeLabel(this, "lblSample", tr("&Sample text"), twips.Rect(2580, 1560, 5760, 255),
                          txtSample);
    txtEncoded = MakeTextBox(this, "txtEncoded", twips.Rect(2580, 3000, 5760, 900), tr("Encoded"));
    txtEncoded->setReadOnly(true);
    // The access key is O, as E belongs to Edit a Copy.
    lblEncoded = MakeLabel(this, "lblEncoded", tr("Enc&oded"), twips.Rect(2580, 2760, 5760, 255),
                           txtEncoded);
    txtDecoded =
        MakeTextBox(this, "txtDecoded", twips.Rect(2580, 4200, 5760, 780), tr("Decoded back"));
    txtDecoded->setReadOnly(true);
    lblDecoded = MakeLabel(this, "lblDecoded", tr("&Decoded back"),
                           twips.Rect(2580, 3960, 5760, 255), txtDecoded);

    cmdAdd = MakeButton(this, "cmdAdd", tr("&Add"), twips.Rect(2580, 5160, 1455, 375));
    cmdAdd->setDefault(true);
    cmdEditCopy =
        MakeButton(this, "cmdEditCopy", tr("&Edit a Copy"), twips.Rect(4140, 5160, 1815, 375));
    cmdClose = MakeButton(this, "cmdClose", tr("Close"), twips.Rect(7005, 5160, 1335, 375));

    setTabOrder(lstGallery, txtSample);
    setTabOrder(txtSample, txtEncoded);
    setTabOrder(txtEncoded, txtDecoded);
    setTabOrder(txtDecoded, cmdAdd);
    setTabOrder(cmdAdd, cmdEditCopy);
    setTabOrder(cmdEditCopy, cmdClose);
}

void frmGallery::CreateConnections() {
    using glyphix::window_messages::kNoMemoryForKeys;
    using glyphix::window_messages::kNoMemoryToCompile;
    connect(lstGallery, &QListWidget::currentRowChanged, this,
            [this] { RunEventHandler(messages_, kNoMemoryForKeys, [this] { ShowChosenKey(); }); });
    connect(txtSample, &QPlainTextEdit::textChanged, this,
            [this] { RunEventHandler(messages_, kNoMemoryForKeys, [this] { TrySample(); }); });
    // The trial's result arrives by this signal, not as a return value of Try.
    connect(trial_.get(), &KeyTrial::Finished, this, &frmGallery::ShowTrial);
    connect(cmdAdd, &QPushButton::clicked, this,
            [this] { RunEventHandler(messages_, kNoMemoryToCompile, [this] { cmdAdd_Click(); }); });
    connect(cmdEditCopy, &QPushButton::clicked, this, [this] {
        RunEventHandler(messages_, kNoMemoryToCompile, [this] { cmdEditCopy_Click(); });
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmGallery::Load() {
    RunEventHandler(messages_, glyphix::window_messages::kNoMemoryForKeys, [this] {
        // keys_ is filled before the list, because SelectedKey uses a list row as an index into
        // it.
        keys_ = glyphix::ListGallery(galleryFolder_);
        lstGallery->clear();
        for (const glyphix::GalleryKey& key : keys_)
            lstGallery->addItem(QString::fromStdString(key.KeyName));
        // Set both ways, so that a later Load that finds keys enables the buttons again.
        cmdAdd->setEnabled(!keys_.empty());
        cmdEditCopy->setEnabled(!keys_.empty());
        if (keys_.empty()) {
            lblDescription->setText(
                tr("The gallery at %1 holds no keys.").arg(QStringFromPath(galleryFolder_)));
            return;
        }
        // The change of row runs ShowChosenKey through its connection, which fills in the
        // description and the sample.
        lstGallery->setCurrentRow(0);
    });
}

// The pointer leads into keys_, so it holds only until Load fills that again. The row is -1 while
// nothing is selected, which gives nullptr.
const glyphix::GalleryKey* frmGallery::SelectedKey() const {
    const int row = lstGallery->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= keys_.size()) return nullptr;
    return &keys_[static_cast<std::size_t>(row)];
}

void frmGallery::ShowChosenKey() {
    const glyphix::GalleryKey* key = SelectedKey();
    if (key == nullptr) return;
    lblDescription->setText(QString::fromStdString(key->Description) + QStringLiteral("\n\n") +
                            tr("Follows: %1").arg(QString::fromStdString(key->Source)));
    const glyphix::Result<glyphix::SourceKeyPairs> read =
        glyphix::ReadSourceKeyPairs(galleryFolder_ / key->FileName);
    // A key that can't be read leaves no pairs rather than those of the key shown before. pairs_
    // is set ahead of the sample, as a change of the sample's text runs TrySample, which uses it.
    pairs_ = read ? read->Pairs : std::vector<glyphix::CodePair>{};
    // A sample the user wrote stays; the window's own follows the key's script.
    if (TextBoxText(*txtSample) == offeredSample_) {
        // The box and offeredSample_ both start empty, so the first key selected puts its sample
        // in. A user who clears the box later keeps it empty, since it then differs from the
        // sample offered.
        offeredSample_ = OfferedSample(pairs_);
        ReplaceAllText(*txtSample, offeredSample_);
    }
    // Needed even though a new sample starts a trial by itself: when the text stays the same,
    // textChanged is silent but the pairs are new.
    trial_->Try(pairs_, TextBoxText(*txtSample));
}

void frmGallery::TrySample() {
    trial_->Try(pairs_, TextBoxText(*txtSample));
}

// Only txtSample's textChanged is connected, so filling these two boxes starts no further trial.
void frmGallery::ShowTrial(const TrialResult& result) {
    txtEncoded->setPlainText(result.Encoded);
    txtDecoded->setPlainText(result.Decoded);
}

std::optional<glyphix::GalleryAddOutcome> frmGallery::CopySelected(glyphix::GalleryCopyKind kind) {
    const glyphix::GalleryKey* key = SelectedKey();
    if (key == nullptr) {
        messages_.ShowMessage("Please select a key of the gallery first.");
        return std::nullopt;
    }
    // No name on the first pass; later passes carry the user's answer.
    std::optional<std::string> name;
    for (;;) {
        glyphix::GalleryAddOutcome outcome =
            glyphix::AddGalleryKey(*key, galleryFolder_, keyFolder_, name, kind);
        // Only a taken or a bad name goes round again; every other status ends the loop, with or
        // without a copy.
        if (outcome.Status != glyphix::GalleryAddStatus::NameTaken &&
            outcome.Status != glyphix::GalleryAddStatus::BadName) {
            // A copy to edit shows itself in the editor; everything else is told.
            if (!outcome.Added() || kind == glyphix::GalleryCopyKind::CopyAndCompile) {
                messages_.ShowMessage(outcome.Message);
            }
            if (!outcome.Added()) return std::nullopt;
            return outcome;
        }
        // If "Morse" is taken and the outcome has "Morse 2" as its FreeName, "Morse 2" is offered;
        // without a FreeName the refused name comes back for the user to change.
        const QString offered = outcome.FreeName.empty() ? QString::fromStdString(outcome.KeyName)
                                                         : QString::fromStdString(outcome.FreeName);
        const std::optional<QString> answer =
            nameAsker_(this, QString::fromStdString(outcome.Message), offered);
        if (!answer) return std::nullopt;
        name = answer->toStdString();
    }
}

void frmGallery::cmdAdd_Click() {
    if (const auto added = CopySelected(glyphix::GalleryCopyKind::CopyAndCompile)) {
        // The window stays open after this, so more keys can be added in one visit.
        emit KeyAdded(QString::fromStdString(added->CompiledFileName));
    }
}

void frmGallery::cmdEditCopy_Click() {
    if (const auto copied = CopySelected(glyphix::GalleryCopyKind::CopyOnly)) {
        // Stored before accept() closes the window, because CopyToEdit is read once it has closed.
        copyToEdit_ = QStringFromPath(keyFolder_ / copied->SourceFileName);
        // The editor is a window of its own beside the main one; this modal one gives way.
        accept();
    }
}
