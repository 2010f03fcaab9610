#include "core/key_check.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "core/earlier_texts.h"
#include "core/messages.h"
#include "keys/charset.h"
#include "keys/code_pair.h"
#include "keys/compiled_key.h"
#include "keys/key_code.h"
#include "keys/number_text.h"
#include "keys/string_codec.h"

namespace glyphix {
namespace {

using KeyText = decltype(CodePair::FromText);
using KeyChar = KeyText::value_type;
using TextView = std::basic_string_view<KeyChar>;
constexpr std::size_t kNoText = EarlierTexts::kNoText;
// The characters of a side that a message quotes.
constexpr std::size_t kShownLength = 40;
// How many coded sides the one warning about the ones plain text keeps names; the rest it counts.
constexpr std::size_t kShownKeptSides = 5;

char32_t CharacterOf(KeyChar c) {
    return c;
}

// A name or version, which the reader gives as well-formed UTF-8.
std::u32string CodePointsOfName(std::string_view utf8) {
    // Text that doesn't decode becomes the empty text, so CheckCoded then has nothing of the name
    // to judge and no decoding error is reported here.
    Result<std::u32string> text = Utf8ToUtf32(utf8);
    return text ? std::move(*text) : std::u32string();
}

std::u32string CodePointsOf(TextView text) {
    std::u32string out;
    out.reserve(text.size());
    for (const KeyChar c : text)
        out.push_back(CharacterOf(c));
    return out;
}

std::string Utf8OfKeyText(TextView text) {
    return Utf32ToUtf8(text);
}

// Whether a key of pairCount pairs can hold the character: the compiler's range rule.
bool KeyCanHold(char32_t character, std::size_t pairCount) {
    return CanStoreCharacter(character, pairCount);
}

// The characters that the plain sides hold.
class CharacterSet {
public:
    void Add(TextView text) {
        for (KeyChar c : text) {
            // Chosen at compile time by the width of KeyChar. The cast to unsigned char matters
            // for the 8-bit case: a negative char would otherwise turn into an index far outside
            // the 256 bits.
            if constexpr (sizeof(KeyChar) == 1) {
                bytes_.set(static_cast<unsigned char>(c));
            } else {
                wide_.insert(c);
            }
        }
    }

    // False for an empty text, so a caller that acts on a false result has to rule out empty texts
    // itself.
    bool HoldsAnyOf(TextView text) const {
        return std::any_of(text.begin(), text.end(), [&](KeyChar c) {
            if constexpr (sizeof(KeyChar) == 1) {
                return bytes_.test(static_cast<unsigned char>(c));
            } else {
                return wide_.contains(c);
            }
        });
    }

private:
    // Only one of the two is ever filled, depending on the size of KeyChar; the other stays empty.
    std::bitset<256> bytes_;
    std::unordered_set<KeyChar> wide_;
};

// The second hash is mixed with shifts of the first before the xor, so the order of the sides
// counts and a pair with two equal sides doesn't cancel to zero, as it would with a plain xor of
// both hashes.
struct PairViewHash {
    std::size_t operator()(const std::pair<TextView, TextView>& pair) const {
        const std::size_t plain = std::hash<TextView>{}(pair.first);
        return plain ^ (std::hash<TextView>{}(pair.second) + 0x9E3779B97F4A7C15U + (plain << 6) +
                        (plain >> 2));
    }
};

class Checker {
public:
    Checker(const SourceKeyPairs& key, ProblemWording wording)
        : key_(key), wording_(wording), pairCount_(std::max(key.PairCount, key.Pairs.size())) {
        // A reader of the file takes a line with nothing before its comma for no pair, so the
        // pairs after one are numbered as the file's reader and the compiled key count them.
        numbers_.reserve(key.Pairs.size());
        std::size_t number = 0;
        for (const CodePair& pair : key.Pairs) {
            if (!IsEmptyPlainSide(pair.FromText)) ++number;
            numbers_.push_back(number);
        }
    }

