/*
 * Encodes a sample text with a key's pairs on a worker thread, decodes the result again and finds
 * where it first departs from the sample. Try starts a run or, while one is going, leaves its
 * request in the single waiting slot. The worker posts its result back to this object's thread,
 * where Done either starts the waiting request or emits Finished. running_ and waiting_ have no
 * lock, so Try must be called on that same thread.
 */
#include "windows/key_trial.h"

#include <QMetaObject>
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/substitution_engine.h"
#include "windows/text_convert.h"

namespace {

// The first place where decoded differs from sample, counted in characters from 0, or nothing
// when they are the same.
std::optional<std::size_t> FirstDifference(std::u32string_view sample,
                                           std::u32string_view decoded) {
    const auto [inSample, inDecoded] =
        std::mismatch(sample.begin(), sample.end(), decoded.begin(), decoded.end());
    if (inSample == sample.end() && inDecoded == decoded.end()) return std::nullopt;
    return static_cast<std::size_t>(inDecoded - decoded.begin());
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
        const std::u32string plain = CodePointsOf(sample);
        const std::u32string encoded = glyphix::TranslateWith(pairs, plain, true);
        const std::u32string decoded = glyphix::TranslateWith(pairs, encoded, false);
        result.Encoded = QStringFromCodePoints(encoded);
        result.Decoded = QStringFromCodePoints(decoded);
        if (const std::optional<std::size_t> at = FirstDifference(plain, decoded)) {
            // The character number counts code points, the position below UTF-16 units: after one
            // character above U+FFFF, at is 1, the number is 2 and the position is 2 as well.
            result.FirstDifferentCharacter = static_cast<qsizetype>(*at) + 1;
            result.FirstDifference =
                QStringFromCodePoints(std::u32string_view(decoded).substr(0, *at)).size();
        }
    } catch (const std::bad_alloc&) {
        // Encoded may already be set when memory runs out, so the whole result is replaced rather
        // than left half filled.
        result = {sample, {}, {}, -1, 0, true};
    } catch (const std::length_error&) {
        result = {sample, {}, {}, -1, 0, true};
    }
    return result;
}

void KeyTrial::Try(std::vector<glyphix::CodePair> pairs, QString sample) {
    Request request{std::move(pairs), std::move(sample)};
    if (running_) {
        // A newer request replaces the waiting one: with A running, and B and then C tried, B
        // never runs.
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
    // The result just finished is dropped without a signal, as a newer request has overtaken it.
    if (waiting_) {
        Request next = std::move(*waiting_);
        waiting_.reset();
        Start(std::move(next));
        return;
    }
    emit Finished(result);
}
