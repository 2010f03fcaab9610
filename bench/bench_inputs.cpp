/*
 * Makes the inputs that the benchmarks translate: keys, as lists of plain and coded sides, and
 * texts to run them on. Keys are built at their first use and kept, while a text is made anew at
 * each call. The codebooks meet their texts through shared word lists, so a change to a list
 * changes both. Random parts come from generators with repeatable seeds, and each generator is one
 * stream: adding, dropping or moving a draw changes what is drawn after it, and figures taken
 * before and after no longer compare.
 */
#include "bench_inputs.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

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

// Common Russian words, which hold every letter of the alphabet; Russian prose is drawn from
// them.
constexpr auto kRussianWords = std::to_array<std::u32string_view>(
    {U"и",       U"в",       U"не",      U"на",        U"я",         U"что",      U"он",
     U"с",       U"а",       U"как",     U"это",       U"по",        U"но",       U"они",
     U"к",       U"у",       U"из",      U"за",        U"то",        U"от",       U"о",
     U"так",     U"мы",      U"она",     U"вы",        U"всё",       U"его",      U"для",
     U"же",      U"ты",      U"бы",      U"был",       U"была",      U"было",     U"только",
     U"уже",     U"или",     U"ещё",     U"её",        U"когда",     U"даже",     U"если",
     U"нет",     U"где",     U"там",     U"тут",       U"здесь",     U"вот",      U"быть",
     U"год",     U"день",    U"время",   U"человек",   U"жизнь",     U"дело",     U"рука",
     U"слово",   U"место",   U"дом",     U"мир",       U"вопрос",    U"работа",   U"город",
     U"земля",   U"вода",    U"ночь",    U"утро",      U"вечер",     U"зима",     U"лето",
     U"река",    U"улица",   U"окно",    U"ответ",     U"число",     U"друг",     U"семья",
     U"страна",  U"школа",   U"причина", U"минута",    U"история",   U"свет",     U"маленький",
     U"большой", U"новый",   U"первый",  U"последний", U"хороший",   U"другой",   U"каждый",
     U"часто",   U"никогда", U"всегда",  U"почти",     U"вместе",    U"между",    U"против",
     U"потом",   U"сейчас",  U"теперь",  U"сегодня",   U"завтра",    U"вчера",    U"очень",
     U"можно",   U"нужно",   U"надо",    U"знать",     U"думать",    U"говорить", U"сказать",
     U"видеть",  U"хотеть",  U"идёт",    U"пришёл",    U"сидеть",    U"стоять",   U"читать",
     U"писать",  U"ждать",   U"жить",    U"щека",      U"щит",       U"площадь",  U"товарищ",
     U"помощь",  U"объект",  U"подъезд", U"съезд",     U"объяснить", U"юг",       U"юность",
     U"люди",    U"любовь",  U"союз",    U"этаж",      U"этот",      U"поэтому",  U"фильм",
     U"факт",    U"цвет",    U"лицо",    U"отец",      U"конец",     U"центр",    U"чай",
     U"час",     U"чувство", U"ключ",    U"шаг",       U"хлеб",      U"дух",      U"тишина",
     U"язык",    U"моя",     U"своя",    U"имя",       U"письмо",    U"мысль",    U"жёлтый",
     U"белый",   U"чёрный",  U"зелёный", U"лес",       U"поле",      U"сад",      U"небо",
     U"солнце",  U"голова",  U"глаз",    U"сердце"});

// Holds no letters, so a coded side of the mixed key can't contain one of its plain sides.
constexpr std::string_view kCodeSigns = "0123456789@#%~=+-_:;,!?";