    // compare: whether pairs are compared with each other too, beyond what a compile refuses.
    std::vector<KeyProblem> Run(bool compare) {
        CheckKeyWide();
        std::vector<bool> compared(key_.Pairs.size(), true);
        for (std::size_t i = 0; i < key_.Pairs.size(); ++i)
            compared[i] = CheckOwnTexts(i);
        for (const SkippedLine& skipped : key_.Skipped) {
            if (skipped.EmptyPlainSide) {
                Add(ProblemCause::EmptyPlainSide, std::nullopt, skipped.Line,
                    EmptyPlainSideProblem(nullptr));
            } else {
                Add(ProblemCause::LineSkipped, std::nullopt, skipped.Line, LineSkippedProblem());
            }
        }
        if (key_.SkippedCount > key_.Skipped.size()) {
            Add(ProblemCause::LineSkipped, std::nullopt, 0,
                "and " + std::to_string(key_.SkippedCount - key_.Skipped.size()) +
                    " more lines that are neither header lines nor pairs");
        }
        // A stand-in for a character that can't be read would only mislead the comparisons.
        if (compare && !key_.Unstorable) ComparePairs(compared);

        return Sorted();
    }

private:
    static bool IsEmptyPlainSide(const KeyText& plain) { return plain.empty(); }

    // Errors first, then warnings, so that what keeps the key from working is in view; in each
    // group the problems of the key as a whole, then by line (a count of further lines last),
    // and for one line in the order found.
    std::vector<KeyProblem> Sorted() {
        // Warning, of a line rather than the key, line, and the order found.
        using Place = std::tuple<bool, bool, std::size_t, std::size_t>;
        std::vector<std::pair<Place, std::size_t>> order;
        order.reserve(problems_.size());
        for (std::size_t i = 0; i < problems_.size(); ++i) {
            const KeyProblem& problem = problems_[i];
            const bool keyWide = i < keyWide_ || !problem.AlsoPairs.empty();
            const std::size_t line = problem.Line != 0 ? problem.Line : SIZE_MAX;
            order.push_back(
                {{problem.Kind == ProblemKind::Warning, !keyWide, keyWide ? 0 : line, i}, i});
        }
        std::sort(order.begin(), order.end());
        std::vector<KeyProblem> sorted;
        sorted.reserve(problems_.size());
        for (const auto& [place, i] : order)
            sorted.push_back(std::move(problems_[i]));
        return sorted;
    }

    // The reference returned points into problems_ and is good only until the next Add, which may
    // reallocate the vector. Callers fill in EarlierPair and OtherPair at once.
    KeyProblem& Add(ProblemCause cause, std::optional<std::size_t> pair, std::size_t line,
                    std::string message) {
        KeyProblem& problem = problems_.emplace_back();
        problem.Kind = KindOf(cause);
        problem.Cause = cause;
        problem.Pair = pair;
        problem.Line = line;
        problem.Message = std::move(message);
        return problem;
    }

    // Gives 0 where no line is recorded for the pair, the same value that key-wide problems carry.
    std::size_t LineOf(std::size_t pair) const {
        return pair < key_.PairLines.size() ? key_.PairLines[pair] : 0;
    }

    // A side as a message quotes it: a long one cut short, so that a key of long sides can't
    // make a message of every pair that names it as long as the side.
    static std::string ShownSide(TextView side) {
        // Cut by characters of the key before the conversion to UTF-8, so no UTF-8 sequence is
        // split. A side of 40 characters is shown whole; one of 41 becomes its first 40 and "...".
        if (side.size() <= kShownLength) return Utf8OfKeyText(side);
        return Utf8OfKeyText(side.substr(0, kShownLength)) + "...";
    }

    ShownPair Shown(std::size_t pair) const {
        return {numbers_[pair], ShownSide(key_.Pairs[pair].FromText),
                ShownSide(key_.Pairs[pair].ToText)};
    }

    void CheckKeyWide() {
        if (key_.Header.KeyName.empty()) {
            Add(ProblemCause::NameMissing, std::nullopt, 0,
                std::string(wording_ == ProblemWording::Editor ? kNameMissingInEditorProblem
                                                               : kNameMissingProblem));
        }
        if (pairCount_ == 0) {
            Add(ProblemCause::NoPairs, std::nullopt, 0,
                std::string(wording_ == ProblemWording::Editor ? kNoPairsInEditorProblem
                                                               : kNoPairsProblem));
        }
        if (pairCount_ > kMaxPairsPerKey) {
            const std::size_t line = key_.FirstPairNotKeptLine != 0 ? key_.FirstPairNotKeptLine
                                                                    : LineOf(kMaxPairsPerKey);
            Add(ProblemCause::TooManyPairs, kMaxPairsPerKey, line, TooManyPairsProblem(pairCount_));
        }
        // Names are UTF-8 as the reader gives them.
        CheckHeaderCoded(CodePointsOfName(key_.Header.KeyName), NameFactor, "the key name");
        CheckHeaderCoded(CodePointsOfName(key_.Header.Version), VersionFactor, "the version");
        keyWide_ = problems_.size();
        if (key_.Unstorable) {
            const std::size_t line = key_.Unstorable->Line;
            const auto at = std::lower_bound(key_.PairLines.begin(), key_.PairLines.end(), line);
            std::optional<std::size_t> pair;
            if (at != key_.PairLines.end() && *at == line) {
                pair = static_cast<std::size_t>(at - key_.PairLines.begin());
            }
            Add(ProblemCause::UnstorableCharacter, pair, line,
                UnstorableCharacterProblem(*key_.Unstorable));
        }
    }

