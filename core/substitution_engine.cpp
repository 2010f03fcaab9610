#include "core/substitution_engine.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/key_tables.h"
#include "keys/charset.h"

namespace glyphix {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Mask bytes: whether a character is still the source text's own or a replacement produced it.
constexpr unsigned char kSourceChar = 1;
constexpr unsigned char kProducedChar = 0;

// Finds a pair's search text; built once a pair and used for every search of that pair.
template <typename Char>
class TextFinder;

// glibc's memmem is a two-way search: linear in the text even for a search text that almost
// matches everywhere.
template <>
class TextFinder<char> {
public:
    explicit TextFinder(std::string_view needle) : needle_(needle) {}

    // The first occurrence in hay at or after from, or kNone.
    std::size_t Find(std::string_view hay, std::size_t from) const {
        if (from > hay.size() || needle_.size() > hay.size() - from) return kNone;
        const void* hit =
            memmem(hay.data() + from, hay.size() - from, needle_.data(), needle_.size());
        return hit == nullptr
                   ? kNone
                   : static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
    }

private:
    std::string_view needle_;
};

// UTF-16 has no memmem. The library's find scans for the first character and compares, which
// is quickest for the few characters a key's texts usually hold but costs the needle's length at
// every near miss; a long search text gets a Boyer-Moore searcher instead, which stays linear.
template <>
class TextFinder<char16_t> {
public:
    explicit TextFinder(std::u16string_view needle) : needle_(needle) {
        if (needle.size() > kShortNeedle)
            long_.emplace(needle.data(), needle.data() + needle.size());
    }

    std::size_t Find(std::u16string_view hay, std::size_t from) const {
        if (from > hay.size()) return kNone;
        if (!long_) return hay.find(needle_, from);
        const char16_t* end = hay.data() + hay.size();
        const char16_t* hit = (*long_)(hay.data() + from, end).first;
        return hit == end ? kNone : static_cast<std::size_t>(hit - hay.data());
    }

private:
    static constexpr std::size_t kShortNeedle = 16;
    std::u16string_view needle_;
    std::optional<std::boyer_moore_searcher<const char16_t*>> long_;
};

// One call's working text and mask. Each pair is applied in one pass: the old text and mask are
// read front to back and the new ones are written once into the second pair of buffers, so a
// replacement never moves the rest of the text.
template <typename Char>
class Substitution {
public:
    using Text = std::basic_string<Char>;
    using View = std::basic_string_view<Char>;

    explicit Substitution(View source) : text_(source), mask_(source.size(), kSourceChar) {}

    // Replaces every occurrence of search that lies wholly in source characters, going on at
    // the occurrence's position plus step whether it was replaced or refused.
    void Apply(View search, View replacement, std::size_t step);

    Text Take() { return std::move(text_); }

private:
    std::size_t FirstProducedFrom(std::size_t at) const;
    void CopyOldUpTo(std::size_t end);
    std::size_t SkipInsideReplacement(const TextFinder<Char>& finder, std::size_t length,
                                      std::size_t step, std::size_t resume);

