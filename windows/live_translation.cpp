#include "windows/live_translation.h"

#include <QFutureWatcher>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QtConcurrent>
#include <algorithm>

#include "core/key_tables.h"
#include "engine/substitution_engine.h"
#include "windows/long_lines.h"
#include "windows/text_box.h"
#include "windows/text_convert.h"

namespace {

QString Translated(const std::vector<glyphix::CodePair>& pairs, const QString& source,
                   bool encodes) {
    return QStringFromUtf16(glyphix::TranslateWith(pairs, Utf16View(source), encodes));
}

// Puts now in place of shown, the box's text, by replacing only the part between what the two
// share at their start and at their end: a keystroke changes little of a long result, and the
// box then lays out again only the lines it touched. As with setPlainText, the box keeps no undo
// history of it. A CR makes one break of "\r\n" in the box, so the positions of the two texts
// would no longer agree: such a text is put in whole.
void ShowChangedPart(QPlainTextEdit& box, const QString& shown, const QString& now) {
    if (now.contains(u'\r')) {
        SetBoxText(box, now);
        return;
    }
    const qsizetype shorter = std::min(shown.size(), now.size());
    qsizetype front = 0;
    while (front < shorter && shown[front] == now[front])
        ++front;
    qsizetype back = 0;
    while (back < shorter - front && shown[shown.size() - 1 - back] == now[now.size() - 1 - back])
        ++back;
    if (front == shown.size() && front == now.size()) return;
    QTextDocument* document = box.document();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.setPosition(DocumentPosition(*document, front));
    cursor.setPosition(DocumentPosition(*document, shown.size() - back), QTextCursor::KeepAnchor);
    InsertText(cursor, now.mid(front, now.size() - back - front));
    document->setUndoRedoEnabled(true);
}

}  // namespace

LiveTranslation::LiveTranslation(QPlainTextEdit& source, QPlainTextEdit& result, QObject* parent)
    : QObject(parent), source_(source), result_(result) {
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &LiveTranslation::TranslateNow);
    connect(&source_, &QPlainTextEdit::textChanged, this, [this] {
        if (on_) Schedule();
    });
    KeyChanged();
}

LiveTranslation::~LiveTranslation() {
    // A translation still running keeps its own copies of key and text; its result is dropped.
    if (background_) background_->disconnect(this);
}

void LiveTranslation::SetOn(bool on) {
    if (on == on_) return;
    on_ = on;
    if (on_) {
        Schedule();
    } else {
        pending_.stop();
        ++change_;
        SetStatus(QString());
    }
}

void LiveTranslation::SetEncodes(bool encodes) {
    if (encodes == encodes_) return;
    encodes_ = encodes;
    if (on_) Schedule();
}

void LiveTranslation::KeyChanged() {
    pairs_ = glyphix::IsKeyLoaded()
                 ? std::make_shared<const std::vector<glyphix::CodePair>>(glyphix::gCodePairs)
                 : nullptr;
    if (on_) Schedule();
}

bool LiveTranslation::IsTranslatingInBackground() const {
    return background_ != nullptr && background_->isRunning();
}

void LiveTranslation::Schedule() {
    ++change_;
    pending_.start();
}

QString LiveTranslation::TranslatingStatus() const {
    return encodes_ ? tr("Encoding as you type") : tr("Decoding as you type");
}

void LiveTranslation::TranslateNow() {
    if (!on_) return;
    const QString source = TextBoxText(source_);
    if (!pairs_) {
        ShowResult(QString(), tr("Select a key to see the result as you type"));
        return;
    }
    if (source.isEmpty()) {
        ShowResult(QString(), TranslatingStatus());
        return;
    }
    if (source.size() <= kLongPhrase) {
        ShowResult(Translated(*pairs_, source, encodes_), TranslatingStatus());
        return;
    }
    StartInBackground(source);
}

void LiveTranslation::StartInBackground(const QString& source) {
    SetStatus(TranslatingStatus() + QStringLiteral("\u2026"));
    // One at a time: a newer phrase waits for the running one to end, then goes (see
    // BackgroundFinished).
    if (IsTranslatingInBackground()) return;
    if (!background_) {
        background_ = new QFutureWatcher<QString>(this);
        connect(background_, &QFutureWatcherBase::finished, this,
                &LiveTranslation::BackgroundFinished);
    }
    backgroundChange_ = change_;
    ++backgroundStarts_;
    background_->setFuture(QtConcurrent::run([pairs = pairs_, source, encodes = encodes_] {
        return Translated(*pairs, source, encodes);
    }));
}

void LiveTranslation::BackgroundFinished() {
    if (!on_) return;
    if (backgroundChange_ == change_) {
        ShowResult(background_->result(), TranslatingStatus());
        return;
    }
    // The phrase, the key or the direction changed while it ran: translate what is there now,
    // unless a change still waits for its turn of the event loop.
    if (!pending_.isActive()) TranslateNow();
}

void LiveTranslation::ShowResult(const QString& result, const QString& status) {
    ShowChangedPart(result_, TextBoxText(result_), result);
    SetStatus(status);
}

void LiveTranslation::SetStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    emit StatusChanged(status_);
}