    // The writer's own rules, so that the check refuses what a compile refuses.
    void CheckHeaderCoded(std::u32string_view text, std::int16_t factor, const std::string& what) {
        if (Result<CodeArray> codes = EncodeHeaderText(text, factor); !codes) {
            Add(ProblemCause::TextNotCoded, std::nullopt, 0,
                TextNotCodedProblem(what, codes.error()));
        }
    }

    // The codec's own rule, so that the check refuses what a compile refuses.
    void CheckCoded(std::u32string_view text, std::int16_t factor, const std::string& what,
                    std::optional<std::size_t> pair, std::size_t line) {
        // Encodes the text only to learn whether it fails; the codes themselves are dropped.
        if (Result<CodeArray> codes = EncodeString(text, factor); !codes) {
            Add(ProblemCause::TextNotCoded, pair, line, TextNotCodedProblem(what, codes.error()));
        }
    }

    // The problems of one pair on its own; whether it takes part in the comparisons.
    bool CheckOwnTexts(std::size_t i) {
        const CodePair& pair = key_.Pairs[i];
        const std::size_t line = LineOf(i);
        // Spaces and commas are sides like any other: a key file holds them in quotes.
        if (IsEmptyPlainSide(pair.FromText)) {
            const ShownPair shown = Shown(i);
            Add(ProblemCause::EmptyPlainSide, i, line, EmptyPlainSideProblem(&shown));
            return false;
        }
        for (const KeyText* text : {&pair.FromText, &pair.ToText}) {
            for (KeyChar c : *text) {
                if (const char32_t character = CharacterOf(c); !KeyCanHold(character, pairCount_)) {
                    Add(ProblemCause::UnstorableCharacter, i, line,
                        KeyCodeOf(character)
                            ? CharacterBeyondKeyProblem(character, pairCount_)
                            : UnstorableCharacterProblem({line, character, false}));
                    return false;
                }
            }
        }
        if (pairCount_ <= kMaxPairsPerKey) {
            const std::int16_t factor = PairFactor(pairCount_);
            const std::string number = GroupedNumber(numbers_[i]);
            CheckCoded(CodePointsOf(pair.FromText), factor, "the plain side of pair " + number, i,
                       line);
            CheckCoded(CodePointsOf(pair.ToText), factor, "the coded side of pair " + number, i,
                       line);
        }
        return true;
    }

    void ComparePairs(const std::vector<bool>& compared) {
        const std::vector<CodePair>& pairs = key_.Pairs;
        std::vector<TextView> plains(pairs.size());
        std::vector<TextView> codeds(pairs.size());
        CharacterSet plainCharacters;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (!compared[i]) continue;
            plains[i] = pairs[i].FromText;
            // The engine never searches for an empty coded side, so it takes nothing from a
            // later one.
            codeds[i] = pairs[i].ToText;
            plainCharacters.Add(plains[i]);
        }
        const std::vector<EarlierTexts> plain = FindEarlierTexts(plains);
        const std::vector<EarlierTexts> coded = FindEarlierTexts(codeds);
        std::unordered_set<std::pair<TextView, TextView>, PairViewHash> seen;
        std::vector<std::size_t> kept;

        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (!compared[i]) continue;
            const bool repeatsAPair = !seen.emplace(plains[i], codeds[i]).second;
            const std::size_t line = LineOf(i);
            const std::size_t plainTaker = std::min(plain[i].Same, plain[i].Inside);
            const std::size_t codedTaker = std::min(coded[i].Same, coded[i].Inside);
            const bool codedEmpty = codeds[i].empty();
            // A pair given twice decodes to the same plain side, so losing the repeat loses
            // nothing; it is worth a warning only.
            if (plainTaker != kNoText && (codedEmpty || codedTaker != kNoText) && !repeatsAPair) {
                const ShownPair taker = Shown(plainTaker);
                const ShownPair other = codedEmpty ? ShownPair{} : Shown(codedTaker);
                KeyProblem& problem =
                    Add(ProblemCause::PairHidden, i, line,
                        PairHiddenProblem(Shown(i), taker, codedEmpty ? nullptr : &other));
                problem.EarlierPair = plainTaker;
                if (!codedEmpty) problem.OtherPair = codedTaker;
                continue;
            }
            const auto warn = [&](ProblemCause cause, std::size_t earlier, auto message) {
                Add(cause, i, line, message(Shown(i), Shown(earlier))).EarlierPair = earlier;
            };
            if (coded[i].Same != kNoText && pairs[coded[i].Same].FromText != pairs[i].FromText) {
                warn(ProblemCause::SameCodedSide, coded[i].Same, SameCodedSideProblem);
            }
            if (codedEmpty) {
                Add(ProblemCause::EmptyCodedSide, i, line, EmptyCodedSideProblem(Shown(i)));
            }
            if (plain[i].Inside != kNoText) {
                warn(ProblemCause::PlainSideConsumed, plain[i].Inside, PlainSideConsumedProblem);
            }
            if (plain[i].Same != kNoText) {
                warn(ProblemCause::PlainSideRepeated, plain[i].Same, PlainSideRepeatedProblem);
            }
            if (coded[i].Inside != kNoText) {
                warn(ProblemCause::CodedSideConsumed, coded[i].Inside, CodedSideConsumedProblem);
            }
            if (!codedEmpty && !plainCharacters.HoldsAnyOf(codeds[i])) kept.push_back(i);
        }
        if (kept.empty()) return;
        // Each coded side once, as the first pair that has it decodes it.
        std::unordered_set<TextView> keptSides;
        std::vector<ShownPair> shown;
        for (const std::size_t k : kept) {
            if (!keptSides.insert(codeds[k]).second) continue;
            if (shown.size() < kShownKeptSides) shown.push_back(Shown(k));
        }
        Add(ProblemCause::CodedSideInPlainText, std::nullopt, 0,
            CodedSidesKeptProblem(shown, keptSides.size()))
            .AlsoPairs = std::move(kept);
    }

