// Every small case on two letters, as RE2's exhaustive tester does for regular expressions: what
// a random test may never draw, such as a key whose second pair's search text is what its first
// writes, or a text that is one occurrence beside another, is here once each.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "keys/code_pair.h"
#include "tests/support/every_way.h"

namespace glyphix {
namespace {

// Every text of at most length characters of alphabet, the empty text first.
std::vector<std::u32string> TextsUpTo(std::size_t length, std::u32string_view alphabet) {
    std::vector<std::u32string> texts = {U""};
    for (std::size_t from = 0; from < texts.size(); ++from) {
        if (texts[from].size() == length) continue;
        for (const char32_t c : alphabet)
            texts.push_back(texts[from] + c);
    }
    return texts;
}

// Every key of one pair whose sides are up to three letters of 'a' and 'b', on every text of up
// to four characters of those and a space (where a piece may end); every key of two pairs whose
// sides are up to two letters, on every text of up to three letters; both ways. Each case takes
// one of ForEveryWay's ways, drawn from its number: some 100,000 cases, which take each way
// several thousand times.
TEST(Exhaustive, EveryKeyAndTextOfTwoLettersGivesTheLiteralSteps) {
    const struct {
        std::size_t Pairs;
        std::size_t SideLength;
        std::size_t TextLength;
        std::u32string_view TextAlphabet;
    } sizes[] = {{1, 3, 4, U"ab "}, {2, 2, 3, U"ab"}};
    // Under the sanitizers, which make each call in pieces map its text summary's 2 MB afresh,
    // one case in eight, by number; the other builds take every case.
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::uint64_t kOneIn = 8;
#else
    constexpr std::uint64_t kOneIn = 1;
#endif
    std::uint64_t seed = 0;
    for (const auto& size : sizes) {
        const std::vector<std::u32string> sides = TextsUpTo(size.SideLength, U"ab");
        const std::vector<std::u32string> texts = TextsUpTo(size.TextLength, size.TextAlphabet);
        std::vector<CodePair> pairs(size.Pairs);
        std::vector<std::size_t> at(2 * size.Pairs, 0);
        const std::vector<std::u32string> none;
        int failures = 0;
        // at counts through every choice of the key's sides, the first side fastest.
        for (bool more = true; more && failures < 5;) {
            for (std::size_t i = 0; i < at.size(); ++i)
                (i % 2 == 0 ? pairs[i / 2].FromText : pairs[i / 2].ToText) = sides[at[i]];
            // A pair with an empty plain side is skipped: such a key is one of fewer pairs.
            const bool anyEmpty = std::any_of(pairs.begin(), pairs.end(),
                                              [](const CodePair& p) { return p.FromText.empty(); });
            for (const std::u32string& text : anyEmpty&& size.Pairs > 1 ? none : texts) {
                for (const bool bWay : {true, false}) {
                    if (++seed % kOneIn != 0) continue;
                    const std::string differences =
                        testing::ForEveryWay(pairs, text, bWay, testing::OneWayFrom(seed));
                    if (!differences.empty()) {
                        ADD_FAILURE() << differences;
                        ++failures;
                    }
                }
            }
            more = false;
            for (std::size_t i = 0; i < at.size() && !more; ++i) {
                more = ++at[i] < sides.size();
                if (!more) at[i] = 0;
            }
        }
    }
}

}  // namespace
}  // namespace glyphix