    // text_ and mask_ are the text as it stood before the current pair. While a pair is applied,
    // the current text is out_ followed by text_ from oldPos_ on, and likewise for the masks.
    Text text_;
    std::vector<unsigned char> mask_;
    Text out_;
    std::vector<unsigned char> outMask_;
    std::size_t oldPos_ = 0;
    Text window_;
};

template <typename Char>
void Substitution<Char>::Apply(View search, View replacement, std::size_t step) {
    const std::size_t length = search.size();
    const TextFinder<Char> finder(search);
    std::size_t at = finder.Find(text_, 0);
    if (at == kNone) return;

    out_.clear();
    outMask_.clear();
    out_.reserve(text_.size());
    outMask_.reserve(text_.size());
    oldPos_ = 0;
    // No produced character lies in the old mask from the current occurrence up to
    // nextProduced; occurrences come in increasing order, so each mask byte is read once.
    std::size_t nextProduced = 0;

    while (at != kNone) {
        if (nextProduced <= at) nextProduced = FirstProducedFrom(at);
        if (nextProduced < at + length) {
            // Refused: in the current text the search goes on step characters further, which is
            // still in the unchanged part of the old text.
            at = finder.Find(text_, at + step);
            continue;
        }
        CopyOldUpTo(at);
        const std::size_t position = out_.size();
        out_.append(replacement);
        outMask_.insert(outMask_.end(), replacement.size(), kProducedChar);
        oldPos_ = at + length;

        // The search resumes at position + step of the current text. When encoding with a
        // coded side longer than the plain side, that lies inside the text just inserted; with a
        // shorter coded side it lies beyond it, in the old text.
        std::size_t resume = position + step;
        if (resume < out_.size()) resume = SkipInsideReplacement(finder, length, step, resume);
        at = finder.Find(text_, oldPos_ + (resume - out_.size()));
    }
    CopyOldUpTo(text_.size());
    std::swap(text_, out_);
    std::swap(mask_, outMask_);
}

template <typename Char>
std::size_t Substitution<Char>::FirstProducedFrom(std::size_t at) const {
    if (at >= mask_.size()) return mask_.size();
    const void* hit = std::memchr(mask_.data() + at, kProducedChar, mask_.size() - at);
    return hit == nullptr
               ? mask_.size()
               : static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - mask_.data());
}

template <typename Char>
void Substitution<Char>::CopyOldUpTo(std::size_t end) {
    out_.append(text_, oldPos_, end - oldPos_);
    outMask_.insert(outMask_.end(), mask_.begin() + static_cast<std::ptrdiff_t>(oldPos_),
                    mask_.begin() + static_cast<std::ptrdiff_t>(end));
    oldPos_ = end;
}

// Walks the occurrences that begin inside the replacement just written, from resume on. They are
// always refused, since their first character is produced, but each one moves the search on by
// step; they may run on into the old text behind the replacement. Returns the position in the
// current text where the search goes on, at or behind the end of the replacement.
template <typename Char>
std::size_t Substitution<Char>::SkipInsideReplacement(const TextFinder<Char>& finder,
                                                      std::size_t length, std::size_t step,
                                                      std::size_t resume) {
    const std::size_t base = resume;
    const std::size_t insideLength = out_.size() - base;
    window_.assign(out_, base);
    window_.append(text_, oldPos_, length - 1);
    std::size_t from = 0;
    for (;;) {
        const std::size_t hit = finder.Find(window_, from);
        if (hit == kNone || hit >= insideLength) break;
        from = hit + step;
    }
    // With no further start inside the replacement, the next occurrence lies wholly in the old
    // text, so the search may go on from the replacement's end.
    return std::max(base + from, out_.size());
}

template <typename Char, typename Pairs>
std::basic_string<Char> Run(const Pairs& pairs, std::basic_string_view<Char> sSource, bool bWay) {
    Substitution<Char> work(sSource);
    for (const auto& pair : pairs) {
        const std::basic_string_view<Char> search = bWay ? pair.FromText : pair.ToText;
        const std::basic_string_view<Char> replacement = bWay ? pair.ToText : pair.FromText;
        // An empty search text is found at every position, and with an empty plain side a
        // refused occurrence is found again where it was: either would never end.
        if (search.empty() || pair.FromText.empty()) continue;
        work.Apply(search, replacement, pair.FromText.size());
    }
    return work.Take();
}

struct Utf16Pair {
    std::u16string FromText;
    std::u16string ToText;
};

}  // namespace

std::string TranslateWith(const std::vector<CodePair>& pairs, std::string_view sSource, bool bWay) {
    return Run<char>(pairs, sSource, bWay);
}

std::u16string TranslateWith(const std::vector<CodePair>& pairs, std::u16string_view sSource,
                             bool bWay) {
    std::vector<Utf16Pair> wide;
    wide.reserve(pairs.size());
    for (const CodePair& pair : pairs)
        wide.push_back({Cp1252ToUtf16(pair.FromText), Cp1252ToUtf16(pair.ToText)});
    return Run<char16_t>(wide, sSource, bWay);
}

std::string Translate(std::string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

std::u16string Translate(std::u16string_view sSource, bool bWay) {
    return TranslateWith(gCodePairs, sSource, bWay);
}

}  // namespace glyphix
