/*
 * Checks the gallery of ready-made keys in the source tree, from listing it to adding one of its
 * keys to a key folder. The table kCases drives the first tests: each row's key is compiled into a
 * temporary folder, read back, and used to encode the sample and decode the result. Further tests
 * compare the compiled bytes across file forms and check how the gallery folder and a key are
 * found. The GalleryAddTest fixture then adds the Atbash key to an empty folder and checks the
 * files, names and messages that come out.
 */
#include "core/gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/directory_search.h"
#include "core/key_compiler.h"
#include "core/key_scan.h"
#include "engine/substitution_engine.h"
#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/source_key.h"
#include "keys/source_key_writer.h"
#include "temp_program_directory.h"

namespace glyphix {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramDirectory;

// The build has to define this macro as the path of the gallery. The tests read the keys there and
// put their own output into temporary folders.
const fs::path kGallery = GLYPHIX_GALLERY_SOURCE_DIR;

// Each gallery key with an example from its public table: what the sample encodes to, and what
// that decodes back to, the sample itself where the code is one to one.
struct Case {
    // Has to equal the listed FileName exactly, as Listed and the set of tested files compare it
    // with case. Several rows may name the same file.
    const char* FileName;
    const char* Sample;
    const char* Encoded;
    // Compared with the decoding of what the key really produced, not of the Encoded text, so one
    // wrong pair can fail both checks of a row.
    const char* Decoded;
};

// A gallery key without a row here fails the first test, so a new key needs at least one. Spaces
// at the end of Encoded count: in "8 9  1 12 12 " every code brings its own space, and the space
// between the words adds one more after the 9.
const Case kCases[] = {
    {"Atbash.eky", "wizard Wizard", "draziw Draziw", "wizard Wizard"},
    {"ROT13.eky", "Hello, World", "Uryyb, Jbeyq", "Hello, World"},
    {"Bold.eky", "Glyphix 2", "𝐆𝐥𝐲𝐩𝐡𝐢𝐱 𝟐", "Glyphix 2"},
    {"Italic.eky", "hat", "ℎ𝑎𝑡", "hat"},
    {"Script.eky", "Bee", "ℬℯℯ", "Bee"},
    {"Fraktur.eky", "Zug", "ℨ𝔲𝔤", "Zug"},
    {"DoubleStruck.eky", "RN 42", "ℝℕ 𝟜𝟚", "RN 42"},
    {"Monospace.eky", "code 1", "𝚌𝚘𝚍𝚎 𝟷", "code 1"},
    {"Circled.eky", "Ab 10", "Ⓐⓑ ①⓪", "Ab 10"},
    // No small capital x: it stays, and so the text still comes back.
    {"SmallCapitals.eky", "Fox jumps", "Fᴏx ᴊᴜᴍᴘꜱ", "Fox jumps"},
    // Turned letters in the text's own order; capitals stay.
    {"UpsideDown.eky", "Hi quiz bad!", "Hᴉ bnᴉz qɐp¡", "Hi quiz bad!"},
    {"Greek.eky", "Ελλάδα Ευρώπη", "Elláda Eurṓpī", "Ελλάδα Ευρώπη"},
    // A final sigma comes back as σ.
    {"Greek.eky", "λόγος", "lógos", "λόγοσ"},
    {"Cyrillic.eky", "Щука", "Ŝuka", "Щука"},
    {"Cyrillic.eky", "Съешь же ещё этих мягких французских булок, Ґава",
     "Sʺešʹ že eŝë ètih mâgkih francuzskih bulok, G̀ava",
     "Съешь же ещё этих мягких французских булок, Ґава"},
    // ISO 9 has one sign for each case of Ъ and Ь.
    {"Cyrillic.eky", "ОБЪЁМ", "OBʺËM", "ОБъЁМ"},
    // Runes have no case; th and ng are one rune each.
    {"Futhorc.eky", "The king", "ᚦᛖ ᛣᛁᛝ", "the king"},
    // Ogham has no case; its space mark stands between words.
    {"Ogham.eky", "Ogham song", "ᚑᚌᚆᚐᚋ\u1680ᚄᚑᚍ", "ogham song"},
    {"Fullwidth.eky", "Hi, 42!", "Ｈｉ，\u3000４２！", "Hi, 42!"},
    // A capital sign before a capital, a number sign before each digit.
    {"Braille.eky", "Hi, 42.", "⠠⠓⠊⠂ ⠼⠙⠼⠃⠲", "Hi, 42."},
    // Morse has no case: a space after each code, a slash between words.
    {"Morse.eky", "SOS", "... --- ... ", "sos"},
    {"Morse.eky", "Hi, 73", ".... .. --..-- / --... ...-- ", "hi, 73"},
    {"Spelling.eky", "SOS 1", "Sierra Oscar Sierra / One ", "sos 1"},
    // A space between words stays, after the one that ends each code.
    {"A1Z26.eky", "Hi all", "8 9  1 12 12 ", "hi all"},
    // I and J share a cell.
    {"Polybius.eky", "Jig", "24 24 22 ", "iig"},
    {"Bacon.eky", "Bacon", "AAAAB AAAAA AAABA ABBAB ABBAA ", "bacon"},
    {"Bacon.eky", "jv", "ABAAA BAABB ", "iu"},
    // C stands for K.
    {"TapCode.eky", "Kit", ". ...  .. ....  .... ....  ", "cit"},
    {"ROT47.eky", "Hello, World!", "w6==@[ (@C=5P", "Hello, World!"},
    {"RussianLayout.eky", "Ghbdtn? hello", "Привет, руддщ", "Ghbdtn? hello"},
    {"DvorakLayout.eky", "jdpps Hello", "hello D.nnr", "jdpps Hello"},
};

// Fails the test on invalid UTF-8 but still returns, as an ASSERT can't be used in a function that
// returns a value. The caller then goes on with an empty text.
std::u32string U32(const std::string& utf8) {
    Result<std::u32string> text = Utf8ToUtf32(utf8);
    EXPECT_TRUE(text.has_value()) << utf8;
    return text ? *text : std::u32string();
}

// The pairs of a compiled key file.
std::vector<CodePair> CompiledPairs(const fs::path& path) {
    // Reading the file and decoding its pairs can fail separately. Either way the reason is
    // recorded as a test failure and the caller gets an empty list.
    Result<CompiledKey> key = ReadCompiledKey(path);
    if (!key) {
        ADD_FAILURE() << key.error().Message;
        return {};
    }
    Result<std::vector<CodePair>> pairs = DecodeKeyPairs(*key);
    if (!pairs) {
        ADD_FAILURE() << pairs.error().Message;
        return {};
    }
    return *pairs;
}

// The result refers into keys, so the vector has to outlive it; pass a named vector, not a
// temporary one.
const GalleryKey& Listed(const std::vector<GalleryKey>& keys, const std::string& fileName) {
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [&](const GalleryKey& key) { return key.FileName == fileName; });
    if (it == keys.end()) {
        ADD_FAILURE() << fileName << " is not in the gallery";
        // ADD_FAILURE doesn't leave the function, so a reference must still be returned. The
        // static empty key stays valid after the call.
        static const GalleryKey kNone;
        return kNone;
    }
    return *it;
}