// Both length bounds are inclusive. The alphabet must not be empty and maxLength must not be below
// minLength, since Below divides by its bound.
std::string RandomText(Random& random, std::string_view alphabet, std::size_t minLength,
                       std::size_t maxLength) {
    // With bounds 1 and 6, Below(6) gives 0 to 5 and so a length of 1 to 6. The draw is made even
    // when both bounds are equal, so a fixed length still uses up one number.
    const std::size_t length = minLength + random.Below(maxLength - minLength + 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += alphabet[random.Below(alphabet.size())];
    return text;
}

// Coded sides that differ from one another, so that decoding has something to tell apart.
std::vector<std::string> DistinctCodes(Random& random, std::size_t count, std::string_view alphabet,
                                       std::size_t minLength, std::size_t maxLength) {
    // The set only tells repeats; the result keeps the order of drawing, which leaves short and
    // long codes mixed.
    std::set<std::string> seen;
    std::vector<std::string> codes;
    // Ends only if the alphabet and the lengths allow count different texts: four digits allow
    // 10,000, for instance. The nearer count comes to that number, the more draws are thrown away.
    while (codes.size() < count) {
        std::string code = RandomText(random, alphabet, minLength, maxLength);
        if (seen.insert(code).second) codes.push_back(std::move(code));
    }
    return codes;
}

// The pairs are 50 words and letter groups, 26 small letters and 24 capitals, 100 in all. Longer
// plain sides come before the single letters they are made of.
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
    // Stops at X, not Z, to bring the count to exactly 100.
    for (char letter = 'A'; letter <= 'X'; ++letter)
        plain.emplace_back(1, letter);
    Random random(100);
    const std::vector<std::string> codes = DistinctCodes(random, plain.size(), kCodeSigns, 1, 6);
    BenchKey key{"Mixed100", {}};
    // Pairs the two lists by position, so the order of plain becomes the order of the key.
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

// Plain and coded sides come from one generator, one after the other, so a change to how the plain
// sides are drawn changes the coded sides too.
BenchKey BuildLargeKey() {
    Random random(32768);
    std::set<std::string> seen;
    std::vector<std::string> plain;
    // Repeats do turn up here: about a sixth of the draws have three letters, and there are only
    // 17,576 such texts. The loop therefore counts the texts kept, not the draws.
    while (plain.size() < kMaxPairsPerKey) {
        std::string text = RandomText(random, "abcdefghijklmnopqrstuvwxyz", 3, 8);
        if (seen.insert(text).second) plain.push_back(std::move(text));
    }
    // The signs leave out lower-case letters, which are all that the plain sides hold, so no coded
    // side contains a plain one.
    const std::vector<std::string> codes = DistinctCodes(
        random, plain.size(), "0123456789@#%~=+-_:;,!?ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1, 8);
    BenchKey key{"Large32768", {}};
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

// Gives two pairs for each word, 320 in all, since ProseText writes a word capitalised at the
// start of a sentence and in lower case elsewhere.
BenchKey BuildCodebookKey() {
    std::vector<std::string> plain;
    for (const std::string_view word : kWords) {
        plain.emplace_back(word);
        std::string capitalised(word);
        // Works because each word in kWords starts with a letter from a to z: 't' - 'a' + 'A' is
        // 'T'. An empty word or another first character would break it.
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        plain.push_back(std::move(capitalised));
    }
    // Puts "another" ahead of "other" and "them" ahead of "the". The sort is stable so that words
    // of equal length keep their list order, rather than one that depends on the library's sorting
    // method.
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

// Must stay at or below 100,000, the number of five-digit groups, or the coded sides of
// WordCodebookKey would never be complete.
constexpr std::size_t kCodebookWords = 26'041;

// Distinct words of two to eleven lower-case letters, shorter ones more often.
const std::vector<std::string>& CodebookWords() {
    // Built once, at the first call, and shared by reference. The order of drawing matters:
    // WordText takes a word's place in this list as its rank, so sorting the list would tie
    // frequency to length or spelling.
    static const std::vector<std::string> kList = [] {
        Random random(26041);
        std::set<std::string> seen;
        std::vector<std::string> words;
        while (words.size() < kCodebookWords) {
            // The draws add 0 to 3, 0 to 3 and 0 to 2 to the base of 2, so middling sums come up
            // more often than the extremes.
            const std::size_t length = 2 + random.Below(4) + random.Below(4) + random.Below(3);
            std::string word = RandomText(random, "abcdefghijklmnopqrstuvwxyz", length, length);
            // The set takes its own copy of the word, which leaves the original free to be moved
            // into the list.
            if (seen.insert(word).second) words.push_back(std::move(word));
        }
        return words;
    }();
    return kList;
}

// The keys built here have the same plain sides in the same order and differ only in their coded
// sides, so differences between their figures come from the codes. The signs and the length must
// allow at least kCodebookWords different groups: 10^5, 16^5 and 26^4 all do.
BenchKey BuildWordCodebookKey(const std::string& name, std::string_view codeSigns,
                              std::size_t codeLength) {
    // A copy, because the sort below must not disturb the shared list that WordText ranks by.
    std::vector<std::string> plain = CodebookWords();
    std::stable_sort(plain.begin(), plain.end(), [](const std::string& a, const std::string& b) {
        return a.size() > b.size();
    });
    // The seed is the length of the name: 13 for "Codebook26041", 19 with "Shared" and 20 with
    // "Letters". Renaming a key to another length gives it other codes.
    Random random(name.size());
    const std::vector<std::string> codes =
        DistinctCodes(random, plain.size(), codeSigns, codeLength, codeLength);
    BenchKey key{name, {}};
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
    return key;
}

// Each side is a single character and no two coded sides are equal, so the order of the pairs
// doesn't decide between overlapping matches. Capitals have no pair, though CyrillicText begins
// its sentences with them.
BenchKey BuildCyrillicKey() {
    BenchKey key{"Cyrillic33", {}};
    // The hard sign and the soft sign become the modifier letters U+02BA and U+02B9.
    for (const auto& [letter, latin] :
         std::to_array<std::pair<std::u32string_view, std::u32string_view>>(
             {{U"а", U"a"}, {U"б", U"b"}, {U"в", U"v"}, {U"г", U"g"}, {U"д", U"d"}, {U"е", U"e"},
              {U"ё", U"ë"}, {U"ж", U"ž"}, {U"з", U"z"}, {U"и", U"i"}, {U"й", U"j"}, {U"к", U"k"},
              {U"л", U"l"}, {U"м", U"m"}, {U"н", U"n"}, {U"о", U"o"}, {U"п", U"p"}, {U"р", U"r"},
              {U"с", U"s"}, {U"т", U"t"}, {U"у", U"u"}, {U"ф", U"f"}, {U"х", U"h"}, {U"ц", U"c"},
              {U"ч", U"č"}, {U"ш", U"š"}, {U"щ", U"ŝ"}, {U"ъ", U"ʺ"}, {U"ы", U"y"}, {U"ь", U"ʹ"},
              {U"э", U"è"}, {U"ю", U"û"}, {U"я", U"â"}}))
        key.Pairs.push_back({std::u32string(letter), std::u32string(latin)});
    return key;
}

// The same text in UTF-8, cut to at most bytes bytes behind a whole character.
std::string CutBehindACharacter(std::string text, std::size_t bytes) {
    // Besides sparing short texts, this keeps text[cut] below inside the string.
    if (text.size() <= bytes) return text;
    std::size_t cut = bytes;
    // The byte at cut is the first one dropped. If it has the form 10xxxxxx, it continues a
    // character that began earlier, so the cut moves back to that character's first byte. For "да"
    // (D0 B4 D0 B0) and 3 bytes, text[3] is B0, so cut becomes 2, where D0 starts a character, and
    // "д" is left.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U)
        --cut;
    text.resize(cut);
    return text;
}

// The letters а to я lie in one run of code points in the same order as А to Я, so a constant
// distance turns one into the other. The letter ё lies outside that run and needs its own case.
// Other characters come back unchanged.
char32_t UpperCaseCyrillic(char32_t letter) {
    if (letter == U'ё') return U'Ё';
    return letter >= U'а' && letter <= U'я' ? static_cast<char32_t>(letter - U'а' + U'А') : letter;
}

// Also the seed of the coded sides in BuildCjkCodebookKey, and bounded by the 10,000 four-digit
// groups available there.
constexpr std::size_t kCjkWords = 5'000;

// Distinct words of one to four ideographs (two most often, as in Chinese), drawn from 3,000
// ideographs of the CJK Unified Ideographs block.
const std::vector<std::u32string>& CjkWords() {
    static const std::vector<std::u32string> kList = [] {
        Random random(5000);
        // Collects distinct ideographs out of the 20,902 code points from U+4E00 to U+9FA5. The
        // set is copied to a vector afterwards because words pick ideographs by index.
        std::set<char32_t> chosen;
        while (chosen.size() < 3'000)
            chosen.insert(static_cast<char32_t>(0x4E00 + random.Below(0x9FA5 - 0x4E00 + 1)));
        const std::vector<char32_t> ideographs(chosen.begin(), chosen.end());
        std::set<std::u32string> seen;
        std::vector<std::u32string> words;
        while (words.size() < kCjkWords) {
            const std::size_t draw = random.Below(10);
            // Of the ten draws, 0 gives one ideograph, 1 to 6 give two, 7 and 8 give three, and 9
            // gives four: 10, 60, 20 and 10 percent before repeats are dropped.
            const std::size_t length = draw == 0 ? 1 : draw < 7 ? 2 : draw < 9 ? 3 : 4;
            std::u32string word;
            for (std::size_t i = 0; i < length; ++i)
                word += ideographs[random.Below(ideographs.size())];
            if (seen.insert(word).second) words.push_back(std::move(word));
        }
        return words;
    }();
    return kList;
}

BenchKey BuildCjkCodebookKey() {
    // Sorts a copy, since CjkText reads ranks from the order of the shared list.
    std::vector<std::u32string> plain = CjkWords();
    std::stable_sort(
        plain.begin(), plain.end(),
        [](const std::u32string& a, const std::u32string& b) { return a.size() > b.size(); });
    Random random(kCjkWords);
    const std::vector<std::string> codes = DistinctCodes(random, plain.size(), "0123456789", 4, 4);
    BenchKey key{"CjkCodebook5000", {}};
    // Without the space, the groups 1234 and 5678 side by side would also contain 2345, which may
    // be another word's code.
    for (std::size_t i = 0; i < plain.size(); ++i)
        key.Pairs.push_back({plain[i], Cp1252ToUtf32(codes[i] + " ")});
    return key;
}

}  // namespace

// The state only moves on by a fixed odd step, wrapping at 64 bits as unsigned arithmetic allows;
// the shifts and multiplications work on a copy. The sequence therefore depends on nothing but the
// seed and the number of calls.
std::uint64_t Random::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Unlike the other keys, this one is the text of a key file, and its sides are not checked for
// repeats. They hold lower-case letters only, so a side can't bring in a comma or a line end of
// its own.
std::string CraftedCheckKey(std::size_t bytes, CraftedSides sides) {
    // Both sides of n pairs, n letters long on average: 2 n^2 bytes.
    std::size_t n = 1;
    // Finds the largest n with 2 n^2 at most bytes, and at least 1. For 20,000 bytes n is 100, as
    // 2 * 101 * 101 = 20,402 is too many.
    while (2 * (n + 1) * (n + 1) <= bytes)
        ++n;
    Random random(bytes);
    std::string key = "[keyname=Crafted]\r\n[version=1]\r\n";
    // The commas and line ends take 3 n bytes, which 4 n covers. The sides only come to about
    // bytes, so this is an estimate and not a limit.
    key.reserve(bytes + 4 * n + key.size());
    const auto side = [&] {
        // For n = 100 this gives 50 to 150 letters, 100 on average, which the size reckoning above
        // counts on.
        const std::size_t length = n / 2 + random.Below(n + 1);
        // The test for more than 6 keeps the unsigned subtraction from wrapping; a shorter side is
        // random throughout. A side of 50 letters gets 44 times 'a' and 6 random letters.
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

// Uses a unit only where it divides the size exactly, so 1,500,000 gives "1500KB" and 1,500 gives
// "1500B". Two different sizes thus never share a label, which matters because the benchmarks
// build the names of their cached texts and timings from it.
std::string SizeLabel(std::size_t bytes) {
    if (bytes >= 1'000'000 && bytes % 1'000'000 == 0)
        return std::to_string(bytes / 1'000'000) + "MB";
    if (bytes >= 1'000 && bytes % 1'000 == 0) return std::to_string(bytes / 1'000) + "KB";
    return std::to_string(bytes) + "B";
}

// The longest pair stands first: with 'e' and 't' replaced before it, "elite" would already read
// "3li73" and no longer match. The key is one static object, and the benchmarks compare its
// address to recognise it.
const BenchKey& LeetKey() {
    static const BenchKey kKey{"Leet", {{U"elite", U"l33t"}, {U"e", U"3"}, {U"t", U"7"}}};
    return kKey;
}

// This key and the other static ones live until the program ends, so the benchmark inputs can hold
// plain pointers to them.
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
    // The name must differ from those of the other keys, since the benchmarks' cached texts are
    // filed under it.
    static const BenchKey kKey = BuildWordCodebookKey("Codebook26041", "0123456789", 5);
    return kKey;
}

const BenchKey& WordCodebookSharedKey() {
    static const BenchKey kKey = BuildWordCodebookKey("Codebook26041Shared", "0123456789abcdef", 5);
    return kKey;
}

const BenchKey& WordCodebookLettersKey() {
    static const BenchKey kKey =
        BuildWordCodebookKey("Codebook26041Letters", "abcdefghijklmnopqrstuvwxyz", 4);
    return kKey;
}

const BenchKey& ThreeLetterKey() {
    static const BenchKey kKey = [] {
        Random random(1000);
        // Lengths are drawn evenly, yet there are only 9 texts of two letters and 27 of three, so
        // many short draws are repeats and the finished key leans towards longer sides. In all,
        // 29,520 texts are possible.
        std::vector<std::string> plain = DistinctCodes(random, 1'000, "abc", 2, 9);
        std::stable_sort(
            plain.begin(), plain.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
        // Goes on with the generator that drew the plain sides.
        const std::vector<std::string> codes = DistinctCodes(random, plain.size(), "abcxyz", 2, 9);
        BenchKey key{"ThreeLetters1000", {}};
        for (std::size_t i = 0; i < plain.size(); ++i)
            key.Pairs.push_back({Cp1252ToUtf32(plain[i]), Cp1252ToUtf32(codes[i])});
        return key;
    }();
    return kKey;
}

std::string ThreeLetterText(std::size_t bytes) {
    Random random(3);
    std::string text;
    // The last run and its space can overshoot by at most 12 bytes, so the string never grows
    // again.
    text.reserve(bytes + 16);
    while (text.size() < bytes) {
        text += RandomText(random, "abc", 1, 12);
        text += ' ';
    }
    // The cut may fall inside a run, but each character is one byte, so the length is exact and no
    // character is split.
    text.resize(bytes);
    return text;
}

const BenchKey& CyrillicKey() {
    static const BenchKey kKey = BuildCyrillicKey();
    return kKey;
}

std::string CyrillicText(std::size_t bytes) {
    Random random(33);
    std::u32string text;
    // Cyrillic letters take two bytes in UTF-8, spaces and signs one.
    text.reserve(bytes / 2 + 64);
    // Counts the bytes that the text will take in UTF-8, so that it needn't be converted at each
    // step to know when to stop.
    std::size_t utf8Bytes = 0;
    while (utf8Bytes < bytes) {
        const std::size_t sentences = 3 + random.Below(5);
        for (std::size_t s = 0; s < sentences; ++s) {
            const std::size_t words = 5 + random.Below(12);
            for (std::size_t w = 0; w < words; ++w) {
                std::u32string word(kRussianWords[random.Below(kRussianWords.size())]);
                if (w == 0) word[0] = UpperCaseCyrillic(word[0]);
                text += word;
                // Two bytes for each letter and one for the space after the word; a comma, full
                // stop or question mark adds its own byte below. So "и " counts 3 and "и, " counts
                // 4.
                utf8Bytes += 2 * word.size() + 1;
                if (w + 1 == words) {
                    text += random.Below(6) == 0 ? U"? " : U". ";
                    ++utf8Bytes;
                } else if (random.Below(7) == 0) {
                    text += U", ";
                    ++utf8Bytes;
                } else {
                    text += U' ';
                }
            }
        }
        // The space after the last sentence becomes the paragraph's line end. Both take one byte,
        // so the count stays right.
        text.back() = U'\n';
    }
    // Whole paragraphs are added, so the text usually runs past the size. The cut can leave it one
    // byte short when the limit falls inside a letter.
    return CutBehindACharacter(Utf32ToUtf8(text), bytes);
}

const BenchKey& CjkCodebookKey() {
    static const BenchKey kKey = BuildCjkCodebookKey();
    return kKey;
}

// A word's place in CjkWords is its rank, so the first words drawn there are the frequent ones
// here.
std::string CjkText(std::size_t bytes) {
    const std::vector<std::u32string>& words = CjkWords();
    Random random(2);
    std::u32string text;
    // Ideographs take three bytes in UTF-8.
    text.reserve(bytes / 3 + 64);
    std::size_t utf8Bytes = 0;
    const auto count = static_cast<double>(words.size());
    while (utf8Bytes < bytes) {
        const std::size_t sentenceWords = 4 + random.Below(16);
        for (std::size_t w = 0; w < sentenceWords; ++w) {
            const auto u = static_cast<double>(random.Below(1'000'000)) / 1e6;
            // With 5,000 words, u = 0 gives rank 0 and u = 0.5 gives 70 - 1 = 69, so about half of
            // the words written come from the first 70. The power is never below 1, so taking 1
            // away can't wrap.
            const auto rank = static_cast<std::size_t>(std::pow(count, u)) - 1;
            const std::u32string& word = words[std::min(rank, words.size() - 1)];
            text += word;
            utf8Bytes += 3 * word.size();
            // No comma follows the last word, since the full stop comes right after it.
            if (w + 1 != sentenceWords && random.Below(6) == 0) {
                text += U'，';
                utf8Bytes += 3;
            }
        }
        text += U'。';
        utf8Bytes += 3;
        if (random.Below(5) == 0) {
            text += U'\n';
            ++utf8Bytes;
        }
    }
    return CutBehindACharacter(Utf32ToUtf8(text), bytes);
}

// The seed is constant and the size only decides where to stop, so a shorter text is the start of
// a longer one.
std::string WordText(std::size_t bytes) {
    const std::vector<std::string>& words = CodebookWords();
    Random random(1);
    std::string text;
    text.reserve(bytes + 64);
    const auto count = static_cast<double>(words.size());
    while (text.size() < bytes) {
        // A rank drawn evenly on a logarithmic scale: its chance falls as one over the rank.
        const auto u = static_cast<double>(random.Below(1'000'000)) / 1e6;
        // With 26,041 words, u = 0.5 gives 161 - 1 = 160: about half of the text comes from the
        // first 161 words. The limit in the next line keeps the index inside the list whatever the
        // rounding does.
        const auto rank = static_cast<std::size_t>(std::pow(count, u)) - 1;
        text += words[std::min(rank, words.size() - 1)];
        // Out of 40 draws, one ends the line, two give a comma, two a full stop and the other 35 a
        // plain space.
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
                // Capitalises just as BuildCodebookKey does, so that each word written here is a
                // plain side of that key.
                if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
                text += word;
                if (w + 1 == words) {
                    text += random.Below(6) == 0 ? "? " : ". ";
                } else {
                    text += random.Below(8) == 0 ? ", " : " ";
                }
            }
        }
        // Turns the space after the paragraph's last sentence into a line end without changing the
        // length.
        text.back() = '\n';
    }
    text.resize(bytes);
    return text;
}

// Needs at least one pair, since Below would otherwise divide by zero. The number of pairs is also
// the seed.
std::string DenseText(const std::vector<CodePair>& pairs, std::size_t bytes) {
    Random random(pairs.size());
    std::string text;
    text.reserve(bytes + 64);
    while (text.size() < bytes) {
        // The keys of these texts are Windows-1252 ones.
        for (const char32_t c : pairs[random.Below(pairs.size())].FromText)
            text += static_cast<char>(UnicodeToCp1252(c).value_or('?'));
        // Mostly no space follows, so plain sides run into each other and may form further matches
        // across their borders.
        if (random.Below(16) == 0) text += ' ';
    }
    // The last plain side may be cut short, so the text can end in a piece that matches no whole
    // side.
    text.resize(bytes);
    return text;
}

}  // namespace glyphix::bench