    const SourceKeyPairs& key_;
    const ProblemWording wording_;
    const std::size_t pairCount_;
    // Each pair's number as the file's reader counts pairs.
    std::vector<std::size_t> numbers_;
    std::vector<KeyProblem> problems_;
    std::size_t keyWide_ = 0;
};

}  // namespace

ProblemKind KindOf(ProblemCause cause) {
    switch (cause) {
        case ProblemCause::NameMissing:
        case ProblemCause::NoPairs:
        case ProblemCause::TooManyPairs:
        case ProblemCause::UnstorableCharacter:
        case ProblemCause::TextNotCoded:
        case ProblemCause::EmptyPlainSide:
        case ProblemCause::PairHidden:
            return ProblemKind::Error;
        case ProblemCause::LineSkipped:
        case ProblemCause::SameCodedSide:
        case ProblemCause::EmptyCodedSide:
        case ProblemCause::PlainSideConsumed:
        case ProblemCause::PlainSideRepeated:
        case ProblemCause::CodedSideConsumed:
        case ProblemCause::CodedSideInPlainText:
            return ProblemKind::Warning;
    }
    return ProblemKind::Error;
}

// Narrower than being an error: an empty plain side, a comma in it and a hidden pair are errors
// that don't refuse a compile. A newly added cause falls under the default and doesn't refuse
// either.
bool RefusesCompile(ProblemCause cause) {
    switch (cause) {
        case ProblemCause::NameMissing:
        case ProblemCause::NoPairs:
        case ProblemCause::TooManyPairs:
        case ProblemCause::UnstorableCharacter:
        case ProblemCause::TextNotCoded:
            return true;
        default:
            return false;
    }
}

std::vector<KeyProblem> CheckSourceKey(const SourceKeyPairs& key, ProblemWording wording) {
    return Checker(key, wording).Run(true);
}

std::optional<KeyProblem> CompileRefusal(const SourceKeyPairs& key) {
    std::vector<KeyProblem> problems = Checker(key, ProblemWording::File).Run(false);
    // In the order a compile meets them: what it read, then how many pairs, then the coding.
    constexpr ProblemCause kOrder[] = {ProblemCause::UnstorableCharacter, ProblemCause::NoPairs,
                                       ProblemCause::TooManyPairs, ProblemCause::TextNotCoded};
    for (const ProblemCause cause : kOrder) {
        for (KeyProblem& problem : problems) {
            if (problem.Cause == cause) return std::move(problem);
        }
    }
    return std::nullopt;
}

// Warnings alone, or an empty list, give false.
bool HasError(const std::vector<KeyProblem>& problems) {
    return std::any_of(problems.begin(), problems.end(), [](const KeyProblem& problem) {
        return problem.Kind == ProblemKind::Error;
    });
}

}  // namespace glyphix