TEST(Gallery, EveryKeyIsNamedSourcedDescribedAndTested) {
    const std::vector<GalleryKey> keys = ListGallery(kGallery);
    // A key file that the listing silently left out would make it shorter than the plain search
    // for .eky files.
    EXPECT_GE(keys.size(), FindFilesEndingWith(kGallery, ".eky").size());
    std::set<std::string> tested;
    // Being a set, this holds a file once however many rows it has, as with the three for
    // Cyrillic.eky.
    for (const Case& c : kCases)
        tested.insert(c.FileName);
    std::set<std::string> names;
    for (const GalleryKey& key : keys) {
        SCOPED_TRACE(key.FileName);
        EXPECT_FALSE(key.Source.empty());
        EXPECT_FALSE(key.Description.empty());
        // insert reports false in second when the name is already there, which catches two files
        // that share a key name.
        EXPECT_TRUE(names.insert(key.KeyName).second) << "two gallery keys named " << key.KeyName;
        EXPECT_TRUE(tested.contains(key.FileName)) << "no example in kCases";
    }
}

TEST(Gallery, KeysGiveTheirTablesExamplesAndDecodeAsTheySay) {
    const std::vector<GalleryKey> keys = ListGallery(kGallery);
    for (const Case& c : kCases) {
        // The sample is part of the trace because the file name alone doesn't tell apart two rows
        // for one key.
        SCOPED_TRACE(std::string(c.FileName) + ": " + c.Sample);
        const GalleryKey& key = Listed(keys, c.FileName);
        // A new folder for each row, so that the second Greek row doesn't meet the file compiled
        // for the first.
        TempProgramDirectory folder;
        const CompileOutcome compiled =
            CompileSourceKey(kGallery / c.FileName, {key.KeyName, key.Version}, folder.Path());
        // The compiled file is read next, so there is no point in going on without it. This ends
        // the whole test, and later rows aren't tried.
        ASSERT_TRUE(compiled.Created()) << compiled.Message;
        const std::vector<CodePair> pairs = CompiledPairs(folder / compiled.CompiledFileName);
        // The last argument picks the direction: true encodes and false decodes. With Atbash,
        // "wizard" becomes "draziw" and decoding gives "wizard" again.
        const std::u32string encoded = TranslateWith(pairs, U32(c.Sample), true);
        EXPECT_EQ(Utf32ToUtf8(encoded), c.Encoded);
        EXPECT_EQ(Utf32ToUtf8(TranslateWith(pairs, encoded, false)), c.Decoded);
    }
}

