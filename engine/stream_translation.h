#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"
#include "keys/utf8_conversion.h"

namespace glyphix {

struct EngineThresholds;

// The engine's wide text: code points.
using StreamWideChar = char32_t;
using StreamWideView = std::basic_string_view<StreamWideChar>;

// Where a stream's result goes: part after part, in order, each as 8-bit or as wide text.
class StreamSink {
public:
    virtual ~StreamSink() = default;
    virtual void Take(std::string_view part) = 0;
    virtual void Take(StreamWideView part) = 0;
    // UTF-8, from a stream fed by PutUtf8; as wide text unless the sink takes it as it is.
    virtual void TakeUtf8(std::string_view part);
};

// A translation of a text that comes in parts, with the result of TranslateWith on the whole
// text, held in memory bounded by the key and the pieces rather than by the text. The text is
// cut where TranslateInPieces may cut it, behind characters that no search text holds, and each
// piece goes to the sink as soon as it is translated, with how far its searches go on carried
// into the next. Text in which no cut can be found yet is held until one can, or until the text
// ends: a text with no cut at all is held whole, and translated whole at its end. Each part may
// come as 8-bit or as wide text, whichever holds it; a piece is worked in the width it came in,
// or wide with a key that holds characters outside Windows-1252.
class StreamTranslation {
public:
    // A piece of this many characters at least, as the engine's own pieces: the key's steps read
    // it from the processor's caches.
    static constexpr std::size_t kPieceLength = std::size_t{16} << 10;

    // pairs must outlive the translation. The pieces and their way are those that TranslateWith
    // takes (PlanFor).
    StreamTranslation(const std::vector<CodePair>& pairs, bool bWay, StreamSink& sink);
    // In pieces of at least pieceLength characters by their occurrences, whatever the key, as
    // TranslateInPieces; for the tests, which cut short texts.
    StreamTranslation(const std::vector<CodePair>& pairs, bool bWay, StreamSink& sink,
                      std::size_t pieceLength);
    // With thresholds of the tests' own, which send short texts down every way.
    StreamTranslation(const std::vector<CodePair>& pairs, bool bWay, StreamSink& sink,
                      const EngineThresholds& thresholds);
    ~StreamTranslation();
    StreamTranslation(const StreamTranslation&) = delete;
    StreamTranslation& operator=(const StreamTranslation&) = delete;

    // The next part of the text.
    void Put(std::string_view text);
    void Put(StreamWideView text);

    // Whether this key takes UTF-8 straight to its symbols and back (a key of up to 255
    // characters, some of them outside Windows-1252): PutUtf8 is then the way in, faster than
    // Put's 8-bit or wide text, and the result goes to the sink's TakeUtf8.
    bool TakesUtf8() const;
    // The next part of the text as UTF-8, up to the first sequence that doesn't decode, which
    // the caller gives again, completed, in front of the next part, or reports. Only for a
    // stream that TakesUtf8, and then the only way in.
    Utf8Converted PutUtf8(std::string_view utf8);

    // The text has ended: the rest of the result goes to the sink.
    void Finish();

    // How many characters of the text are held, waiting for a cut or the text's end.
    std::size_t Held() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace glyphix
