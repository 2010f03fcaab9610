#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

// Which of the platform's faster searches this build uses. Each has a plain fallback in standard
// C++; GLYPHIX_PORTABLE_ONLY forces the fallbacks, so that a build on any platform, and the test
// suite, can run exactly the code that a platform without them gets.

#if defined(__SSE2__) && !defined(GLYPHIX_PORTABLE_ONLY)
#define GLYPHIX_HAS_SSE2_SEARCH 1
#else
#define GLYPHIX_HAS_SSE2_SEARCH 0
#endif

// memmem is a GNU extension: glibc declares it, the C++ standard doesn't.
#if defined(__GLIBC__) && !defined(GLYPHIX_PORTABLE_ONLY)
#define GLYPHIX_HAS_MEMMEM 1
#else
#define GLYPHIX_HAS_MEMMEM 0
#endif

#if GLYPHIX_HAS_SSE2_SEARCH
#include <emmintrin.h>
#endif

namespace glyphix {

inline constexpr bool kSearchUsesSse2 = GLYPHIX_HAS_SSE2_SEARCH == 1;
inline constexpr bool kSearchUsesMemmem = GLYPHIX_HAS_MEMMEM == 1;

constexpr std::size_t kNone = std::string_view::npos;

// Finds a pair's search text; built once a pair and used for every search of that pair.
template <typename Char>
class TextFinder;

// Search texts of two or more bytes are found by their first and last byte, checking the bytes
// between only where both agree: with SSE2 at 16 starts at once, otherwise at each start that
// memchr finds for the first byte. On ordinary text that runs at memory speed. Text made to
// defeat that filter (the two bytes agreeing at most starts while the middle doesn't) would cost
// the search text's length at every start, so once the checks fail more often than the budget
// allows, the search goes on with a search that stays linear on any text: glibc's memmem, a
// two-way search, or else the library's Boyer-Moore searcher.
template <>
class TextFinder<char> {
public:
    explicit TextFinder(std::string_view needle) : needle_(needle) {}

    // The first occurrence in hay at or after from, or kNone.
    std::size_t Find(std::string_view hay, std::size_t from) {
        if (from > hay.size() || needle_.size() > hay.size() - from) return kNone;
        if (needle_.size() == 1) {
            const void* hit = std::memchr(hay.data() + from, needle_[0], hay.size() - from);
            return Offset(hay, hit);
        }
        if (filterBeaten_) return LinearFind(hay, from);
        return FilteredFind(hay, from);
    }

private:
    static std::size_t Offset(std::string_view hay, const void* hit) {
        return hit == nullptr
                   ? kNone
                   : static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
    }

    std::size_t LinearFind(std::string_view hay, std::size_t from) {
#if GLYPHIX_HAS_MEMMEM
        return Offset(hay,
                      memmem(hay.data() + from, hay.size() - from, needle_.data(), needle_.size()));
#else
        if (!linear_) linear_.emplace(needle_.begin(), needle_.end());
        const auto hit = (*linear_)(hay.begin() + static_cast<std::ptrdiff_t>(from), hay.end());
        return hit.first == hay.end() ? kNone : static_cast<std::size_t>(hit.first - hay.begin());
#endif
    }

    // Whether the bytes between the first and the last agree at a start whose outer bytes do;
    // counts the bytes compared when they don't.
    bool MiddleAgrees(const char* at) {
        if (std::memcmp(at + 1, needle_.data() + 1, needle_.size() - 2) == 0) return true;
        failedChecks_ += needle_.size();
        return false;
    }

    bool FilterBeaten() {
        filterBeaten_ = failedChecks_ > scanned_ + kCheckBudget;
        return filterBeaten_;
    }

#if GLYPHIX_HAS_SSE2_SEARCH
    std::size_t FilteredFind(std::string_view hay, std::size_t from) {
        const std::size_t length = needle_.size();
        const char* bytes = hay.data();
        // Starts up to lastStart leave room for the whole search text.
        const std::size_t lastStart = hay.size() - length;
        const __m128i first = _mm_set1_epi8(needle_.front());
        const __m128i last = _mm_set1_epi8(needle_.back());
        std::size_t start = from;
        for (; start + 15 <= lastStart; start += 16) {
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start));
            const __m128i tails =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + start + length - 1));
            auto candidates = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
            while (candidates != 0) {
                const std::size_t at =
                    start + static_cast<std::size_t>(std::countr_zero(candidates));
                if (MiddleAgrees(bytes + at)) return at;
                candidates &= candidates - 1;
            }
            scanned_ += 16;
            if (FilterBeaten()) return LinearFind(hay, start + 16);
        }
        return start <= lastStart ? LinearFind(hay, start) : kNone;
    }