TEST(Gallery, SelfInverseCodesGiveTheTextBackWhenEncodedTwice) {
    for (const char* fileName : {"Atbash.eky", "ROT13.eky", "ROT47.eky"}) {
        SCOPED_TRACE(fileName);
        const Result<SourceKeyPairs> read = ReadSourceKeyPairs(kGallery / fileName);
        ASSERT_TRUE(read.has_value());
        const std::u32string text = U32("The quick brown fox jumps over the lazy dog.");
        // Both passes encode; the pairs are never used backwards here. It works because two steps
        // make a full turn: 13 + 13 is the 26 letters of ROT13, and 47 + 47 the 94 printable
        // characters of ROT47. The sentence contains every small letter.
        EXPECT_EQ(TranslateWith(read->Pairs, TranslateWith(read->Pairs, text, true), true), text);
    }
}

// However a user's editor saves a copy (line ends, a byte-order mark) or the Key Editor writes
// it again, a gallery key compiles to the same bytes.
TEST(Gallery, EachKeyCompilesToTheSameBytesInEveryFileForm) {
    for (const GalleryKey& key : ListGallery(kGallery)) {
        SCOPED_TRACE(key.FileName);
        const std::string original = testing::ReadFileBytes(kGallery / key.FileName);
        std::string crlf;
        // Puts a carriage return before each line feed, so "a\nb\n" becomes "a\r\nb\r\n". This
        // expects the gallery's files to end their lines with a bare line feed; one that had both
        // would get a second carriage return.
        for (const char c : original) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        const Result<SourceKeyPairs> read = ReadSourceKeyPairs(kGallery / key.FileName);
        ASSERT_TRUE(read.has_value());
        // Only the name, the version and the pairs are carried over. Anything else in the
        // gallery's file is lost in this form, so the test also shows that nothing else reaches
        // the compiled bytes.
        SourceKeyText rewritten{key.KeyName, key.Version, {}};
        for (const CodePair& pair : read->Pairs) {
            rewritten.Pairs.push_back({Utf32ToUtf8(pair.FromText), Utf32ToUtf8(pair.ToText)});
        }
        // The untouched file comes first because its compiled bytes are what the other three forms
        // are measured against.
        const std::string forms[] = {original, crlf, "\xEF\xBB\xBF" + original,
                                     WriteSourceKeyText(rewritten).Bytes};
        std::string first;
        for (const std::string& form : forms) {
            TempProgramDirectory folder;
            // The same file name in a new folder each time leaves the content as the one
            // difference between the forms.
            folder.WriteFile(key.FileName, form);
            const CompileOutcome compiled =
                CompileSourceKey(folder / key.FileName, {key.KeyName, key.Version}, folder.Path());
            ASSERT_TRUE(compiled.Created()) << compiled.Message;
            const std::string bytes = folder.ReadFile(compiled.CompiledFileName);
            // The first form is compared with itself and passes; the comparison means something
            // from the second form on.
            if (first.empty()) first = bytes;
            EXPECT_EQ(bytes, first);
        }
    }
}

