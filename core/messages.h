#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "keys/result.h"
#include "keys/source_key.h"

namespace glyphix {

// The texts that the core shows to the user, in both front ends: the windows show them in a
// message box, glyphix-cli writes them after its name on standard error. Paths are UTF-8 text.

inline constexpr std::string_view kNoDataMessage = "No data found in .eky file";

// A translation whose result doesn't fit in memory; nothing else has changed.
inline constexpr std::string_view kNoMemoryToTranslateMessage =
    "Not enough memory to translate this text.";

// directory joined with a bare file name, as text for messages (UTF-8 on Linux).
std::string FullPathText(const std::filesystem::path& directory, const std::string& fileName);

// "<path> could not be found."
std::string NotFoundMessage(const std::string& pathText);

// A compiled key given to the Key Editor, which edits its source, never the key itself.
std::string CompiledKeyNotEditableMessage(const std::string& pathText);
// "<path> is not a source key: <why>.", for a file the Key Editor won't open.
std::string NotASourceKeyMessage(const std::string& pathText, std::string_view why);
inline constexpr std::string_view kNotATextFileReason = "it isn't a text file";
inline constexpr std::string_view kNoKeyHeaderReason =
    "it has no [keyname=...] or [version=...] line";

// "<path> <what>: <reason>.", for a reason that doesn't name the file itself, e.g.
// "/keys/Bad.dek could not be loaded: the plain side of pair 2 doesn't decode: ...".
std::string FileFailureMessage(const std::string& pathText, std::string_view what,
                               const Error& reason);

// An error of a file operation, which already names its file ("can't open /keys/Leet.dek: Is a
// directory"), as a sentence: its first word capitalised when it is a word of ours ("can't",
// "the key folder"), never when it is a path ("keys/Leet.dek is damaged: ..."); a full stop.
std::string FileErrorMessage(const Error& error);

// A compiled key whose contents don't decode: "<path> could not be loaded: <reason>."
std::string NotLoadedMessage(const std::string& pathText, const Error& reason);

// A source key whose pairs can't be coded: "<path> could not be compiled: <reason>."
std::string NotCompiledMessage(const std::string& pathText, const Error& reason);

// "<path> has 32,769 pairs, too many to compile: a key holds at most 32,768 pairs."
std::string TooManyPairsMessage(const std::string& pathText, std::size_t pairCount);

// A source key with a character that a compiled key can't hold: for a C1 control whose code
// Windows-1252 gives to another character "<path> line 3: the control character U+0080 can't be
// stored in a key: Windows-1252 gives its code, 0x80, to '€'.", or for a byte that isn't
// UTF-8 in a file marked as UTF-8, "<path> line 3: the byte 0xE9 isn't UTF-8, though the file
// starts with a UTF-8 byte-order mark."
std::string UnstorableCharacterMessage(const std::string& pathText,
                                       const UnstorableCharacter& character);

// A character too large for a key of pairCount pairs: "<path> line 5: '😀' (U+1F600) can't be
// stored in a key of 30,000 pairs; such a key holds characters up to U+117A1."
std::string CharacterBeyondKeyMessage(const std::string& pathText, std::size_t line,
                                      char32_t character, std::size_t pairCount);

// "Key Created: Leet.dek", with the bare compiled file name.
std::string KeyCreatedMessage(const std::string& compiledFileName);

// What the Key Editor tells of a compile: "Key Created: Leet.dek, holding 1,024 pairs."
std::string KeyCreatedWithPairsMessage(const std::string& compiledFileName, std::size_t pairCount);

// Adding a key of the gallery. "Added Morse Code to the key folder as Morse.eky, compiled into
// Morse.dek.", or for a copy to edit "Copied Morse Code into the key folder as Morse.eky."
std::string GalleryKeyAddedMessage(const std::string& keyName, const std::string& sourceFileName,
                                   const std::string& compiledFileName);
std::string GalleryKeyCopiedMessage(const std::string& keyName, const std::string& sourceFileName);
// What already holds the name: "a key named 'Morse Code' (Morse.dek)", "a file named Morse.eky".
std::string GalleryKeyNameHeldReason(const std::string& keyName, const std::string& fileName);
std::string GalleryFileHeldReason(const std::string& fileName);
// "The key folder already holds <reason>, which stays as it is. The gallery's key can be added
// under another name, such as 'Morse Code 2'."
std::string GalleryNameTakenMessage(const std::string& heldReason, const std::string& freeName);
inline constexpr std::string_view kGalleryBadNameText =
    "A key name can't be empty or hold a line break.";
std::string GalleryBadNameMessage();

// Why the key folder can't be used. Written as errors, without a full stop: glyphix-cli shows
// them as they stand, the windows as sentences (FileErrorMessage).

// The system layout found no home folder to put the key folder in.
inline constexpr std::string_view kKeyFolderNowhereMessage =
    "can't tell where the key folder is: neither XDG_DATA_HOME nor HOME names an absolute path";
// The same on Windows, whose installed copy keeps the keys in the user's APPDATA folder.
inline constexpr std::string_view kKeyFolderNoAppDataMessage =
    "can't tell where the key folder is: APPDATA names no absolute path";

// "can't create the key folder <folder>: <reason>"
std::string KeyFolderNotCreatedMessage(const std::string& folderText, std::string_view reason);

// Reasons for KeyFolderNotCreatedMessage.
inline constexpr std::string_view kFileInTheWayReason = "a file of that name is in the way";
// "<path> is not a folder", for a file where a folder above the key folder should be.
std::string NotAFolderReason(const std::string& pathText);
// "there are no sample keys in <folder> to restore"
std::string NoSamplesToRestoreMessage(const std::string& folderText);

// What restoring the sample keys did with one of them: "Sample Key Restored: Leet", or "Sample
// Key Kept: Leet (the key folder has a key of that name)".
std::string SampleRestoredMessage(const std::string& keyName);
std::string SampleKeptMessage(const std::string& keyName);

// "can't copy the sample key <path>: <reason>"
std::string SampleNotCopiedReason(const std::string& samplePathText, std::string_view reason);

// "can't use the key folder <folder>: <place> belongs to another user, who could change its
// keys", or "...: <place> can be written by anyone, who could change its keys" when
// anotherOwner is false.
std::string KeyFolderUntrustedMessage(const std::string& folderText, const std::string& placeText,
                                      bool anotherOwner);

// "can't read the key folder <folder>: <reason>": its keys can't be listed, which must not pass
// for a folder without keys.
std::string KeyFolderUnreadableMessage(const std::string& folderText, std::string_view reason);

// A source key saved in a wide encoding, which the readers of 8-bit text can't take:
// "<file> is saved as UTF-16; save it as UTF-8 or Windows-1252".
std::string WideEncodingMessage(const std::string& fileText, std::string_view encoding);

// "the key folder <folder> named by GLYPHIX_KEY_DIR could not be found", or "... is not a
// directory" when notFound is false.
std::string NamedKeyFolderMessage(const std::string& folderText, bool notFound);

// The problems that the check of a source key finds, one line each, without a full stop: pairs
// are numbered from 1 and shown as their source lines, in UTF-8 ("pair 2 'elite,l33t'").
struct ShownPair {
    std::size_t Number = 0;
    std::string Plain;
    std::string Coded;
};
inline constexpr std::string_view kNameMissingProblem =
    "the key has no name: add a line such as [keyname=My Key]";
inline constexpr std::string_view kNoPairsProblem =
    "the key holds no pairs: add lines such as a,%8f& (the plain text, a comma, the coded text)";
// The same two in the Key Editor's words, whose key has a name field and a table of pairs.
inline constexpr std::string_view kNameMissingInEditorProblem =
    "the key has no name: type one in the Key name field";
inline constexpr std::string_view kNoPairsInEditorProblem =
    "the key holds no pairs: type a plain text and its coded text in a row of the table";
std::string TooManyPairsProblem(std::size_t pairCount);
// "the control character U+0080 can't be stored in a key: Windows-1252 gives its code, 0x80, to
// '€'", or for a byte that isn't UTF-8 in a file marked as UTF-8, "the byte 0xE9 isn't UTF-8,
// though ...".
std::string UnstorableCharacterProblem(const UnstorableCharacter& character);
// "'😀' (U+1F600) can't be stored in a key of 30,000 pairs; such a key holds characters up to
// U+117A1".
std::string CharacterBeyondKeyProblem(char32_t character, std::size_t pairCount);
// what is "the key name", "the version" or "the plain side of pair 3", reason the codec's.
std::string TextNotCodedProblem(std::string_view what, const Error& reason);
// pair is none for a line of the file, which the reader took for no pair; a pair is quoted
// without a number, since a file's reader counts it as no pair.
std::string EmptyPlainSideProblem(const ShownPair* pair);
// coded is none when the pair's coded side is empty.
std::string PairHiddenProblem(const ShownPair& pair, const ShownPair& plainTaker,
                              const ShownPair* codedTaker);
// The line itself is named beside the message.
std::string LineSkippedProblem();
std::string SameCodedSideProblem(const ShownPair& pair, const ShownPair& earlier);
std::string EmptyCodedSideProblem(const ShownPair& pair);
std::string PlainSideConsumedProblem(const ShownPair& pair, const ShownPair& earlier);
std::string PlainSideRepeatedProblem(const ShownPair& pair, const ShownPair& earlier);
std::string CodedSideConsumedProblem(const ShownPair& pair, const ShownPair& earlier);
// The one warning for every pair whose coded side no pair codes, the first few of count coded
// sides shown, each with the plain side it decodes to:
// "texts holding '3' or '7' don't decode back: they become 'e' and 't' (no pair codes their
// characters, so encoding leaves them as they are)", or "a text holding '3' doesn't ..." for one.
std::string CodedSidesKeptProblem(const std::vector<ShownPair>& shown, std::size_t count);
// A text that a source key file can't hold as it stands, found before it is written; side is
// "plain" or "coded": "pair 3 ...: its coded side holds a line break, which would split its line
// in the key file".
std::string LineBreakProblem(const ShownPair& pair, std::string_view side);

// A listed key whose file doesn't hold all of its pairs: "Good v1  (damaged: Good3.dek)". The
// file name tells apart the copies of one key that damage leaves alike.
std::string DamagedEntryText(const std::string& entryText, const std::string& fileName);

// A compiled key that a listing leaves out: "<reason>; it is left out of the list".
std::string LeftOutKeyMessage(const std::string& reason);

}  // namespace glyphix