#else
    std::size_t FilteredFind(std::string_view hay, std::size_t from) {
        const std::size_t length = needle_.size();
        const char* bytes = hay.data();
        const std::size_t lastStart = hay.size() - length;
        for (std::size_t start = from; start <= lastStart;) {
            const void* hit = std::memchr(bytes + start, needle_.front(), lastStart - start + 1);
            if (hit == nullptr) return kNone;
            const std::size_t at = Offset(hay, hit);
            if (bytes[at + length - 1] == needle_.back() && MiddleAgrees(bytes + at)) return at;
            scanned_ += at + 1 - start;
            start = at + 1;
            if (FilterBeaten()) return LinearFind(hay, start);
        }
        return kNone;
    }
#endif

    // Bytes compared in failed checks that the filter may spend beyond one per byte scanned.
    static constexpr std::size_t kCheckBudget = 4096;
    std::size_t scanned_ = 0;
    std::size_t failedChecks_ = 0;
    bool filterBeaten_ = false;

    std::string_view needle_;
#if !GLYPHIX_HAS_MEMMEM
    std::optional<std::boyer_moore_searcher<std::string_view::const_iterator>> linear_;
#endif
};

// Code points have no memmem. A search text of up to 16 characters is found by its first and last
// character, checking the ones between only where both agree: with SSE2 at 4 starts at once,
// otherwise by the library's find, which scans for the first character and compares. Either
// costs at most the search text's length at a start, so it stays linear; a longer search text
// gets a Boyer-Moore searcher instead.
template <>
class TextFinder<char32_t> {
public:
    explicit TextFinder(std::u32string_view needle)
        : needle_(needle), long_(LongSearcher(needle)) {}

    std::size_t Find(std::u32string_view hay, std::size_t from) const {
        if (from > hay.size() || needle_.size() > hay.size() - from) return kNone;
        if (!long_) return ShortFind(hay, from);
        const char32_t* end = hay.data() + hay.size();
        const char32_t* hit = (*long_)(hay.data() + from, end).first;
        return hit == end ? kNone : static_cast<std::size_t>(hit - hay.data());
    }

private:
    using Searcher = std::boyer_moore_searcher<const char32_t*>;
    static constexpr std::size_t kShortNeedle = 16;

    // Made in the initializer rather than emplaced later: GCC 12 with the sanitizers warned
    // that emplace might destroy a searcher that was never made.
    static std::optional<Searcher> LongSearcher(std::u32string_view needle) {
        if (needle.size() <= kShortNeedle) return std::nullopt;
        return Searcher(needle.data(), needle.data() + needle.size());
    }

#if GLYPHIX_HAS_SSE2_SEARCH
    std::size_t ShortFind(std::u32string_view hay, std::size_t from) const {
        const std::size_t length = needle_.size();
        if (length == 0) return from;
        const char32_t* chars = hay.data();
        // Starts up to lastStart leave room for the whole search text.
        const std::size_t lastStart = hay.size() - length;
        const __m128i first = _mm_set1_epi32(static_cast<int>(needle_.front()));
        const __m128i last = _mm_set1_epi32(static_cast<int>(needle_.back()));
        const std::size_t middle = length < 2 ? 0 : length - 2;
        std::size_t start = from;
        for (; start + 3 <= lastStart; start += 4) {
            const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + start));
            const __m128i tails =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + start + length - 1));
            // Four mask bits a character; the lowest of each four marks the start.
            auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
                                  _mm_cmpeq_epi32(heads, first), _mm_cmpeq_epi32(tails, last)))) &
                              0x1111u;
            while (candidates != 0) {
                const std::size_t at =
                    start + static_cast<std::size_t>(std::countr_zero(candidates)) / 4;
                if (std::u32string_view(chars + at + 1, middle) == needle_.substr(1, middle))
                    return at;
                candidates &= candidates - 1;
            }
        }
        return hay.find(needle_, start);
    }
#else
    std::size_t ShortFind(std::u32string_view hay, std::size_t from) const {
        return hay.find(needle_, from);
    }
#endif

    std::u32string_view needle_;
    std::optional<Searcher> long_;
};

// Whether an occurrence of search can begin inside replacement, step characters into it or
// later: its characters that fall inside the replacement must agree with it. Most pairs rule

}  // namespace glyphix