TEST(Gallery, FolderIsBesideTheProgramsOrInTheirSharedData) {
    EXPECT_EQ(GalleryFolder(KeyFolderLayout::Portable, "/opt/Glyphix"), "/opt/Glyphix/gallery");
#if defined(_WIN32)
    // An installed copy keeps its samples, and the gallery with them, beside the programs.
    EXPECT_EQ(GalleryFolder(KeyFolderLayout::System, "C:/Program Files/Glyphix"),
              "C:/Program Files/Glyphix/samples/gallery");
#else
    // Here the gallery isn't below the programs' folder, unlike in the portable layout.
    EXPECT_EQ(GalleryFolder(KeyFolderLayout::System, "/usr/bin"), "/usr/share/glyphix/gallery");
#endif
}

TEST(Gallery, FindsAKeyByNameOrFileName) {
    const std::vector<GalleryKey> keys = ListGallery(kGallery);
    // Key name and file name both match without regard to case.
    for (const char* name : {"Atbash", "atbash", "Atbash.eky", "ATBASH.EKY"}) {
        const GalleryKey* key = FindGalleryKey(keys, name);
        ASSERT_NE(key, nullptr) << name;
        EXPECT_EQ(key->FileName, "Atbash.eky");
    }
    // The whole name has to match: one that merely begins with a key's name finds nothing and
    // gives a null pointer.
    EXPECT_EQ(FindGalleryKey(keys, "Atbash Cipher"), nullptr);
}

class GalleryAddTest : public ::testing::Test {
protected:
    // Has to stay declared before atbash_, which refers into this vector; members are initialised
    // in the order they are declared.
    const std::vector<GalleryKey> keys_ = ListGallery(kGallery);
    const GalleryKey& atbash_ = Listed(keys_, "Atbash.eky");
    TempProgramDirectory folder_;

    // Without a name the key goes in under its own. An empty string is not the same as no name: it
    // is passed on and refused as a bad name.
    GalleryAddOutcome Add(const std::optional<std::string>& name = std::nullopt,
                          GalleryCopyKind kind = GalleryCopyKind::CopyAndCompile) {
        return AddGalleryKey(atbash_, kGallery, folder_.Path(), name, kind);
    }
};

TEST_F(GalleryAddTest, AddCopiesTheSourceAndCompilesIt) {
    const GalleryAddOutcome added = Add();
    ASSERT_TRUE(added.Added()) << added.Message;
    EXPECT_EQ(added.Message,
              "Added Atbash to the key folder as Atbash.eky, compiled into Atbash.dek.");
    // Under its own name the key is copied byte for byte, with nothing rewritten.
    EXPECT_EQ(folder_.ReadFile("Atbash.eky"), testing::ReadFileBytes(kGallery / "Atbash.eky"));
    const std::vector<KeyEntry> compiled = ScanCompiledKeys(folder_.Path());
    ASSERT_EQ(compiled.size(), 1U);
    EXPECT_EQ(compiled[0].KeyName, "Atbash");
}

