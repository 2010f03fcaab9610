#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "keys/code_pair.h"

class QPlainTextEdit;
template <typename T>
class QFutureWatcher;

// Translate as you type: while it is on, the result box follows every change of the source box
// and of the active key, in the direction of the button the user clicked last. A phrase of up to
// kLongPhrase characters is translated at once, on the next turn of the event loop (so a paste or
// a burst of keys is translated once); a longer one in the background, where a newer phrase
// replaces a translation still running as soon as it ends, so no keystroke ever waits for one.
// No message box is shown for it: what keeps a result from being shown is said by
// StatusChanged.
class LiveTranslation : public QObject {
    Q_OBJECT

public:
    // Up to this many characters (UTF-16 units), a translation takes well under the time between
    // two keystrokes even for the largest key, result box included.
    static constexpr qsizetype kLongPhrase = qsizetype{100} * 1024;

    LiveTranslation(QPlainTextEdit& source, QPlainTextEdit& result, QObject* parent = nullptr);
    ~LiveTranslation() override;

    bool IsOn() const { return on_; }
    void SetOn(bool on);
    // The direction the next translations take: true encodes.
    bool Encodes() const { return encodes_; }
    void SetEncodes(bool encodes);
    // The active key (gCodePairs) was loaded again, or another one, or none.
    void KeyChanged();

    // Whether a background translation is running, and how many have started, for the tests.
    bool IsTranslatingInBackground() const;
    std::uint64_t BackgroundTranslations() const { return backgroundStarts_; }

    // The line to show beside the result while the mode is on.
    QString Status() const { return status_; }

signals:
    void StatusChanged(const QString& status);

private:
    void Schedule();
    void TranslateNow();
    void StartInBackground(const QString& source);
    void BackgroundFinished();
    void ShowResult(const QString& result, const QString& status);
    void SetStatus(const QString& status);
    QString TranslatingStatus() const;

    QPlainTextEdit& source_;
    QPlainTextEdit& result_;
    bool on_ = false;
    bool encodes_ = true;
    // A copy of the active key, so that a background translation never reads the key table that
    // a load on the window's thread replaces.
    std::shared_ptr<const std::vector<glyphix::CodePair>> pairs_;
    QTimer pending_;
    // Which change of phrase, key or direction a result belongs to: a result of an older one is
    // dropped.
    std::uint64_t change_ = 0;
    std::uint64_t backgroundChange_ = 0;
    std::uint64_t backgroundStarts_ = 0;
    QFutureWatcher<QString>* background_ = nullptr;
    QString status_;
};
