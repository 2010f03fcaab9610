/*
 * Words the program's messages about keys, key files and the key folder, putting paths, names and
 * counts into fixed English sentences. Nothing here keeps state or checks the facts it is given:
 * the caller decides which message applies. The Problem functions give a clause without path or
 * line, and two of them are wrapped by a Message function that adds the place and a full stop.
 * Several texts begin in lower case because they travel as the message of an Error, which
 * FileErrorMessage can turn into a sentence.
 */
#include "core/messages.h"

#include <cstdint>
#include <cstdio>

#include "keys/charset.h"
#include "keys/compiled_key.h"
#include "keys/key_code.h"
#include "keys/number_text.h"
#include "keys/utf8_path.h"

namespace glyphix {

namespace {

// Keeps a reason that already ends in a full stop from getting a second one. An empty text becomes
// a lone full stop.
std::string WithFullStop(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

// Pair counts, pair numbers and line numbers all pass through here, so they are grouped alike
// throughout the messages.
std::string Counted(std::size_t count) {
    return GroupedNumber(static_cast<std::int64_t>(count));
}

}  // namespace

// fileName is UTF-8. Joined as a plain std::string, it would be read in the platform's narrow
// encoding, which on Windows need not be UTF-8.
std::string FullPathText(const std::filesystem::path& directory, const std::string& fileName) {
    return (directory / PathFromUtf8(fileName)).string();
}

std::string NotFoundMessage(const std::string& pathText) {
    return pathText + " could not be found.";
}

// Gives "<path> <what>: <reason>." and is shared by NotLoadedMessage and NotCompiledMessage, which
// differ only in what.
std::string FileFailureMessage(const std::string& pathText, std::string_view what,
                               const Error& reason) {
    std::string text = pathText;
    text += ' ';
    text += what;
    text += ": ";
    text += reason.Message;
    return WithFullStop(std::move(text));
}

std::string FileErrorMessage(const Error& error) {
    // Only a sentence's own first word is capitalised: an error that starts with a path
    // ("keys/Leet.dek is damaged: ...") keeps the path as the file system spells it.
    constexpr std::string_view kSentenceOpenings[] = {"can't ", "the key folder "};
    std::string text = error.Message;
    for (const std::string_view opening : kSentenceOpenings) {
        if (text.starts_with(opening)) {
            // Works because both openings start with a lower-case ASCII letter: 'c' is 99, and 99
            // - 97 + 65 is 67, 'C'. An opening added to the list must start with one too.
            text.front() = static_cast<char>(text.front() - 'a' + 'A');
            break;
        }
    }
    return WithFullStop(std::move(text));
}

std::string NotLoadedMessage(const std::string& pathText, const Error& reason) {
    return FileFailureMessage(pathText, "could not be loaded", reason);
}

std::string NotCompiledMessage(const std::string& pathText, const Error& reason) {
    return FileFailureMessage(pathText, "could not be compiled", reason);
}

std::string CompiledKeyNotEditableMessage(const std::string& pathText) {
    return pathText +
           " is a compiled key, which can't be edited. Open the source key (.eky) it was "
           "compiled from instead.";
}

// The full stop is added without a look at why, so why has to be a clause that doesn't end in one.
std::string NotASourceKeyMessage(const std::string& pathText, std::string_view why) {
    return pathText + " is not a source key: " + std::string(why) + ".";
}

// TooManyPairsProblem words the same limit without the path, so a change of wording belongs in
// both.
std::string TooManyPairsMessage(const std::string& pathText, std::size_t pairCount) {
    return pathText + " has " + Counted(pairCount) +
           " pairs, too many to compile: a key holds at most " + Counted(kMaxPairsPerKey) +
           " pairs.";
}

// Puts the file and line before the clause of UnstorableCharacterProblem, which knows neither.
std::string UnstorableCharacterMessage(const std::string& pathText,
                                       const UnstorableCharacter& character) {
    return pathText + " line " + Counted(character.Line) + ": " +
           UnstorableCharacterProblem(character) + ".";
}

std::string CharacterBeyondKeyMessage(const std::string& pathText, std::size_t line,
                                      char32_t character, std::size_t pairCount) {
    return pathText + " line " + Counted(line) + ": " +
           CharacterBeyondKeyProblem(character, pairCount) + ".";
}

// Ends without a full stop so that KeyCreatedWithPairsMessage can carry the text on with ",
// holding 3 pairs."
std::string KeyCreatedMessage(const std::string& compiledFileName) {
    return "Key Created: " + compiledFileName;
}

std::string KeyCreatedWithPairsMessage(const std::string& compiledFileName, std::size_t pairCount) {
    return KeyCreatedMessage(compiledFileName) + ", holding " + Counted(pairCount) +
           (pairCount == 1 ? " pair." : " pairs.");
}

// The opening "can't " is one that FileErrorMessage looks for when it capitalises. Changing it
// here means changing it there.
std::string KeyFolderNotCreatedMessage(const std::string& folderText, std::string_view reason) {
    return "can't create the key folder " + folderText + ": " + std::string(reason);
}

// Made to stand as the reason inside KeyFolderNotCreatedMessage. When a file blocks a parent
// folder, the whole reads "can't create the key folder a/b/keys: a/b is not a folder".
std::string NotAFolderReason(const std::string& pathText) {
    return pathText + " is not a folder";
}

std::string GalleryKeyAddedMessage(const std::string& keyName, const std::string& sourceFileName,
                                   const std::string& compiledFileName) {
    return "Added " + keyName + " to the key folder as " + sourceFileName + ", compiled into " +
           compiledFileName + ".";
}

std::string GalleryKeyCopiedMessage(const std::string& keyName, const std::string& sourceFileName) {
    return "Copied " + keyName + " into the key folder as " + sourceFileName + ".";
}

// A noun phrase, not a sentence: GalleryNameTakenMessage sets it after "already holds".
// GalleryFileHeldReason gives the same kind of phrase.
std::string GalleryKeyNameHeldReason(const std::string& keyName, const std::string& fileName) {
    return "a key named '" + keyName + "' (" + fileName + ")";
}

std::string GalleryFileHeldReason(const std::string& fileName) {
    return "a file named " + fileName;
}

// Nothing here tests that freeName is free; the caller must have found that out.
std::string GalleryNameTakenMessage(const std::string& heldReason, const std::string& freeName) {
    return "The key folder already holds " + heldReason +
           ", which stays as it is. The gallery's key can be added under another name, such as '" +
           freeName + "'.";
}

std::string GalleryBadNameMessage() {
    return std::string(kGalleryBadNameText);
}

std::string NoSamplesToRestoreMessage(const std::string& folderText) {
    return "there are no sample keys in " + folderText + " to restore";
}

std::string SampleRestoredMessage(const std::string& keyName) {
    return "Sample Key Restored: " + keyName;
}

std::string SampleKeptMessage(const std::string& keyName) {
    return "Sample Key Kept: " + keyName + " (the key folder has a key of that name)";
}

std::string SampleNotCopiedReason(const std::string& samplePathText, std::string_view reason) {
    return "can't copy the sample key " + samplePathText + ": " + std::string(reason);
}

// placeText may be a folder above folderText, since UntrustedPlace climbs to the nearest folder
// that exists before it checks. That is why both are named.
std::string KeyFolderUntrustedMessage(const std::string& folderText, const std::string& placeText,
                                      bool anotherOwner) {
    return "can't use the key folder " + folderText + ": " + placeText +
           (anotherOwner ? " belongs to another user" : " can be written by anyone") +
           ", who could change its keys";
}

std::string KeyFolderUnreadableMessage(const std::string& folderText, std::string_view reason) {
    return "can't read the key folder " + folderText + ": " + std::string(reason);
}

std::string WideEncodingMessage(const std::string& fileText, std::string_view encoding) {
    return fileText + " is saved as " + std::string(encoding) +
           "; save it as UTF-8 or Windows-1252";
}

// Starts with "the key folder ", the other opening that FileErrorMessage capitalises.
// CheckNamedFolder passes true for a path that doesn't exist and false for one that is there but
// isn't a folder.
std::string NamedKeyFolderMessage(const std::string& folderText, bool notFound) {
    return "the key folder " + folderText + " named by GLYPHIX_KEY_DIR " +
           (notFound ? "could not be found" : "is not a directory");
}

namespace {

// Pair 3 from a to b reads "pair 3 'a,b'".
std::string Quoted(const ShownPair& pair) {
    return "pair " + Counted(pair.Number) + " '" + pair.Plain + "," + pair.Coded + "'";
}

// GCC 12 at -O3 warns that "'" + a string may overlap itself: a false -Wrestrict in GCC 12's
// view of libstdc++'s inlined operator+, fixed in later GCC; silenced here only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string InQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace

std::string TooManyPairsProblem(std::size_t pairCount) {
    return "the key has " + Counted(pairCount) +
           " pairs, too many to compile: a key holds at most " + Counted(kMaxPairsPerKey) +
           " pairs";
}

std::string UnstorableCharacterProblem(const UnstorableCharacter& character) {
    // Has to be tested first: here Character holds a raw byte, not a code point. The byte 0xE9
    // would otherwise fall into the branch below and be called a control character.
    if (character.InvalidUtf8) {
        // Room enough: a byte prints as four characters, such as 0xE9, plus the closing null.
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(character.Character));
        return std::string("the byte ") + byte +
               " isn't UTF-8, though the file starts with a UTF-8 byte-order mark";
    }
    if (character.Character < 0x100) {
        // One of the C1 controls, which shown as itself would be invisible or break the line.
        char code[8];
        // For U+0080 the message gives the code as 0x80 and the character that Windows-1252 puts
        // there as '€'. The value is below 0x100, so the cast to unsigned char loses nothing.
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(character.Character));
        return "the control character " + CodePointName(character.Character) +
               " can't be stored in a key: Windows-1252 gives its code, " + code + ", to '" +
               Utf8Of(Cp1252ToUnicode(static_cast<unsigned char>(character.Character))) + "'";
    }
    return InQuotes(Utf8Of(character.Character)) + " (" + CodePointName(character.Character) +
           ") can't be stored in a key";
}

// The limit depends on how many pairs the key has, so it is worked out from pairCount instead of
// being written into the text.
std::string CharacterBeyondKeyProblem(char32_t character, std::size_t pairCount) {
    return InQuotes(Utf8Of(character)) + " (" + CodePointName(character) +
           ") can't be stored in a key of " + Counted(pairCount) +
           " pairs; such a key holds characters up to " +
           CodePointName(LargestStorableCharacter(pairCount));
}

std::string TextNotCodedProblem(std::string_view what, const Error& reason) {
    return std::string(what) + " can't be coded: " + reason.Message;
}

// side is the word set before "side", such as plain or coded, not the text of that side.
std::string LineBreakProblem(const ShownPair& pair, std::string_view side) {
    return Quoted(pair) + ": its " + std::string(side) +
           " side holds a line break, which would split its line in the key file";
}

std::string EmptyPlainSideProblem(const ShownPair* pair) {
    // Null means there is no pair to quote. Otherwise a pair with an empty Plain and the Coded b
    // is quoted as ',b'.
    if (pair == nullptr) return "nothing stands before the comma, so the line is no pair";
    return "the pair " + InQuotes(pair->Plain + "," + pair->Coded) +
           " has an empty plain side, so it is no pair and is left out";
}

// Explains a pair that earlier ones shadow in both directions. For pair 5 'a,b' after pair 2 'a,x'
// and pair 3 'y,b', it says that pair 2 takes the plain text 'a' and pair 3 the coded text 'b'.
std::string PairHiddenProblem(const ShownPair& pair, const ShownPair& plainTaker,
                              const ShownPair* codedTaker) {
    std::string text = Quoted(pair) + " does nothing: " + Quoted(plainTaker) +
                       " comes first and takes the plain text " + InQuotes(plainTaker.Plain);
    // A null codedTaker stands for a pair whose own coded side is empty, so there is no coded text
    // that another pair could take.
    if (codedTaker == nullptr) return text + ", and an empty coded side never decodes";
    // Compared by Number, not by address, so two copies of one pair count as the same and it is
    // named only once.
    return text +
           (codedTaker->Number == plainTaker.Number ? ", and" : ", and " + Quoted(*codedTaker)) +
           " the coded text " + InQuotes(codedTaker->Coded);
}

std::string LineSkippedProblem() {
    return "the line is neither a header line nor a pair: it has no comma";
}

// The pair at fault comes first and the one that wins second, here and in the other functions that
// take earlier. Both have the same type, so the compiler won't notice a swap.
std::string SameCodedSideProblem(const ShownPair& pair, const ShownPair& earlier) {
    return Quoted(pair) + " has the same coded side as " + Quoted(earlier) + ": decoding " +
           InQuotes(pair.Coded) + " always gives " + InQuotes(earlier.Plain);
}

std::string EmptyCodedSideProblem(const ShownPair& pair) {
    return Quoted(pair) + " has an empty coded side: encoding deletes " + InQuotes(pair.Plain) +
           " and decoding can't restore it";
}

// For plain sides that contain one another: with pair 1 'a,x' and pair 2 'ab,y', encoding has
// already replaced the 'a' of "ab" when pair 2 gets its turn.
std::string PlainSideConsumedProblem(const ShownPair& pair, const ShownPair& earlier) {
    return Quoted(pair) + " never encodes: " + Quoted(earlier) + " comes first and replaces " +
           InQuotes(earlier.Plain) + " inside " + InQuotes(pair.Plain);
}

// For equal plain sides, where PlainSideConsumedProblem is for one inside another.
std::string PlainSideRepeatedProblem(const ShownPair& pair, const ShownPair& earlier) {
    return Quoted(pair) + " repeats the plain side of " + Quoted(earlier) + ": encoding " +
           InQuotes(pair.Plain) + " always gives " + InQuotes(earlier.Coded);
}

// The decoding counterpart of PlainSideConsumedProblem: the coded side of earlier lies inside that
// of pair and is taken first.
std::string CodedSideConsumedProblem(const ShownPair& pair, const ShownPair& earlier) {
    return Quoted(pair) + " doesn't decode: " + Quoted(earlier) + " comes first and decodes the " +
           InQuotes(earlier.Coded) + " inside " + InQuotes(pair.Coded);
}

// shown holds the pairs to quote and count how many there are in all. shown must not be empty, and
// count must not be below its size, or the unsigned subtraction for rest would wrap to a huge
// number.
std::string CodedSidesKeptProblem(const std::vector<ShownPair>& shown, std::size_t count) {
    // "'a'", "'a' or 'b'", "'a', 'b' or 'c'"; past the ones shown, a count of the rest.
    const auto listed = [&](std::string ShownPair::*side, std::string_view last) {
        std::string text;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (i > 0) {
                // The closing word is used only when every pair is shown. With 3 shown of 5,
                // commas join them and " or 2 others" follows from the count.
                const bool isLast = i + 1 == shown.size() && count == shown.size();
                text += isLast ? std::string(last) : std::string(", ");
            }
            text += InQuotes(shown[i].*side);
        }
        return text;
    };
    const std::size_t rest = count - shown.size();
    if (count == 1) {
        return "a text holding " + InQuotes(shown.front().Coded) +
               " doesn't decode back: it becomes " + InQuotes(shown.front().Plain) +
               " (no pair codes its characters, so encoding leaves it as it is)";
    }
    std::string text = "texts holding " + listed(&ShownPair::Coded, " or ");
    // The two lists keep the same order, so the first coded side turns into the first plain side.
    // Left-out pairs are counted in the first list and only hinted at by "and so on" in the
    // second.
    if (rest > 0) text += " or " + Counted(rest) + (rest == 1 ? " other" : " others");
    text += " don't decode back: they become " + listed(&ShownPair::Plain, " and ");
    if (rest > 0) text += " and so on";
    return text + " (no pair codes their characters, so encoding leaves them as they are)";
}

// Both texts go in as given. ListKeyRecords has already passed the file name through
// ListedKeyText, so that invisible characters in it show as marks in the row.
std::string DamagedEntryText(const std::string& entryText, const std::string& fileName) {
    return entryText + "  (damaged: " + fileName + ")";
}

std::string LeftOutKeyMessage(const std::string& reason) {
    return reason + "; it is left out of the list";
}

}  // namespace glyphix
