#include "bench_inputs.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "keys/charset.h"
#include "keys/compiled_key.h"

namespace glyphix::bench {
namespace {

// Common English words; prose is drawn from them.
constexpr std::array<std::string_view, 160> kWords = {
    "the",      "of",      "and",     "to",      "in",      "a",         "is",       "that",
    "for",      "it",      "as",      "was",     "with",    "be",        "by",       "on",
    "not",      "he",      "this",    "are",     "or",      "his",       "from",     "at",
    "which",    "but",     "have",    "an",      "had",     "they",      "you",      "were",
    "their",    "one",     "all",     "we",      "can",     "her",       "has",      "there",
    "been",     "if",      "more",    "when",    "will",    "would",     "who",      "so",
    "no",       "she",     "other",   "its",     "may",     "these",     "what",     "them",
    "than",     "some",    "him",     "time",    "into",    "only",      "do",       "could",
    "new",      "about",   "two",     "then",    "first",   "any",       "like",     "very",
    "my",       "also",    "should",  "such",    "now",     "our",       "made",     "after",
    "years",    "people",  "over",    "most",    "where",   "many",      "before",   "must",
    "through",  "back",    "much",    "good",    "well",    "little",    "because",  "world",
    "under",    "house",   "water",   "letter",  "garden",  "morning",   "evening",  "winter",
    "summer",   "river",   "street",  "window",  "answer",  "question",  "number",   "friend",
    "family",   "country", "school",  "reason",  "moment",  "history",   "story",    "light",
    "small",    "large",   "early",   "every",   "often",   "never",     "always",   "almost",
    "together", "between", "without", "against", "during",  "another",   "himself",  "nothing",
    "thought",  "brought", "enough",  "several", "perhaps", "certain",   "special",  "public",
    "general",  "private", "common",  "simple",  "second",  "different", "possible", "important",
    "night",    "place",   "child",   "woman",   "hand",    "eye",       "life",     "day",
};

constexpr std::string_view kCodeSigns = "0123456789@#%~=+-_:;,!?";

std::string RandomText(Random& random, std::string_view alphabet, std::size_t minLength,
                       std::size_t maxLength) {
    const std::size_t length = minLength + random.Below(maxLength - minLength + 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += alphabet[random.Below(alphabet.size())];
    return text;
}

// Coded sides that differ from one another, so that decoding has something to tell apart.
std::vector<std::string> DistinctCodes(Random& random, std::size_t count, std::string_view alphabet,
                                       std::size_t minLength, std::size_t maxLength) {
    std::set<std::string> seen;
    std::vector<std::string> codes;
    while (codes.size() < count) {
        std::string code = RandomText(random, alphabet, minLength, maxLength);
        if (seen.insert(code).second) codes.push_back(std::move(code));
    }
    return codes;
}

BenchKey BuildMixedKey() {
    std::vector<std::string> plain = {
        "through", "because", "people", "little", "before", "which", "their", "would", "there",
        "about",   "could",   "other",  "these",  "first",  "after", "water", "where", "that",
        "with",    "this",    "from",   "have",   "they",   "were",  "the",   "and",   "for",
        "not",     "you",     "was",    "th",     "he",     "in",    "er",    "an",    "re",
        "on",      "at",      "en",     "nd",     "ti",     "es",    "or",    "te",    "of",
        "ed",      "is",      "it",     "al",     "ar"};
    for (char letter = 'a'; letter <= 'z'; ++letter)
        plain.emplace_back(1, letter);
    for (char letter = 'A'; letter <= 'X'; ++letter)
        plain.emplace_back(1, letter);
    Random random(100);
    const std::vector<std::string> codes = DistinctCodes(random, plain.size(), kCodeSigns, 1, 6);
    BenchKey key{"Mixed100", {}};
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

BenchKey BuildLargeKey() {
    Random random(32768);
    std::set<std::string> seen;
    std::vector<std::string> plain;
    while (plain.size() < kMaxPairsPerKey) {
        std::string text = RandomText(random, "abcdefghijklmnopqrstuvwxyz", 3, 8);
        if (seen.insert(text).second) plain.push_back(std::move(text));
    }
    const std::vector<std::string> codes = DistinctCodes(
        random, plain.size(), "0123456789@#%~=+-_:;,!?ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 8);
    BenchKey key{"Large32768", {}};
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

BenchKey BuildCodebookKey() {
    std::vector<std::string> plain;
    for (const std::string_view word : kWords) {
        plain.emplace_back(word);
        std::string capitalised(word);
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        plain.push_back(std::move(capitalised));
    }
    std::stable_sort(plain.begin(), plain.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    Random random(160);
    const std::vector<std::string> codes = DistinctCodes(random, plain.size(), "0123456789", 4, 4);
    BenchKey key{"Codebook", {}};
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

constexpr std::size_t kCodebookWords = 26'041;

// Distinct words of two to eleven lower-case letters, shorter ones more often.
const std::vector<std::string>& CodebookWords() {
    static const std::vector<std::string> kList = [] {
        Random random(26041);
        std::set<std::string> seen;
        std::vector<std::string> words;
        while (words.size() < kCodebookWords) {
            const std::size_t length = 2 + random.Below(4) + random.Below(4) + random.Below(3);
            std::string word = RandomText(random, "abcdefghijklmnopqrstuvwxyz", length, length);
            if (seen.insert(word).second) words.push_back(std::move(word));
        }
        return words;
    }();
    return kList;
}

BenchKey BuildWordCodebookKey(const std::string& name, std::string_view codeSigns) {
    std::vector<std::string> plain = CodebookWords();
    std::stable_sort(plain.begin(), plain.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    Random random(name.size());
    const std::vector<std::string> codes = DistinctCodes(random, plain.size(), codeSigns, 5, 5);
    BenchKey key{name, {}};
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

}  // namespace

std::uint64_t Random::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string CraftedCheckKey(std::size_t bytes, CraftedSides sides) {
    // Both sides of n pairs, n letters long on average: 2 n^2 bytes.
    std::size_t n = 1;
    while (2 * (n + 1) * (n + 1) <= bytes)
        ++n;
    Random random(bytes);
    std::string key = "[keyname=Crafted]\r\n[version=1]\r\n";
    key.reserve(bytes + 4 * n + key.size());
    const auto side = [&] {
        const std::size_t length = n / 2 + random.Below(n + 1);
        const std::size_t run = sides == CraftedSides::Runs && length > 6 ? length - 6 : 0;
        key.append(run, 'a');
        for (std::size_t k = run; k < length; ++k)
            key.push_back(static_cast<char>('a' + random.Below(26)));
    };
    for (std::size_t i = 0; i < n; ++i) {
        side();
        key.push_back(',');
        side();
        key += "\r\n";
    }
    return key;
}

std::string SizeLabel(std::size_t bytes) {
    if (bytes >= 1'000'000 && bytes % 1'000'000 == 0)
        return std::to_string(bytes / 1'000'000) + "MB";
    if (bytes >= 1'000 && bytes % 1'000 == 0) return std::to_string(bytes / 1'000) + "KB";
    return std::to_string(bytes) + "B";
}

const BenchKey& LeetKey() {
    static const BenchKey kKey{"Leet", {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}}};
    return kKey;
}

const BenchKey& MixedKey() {
    static const BenchKey kKey = BuildMixedKey();
    return kKey;
}

const BenchKey& LargeKey() {
    static const BenchKey kKey = BuildLargeKey();
    return kKey;
}

const BenchKey& CodebookKey() {
    static const BenchKey kKey = BuildCodebookKey();
    return kKey;
}

const BenchKey& WordCodebookKey() {
    static const BenchKey kKey = BuildWordCodebookKey("Codebook26041", "0123456789");
    return kKey;
}

const BenchKey& WordCodebookSharedKey() {
    static const BenchKey kKey = BuildWordCodebookKey("Codebook26041Shared", "0123456789abcdef");
    return kKey;
}

std::string WordText(std::size_t bytes) {
    const std::vector<std::string>& words = CodebookWords();
    Random random(1);
    std::string text;
    text.reserve(bytes + 64);
    const auto count = static_cast<double>(words.size());
    while (text.size() < bytes) {
        // A rank drawn evenly on a logarithmic scale: its chance falls as one over the rank.
        const auto u = static_cast<double>(random.Below(1'000'000)) / 1e6;
        const auto rank = static_cast<std::size_t>(std::pow(count, u)) - 1;
        text += words[std::min(rank, words.size() - 1)];
        const std::size_t sign = random.Below(40);
        text += sign == 0 ? ".\n" : sign < 3 ? ", " : sign < 5 ? ". " : " ";
    }
    text.resize(bytes);
    return text;
}

std::string ProseText(std::size_t bytes) {
    Random random(2024);
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        const std::size_t sentences = 3 + random.Below(5);
        for (std::size_t s = 0; s < sentences; ++s) {
            const std::size_t words = 6 + random.Below(13);
            for (std::size_t w = 0; w < words; ++w) {
                std::string word(kWords[random.Below(kWords.size())]);
                if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
                text += word;
                if (w + 1 == words) {
                    text += random.Below(6) == 0 ? "? " : ". ";
                } else {
                    text += random.Below(8) == 0 ? ", " : " ";
                }
            }
        }
        text.back() = '\n';
    }
    text.resize(bytes);
    return text;
}

std::string DenseText(const std::vector<CodePair>& pairs, std::size_t bytes) {
    Random random(pairs.size());
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        // The keys of these texts are Windows-1252 ones.
        for (const char32_t c : pairs[random.Below(pairs.size())].FromText)
            text += static_cast<char>(UnicodeToCp1252(c).value_or('?'));
        if (random.Below(16) == 0) text += ' ';
    }
    text.resize(bytes);
    return text;
}

}  // namespace glyphix::bench
