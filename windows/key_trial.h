#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <vector>

#include "keys/code_pair.h"

// What a key does to a sample text: the text encoded, that decoded back, and where the two
// first differ.
struct TrialResult {
    QString Sample;
    QString Encoded;
    QString Decoded;
    // The first place where Decoded differs from Sample, as an index into Decoded (its length
    // when Decoded stops short), or -1 when the round trip gives the sample back.
    qsizetype FirstDifference = -1;
    // The same place counted in characters from 1, an emoji as one.
    qsizetype FirstDifferentCharacter = 0;
    // The translation didn't fit in memory; the texts are empty.
    bool OutOfMemory = false;
};

// Tries a sample text with a key away from the user-interface thread, so that a large sample
// never holds up typing. Only the latest request counts: while one runs, a newer one waits and
// replaces any that waited before it, and a result is told only when no newer request waits.
class KeyTrial : public QObject {
    Q_OBJECT

public:
    explicit KeyTrial(QObject* parent = nullptr);
    ~KeyTrial() override;

    void Try(std::vector<glyphix::CodePair> pairs, QString sample);
    // Whether a request runs or waits.
    bool Busy() const { return running_; }

    // The work itself, on any thread.
    static TrialResult Run(const std::vector<glyphix::CodePair>& pairs, const QString& sample);

signals:
    void Finished(const TrialResult& result);

private:
    struct Request {
        std::vector<glyphix::CodePair> Pairs;
        QString Sample;
    };
    void Start(Request request);
    void Done(const TrialResult& result);

    QThreadPool pool_;
    bool running_ = false;
    std::unique_ptr<Request> waiting_;
};
