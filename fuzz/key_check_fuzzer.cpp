// Arbitrary bytes as a source key through the check: it must end, name only rows and earlier
// pairs that exist, keep key-wide problems first and the rest in line order, and find the same
// earlier texts as comparing every pair of sides does.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/earlier_texts.h"
#include "core/key_check.h"
#include "fuzz_check.h"
#include "keys/compiled_key.h"
#include "keys/source_key.h"

namespace {

using glyphix::EarlierTexts;

std::vector<EarlierTexts> ByComparison(const std::vector<std::u32string_view>& texts) {
    std::vector<EarlierTexts> result(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = 0; j < i && !texts[i].empty(); ++j) {
            if (texts[j].empty()) continue;
            if (result[i].Same == EarlierTexts::kNoText && texts[j] == texts[i]) result[i].Same = j;
            if (result[i].Inside == EarlierTexts::kNoText && texts[j].size() < texts[i].size() &&
                texts[i].find(texts[j]) != std::u32string_view::npos) {
                result[i].Inside = j;
            }
        }
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glyphix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SourceKeyPairs key = ParseSourceKeyPairs(text);
    const std::vector<KeyProblem> problems = CheckSourceKey(key);

    // Errors, then warnings; in each group the key-wide ones, then by line, a count of further
    // lines (line 0) last.
    bool pastKeyWide = false;
    bool pastErrors = false;
    std::size_t lastLine = 0;
    for (const KeyProblem& problem : problems) {
        if (problem.Kind == ProblemKind::Warning && !pastErrors) {
            pastErrors = true;
            pastKeyWide = false;
            lastLine = 0;
        }
        GLYPHIX_FUZZ_CHECK(!pastErrors || problem.Kind == ProblemKind::Warning);
        GLYPHIX_FUZZ_CHECK(problem.Kind == KindOf(problem.Cause));
        GLYPHIX_FUZZ_CHECK(!problem.Message.empty());
        if (problem.Pair) {
            GLYPHIX_FUZZ_CHECK(
                *problem.Pair < key.Pairs.size() ||
                (problem.Cause == ProblemCause::TooManyPairs && *problem.Pair == kMaxPairsPerKey));
        }
        for (const auto& earlier : {problem.EarlierPair, problem.OtherPair}) {
            GLYPHIX_FUZZ_CHECK(!earlier || (problem.Pair && *earlier < *problem.Pair));
        }
        const bool keyWide = problem.Cause == ProblemCause::NameMissing ||
                             problem.Cause == ProblemCause::NoPairs ||
                             problem.Cause == ProblemCause::TooManyPairs ||
                             (problem.Cause == ProblemCause::TextNotCoded && !problem.Pair) ||
                             !problem.AlsoPairs.empty();
        GLYPHIX_FUZZ_CHECK(!keyWide || !pastKeyWide);
        if (!keyWide) {
            const std::size_t line = problem.Line != 0 ? problem.Line : SIZE_MAX;
            GLYPHIX_FUZZ_CHECK(line >= lastLine);
            lastLine = line;
            pastKeyWide = true;
        }
        for (const std::size_t pair : problem.AlsoPairs)
            GLYPHIX_FUZZ_CHECK(pair < key.Pairs.size());
    }
    // What a compile refuses is always an error.
    GLYPHIX_FUZZ_CHECK(!key.Header.KeyName.empty() || HasError(problems));
    GLYPHIX_FUZZ_CHECK(key.PairCount != 0 || HasError(problems));
    GLYPHIX_FUZZ_CHECK(!key.Unstorable || HasError(problems));

    // The trie against every pair of sides compared, for inputs small enough to compare.
    if (size <= 1024) {
        std::vector<std::u32string_view> plains;
        std::vector<std::u32string_view> codeds;
        for (const CodePair& pair : key.Pairs) {
            plains.emplace_back(pair.FromText);
            codeds.emplace_back(pair.ToText);
        }
        GLYPHIX_FUZZ_CHECK(FindEarlierTexts(plains) == ByComparison(plains));
        GLYPHIX_FUZZ_CHECK(FindEarlierTexts(codeds) == ByComparison(codeds));
    }
    return 0;
}
