#include "windows/key_trial.h"

#include <QMetaObject>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/substitution_engine.h"
#include "windows/text_convert.h"

namespace {

// The index into decoded and the character count from 1 of the first place where it differs
// from sample, or -1 and 0 when they are the same.
std::pair<qsizetype, qsizetype> FirstDifference(const QString& sample, const QString& decoded) {
    qsizetype characters = 0;
    const qsizetype common = std::min(sample.size(), decoded.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (sample[i] != decoded[i]) {
            // Inside a surrogate pair, the difference starts at the pair.
            if (i > 0 && decoded[i].isLowSurrogate() && decoded[i - 1].isHighSurrogate()) --i;
            return {i, characters + 1};
        }
        if (!sample[i].isHighSurrogate()) ++characters;
    }
    if (sample.size() == decoded.size()) return {-1, 0};
    return {common, characters + 1};
}

}  // namespace

KeyTrial::KeyTrial(QObject* parent) : QObject(parent) {
    pool_.setMaxThreadCount(1);
}

KeyTrial::~KeyTrial() {
    // A result posted after this can't reach us: Qt drops events for an object it destroys.
    pool_.waitForDone();
}

TrialResult KeyTrial::Run(const std::vector<glyphix::CodePair>& pairs, const QString& sample) {
    TrialResult result;
    result.Sample = sample;
    try {
        const std::u16string encoded = glyphix::TranslateWith(pairs, Utf16View(sample), true);
        const std::u16string decoded = glyphix::TranslateWith(pairs, encoded, false);
        result.Encoded = QStringFromUtf16(encoded);
        result.Decoded = QStringFromUtf16(decoded);
        std::tie(result.FirstDifference, result.FirstDifferentCharacter) =
            FirstDifference(sample, result.Decoded);
    } catch (const std::bad_alloc&) {
        result = {sample, {}, {}, -1, 0, true};
    } catch (const std::length_error&) {
        result = {sample, {}, {}, -1, 0, true};
    }
    return result;
}

void KeyTrial::Try(std::vector<glyphix::CodePair> pairs, QString sample) {
    Request request{std::move(pairs), std::move(sample)};
    if (running_) {
        waiting_ = std::make_unique<Request>(std::move(request));
        return;
    }
    Start(std::move(request));
}

void KeyTrial::Start(Request request) {
    running_ = true;
    pool_.start([this, request = std::move(request)] {
        TrialResult result = Run(request.Pairs, request.Sample);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)] { Done(result); }, Qt::QueuedConnection);
    });
}

void KeyTrial::Done(const TrialResult& result) {
    running_ = false;
    if (waiting_) {
        Request next = std::move(*waiting_);
        waiting_.reset();
        Start(std::move(next));
        return;
    }
    emit Finished(result);
}