TEST_F(GalleryAddTest, ANameTheKeyFolderHoldsIsNeverReplacedAndAnotherIsOffered) {
    // The user's own key of that name, in a file of another name; then a file of the gallery
    // key's file name that holds another key.
    folder_.WriteSourceKey("Mine.eky", "Atbash", "7", {{U"a", U"b"}});
    GalleryAddOutcome clash = Add();
    // The clash is over the key name inside the file, as Mine.eky shares nothing with the
    // gallery's file name.
    EXPECT_EQ(clash.Status, GalleryAddStatus::NameTaken);
    EXPECT_EQ(clash.FreeName, "Atbash 2");
    EXPECT_EQ(clash.Message,
              "The key folder already holds a key named 'Atbash' (Mine.eky), which stays as it "
              "is. The gallery's key can be added under another name, such as 'Atbash 2'.");
    // With the first key gone, the next clash can come from the file name alone.
    fs::remove(folder_ / "Mine.eky");
    // The case differs on purpose: where file names are case-sensitive, both files could exist
    // side by side, and the add is refused all the same.
    folder_.WriteFile("atbash.EKY", "[keyname=Something Else]\n");
    clash = Add();
    EXPECT_EQ(clash.Status, GalleryAddStatus::NameTaken);
    EXPECT_EQ(folder_.ReadFile("atbash.EKY"), "[keyname=Something Else]\n");
    EXPECT_FALSE(fs::exists(folder_ / "Atbash.dek"));

    // Passes the offered name straight back, which shows that the suggestion can be used as it
    // stands.
    const GalleryAddOutcome renamed = Add(clash.FreeName);
    ASSERT_TRUE(renamed.Added()) << renamed.Message;
    EXPECT_EQ(renamed.SourceFileName, "Atbash 2.eky");
    // Renaming has to reach the header inside the copy, and through it the compiled key, not just
    // the names of the two files.
    const Result<SourceKeyHeader> header = ReadSourceKeyHeader(folder_ / "Atbash 2.eky");
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->Header.KeyName, "Atbash 2");
    const Result<CompiledKey> compiled = ReadCompiledKey(folder_ / "Atbash 2.dek");
    ASSERT_TRUE(compiled.has_value());
    EXPECT_EQ(DecodeKeyHeader(*compiled)->KeyName, "Atbash 2");
    // The key just added now holds this name, so the same call that worked before is refused.
    EXPECT_EQ(Add("Atbash 2").Status, GalleryAddStatus::NameTaken);
}

TEST_F(GalleryAddTest, ANewNameMakesAFileNameThatKeepsTheWholeName) {
    // The outer spaces are trimmed from the key name. In the file name the dot and the slash each
    // become a hyphen, so "v1.2/ß" turns into "v1-2-ß", while the letter ß stays.
    const GalleryAddOutcome added = Add("  Mirror v1.2/ß  ");
    ASSERT_TRUE(added.Added()) << added.Message;
    EXPECT_EQ(added.KeyName, "Mirror v1.2/ß");
    EXPECT_EQ(added.SourceFileName, "Mirror v1-2-ß.eky");
    EXPECT_EQ(added.CompiledFileName, "Mirror v1-2-ß.dek");
    // The compiled key still carries the name with its dot and slash; the hyphens are confined to
    // the file names.
    EXPECT_EQ(ScanCompiledKeys(folder_.Path()).at(0).KeyName, "Mirror v1.2/ß");
    // Three spaces leave nothing after trimming, and a name that spans two lines is refused as
    // well.
    for (const char* bad : {"", "   ", "two\nlines"}) {
        EXPECT_EQ(Add(std::string(bad)).Status, GalleryAddStatus::BadName) << bad;
    }
}

TEST_F(GalleryAddTest, ACopyToEditIsNotCompiled) {
    const GalleryAddOutcome copied = Add(std::nullopt, GalleryCopyKind::CopyOnly);
    // Added() is true for a plain copy too, so it doesn't promise that a compiled file exists.
    ASSERT_TRUE(copied.Added()) << copied.Message;
    EXPECT_EQ(copied.Message, "Copied Atbash into the key folder as Atbash.eky.");
    EXPECT_TRUE(fs::exists(folder_ / "Atbash.eky"));
    EXPECT_FALSE(fs::exists(folder_ / "Atbash.dek"));
}

TEST_F(GalleryAddTest, AMissingKeyFolderIsReported) {
    // Called directly because Add always passes the fixture's own folder, which exists.
    const GalleryAddOutcome added = AddGalleryKey(atbash_, kGallery, folder_ / "missing",
                                                  std::nullopt, GalleryCopyKind::CopyAndCompile);
    EXPECT_EQ(added.Status, GalleryAddStatus::NotCopied);
    // The message has to contain the name of the folder that isn't there, so that the user can
    // tell which path failed.
    EXPECT_NE(added.Message.find("missing"), std::string::npos) << added.Message;
}

}  // namespace
}  // namespace glyphix
