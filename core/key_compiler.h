#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key_entry.h"
#include "keys/code_pair.h"
#include "keys/result.h"

namespace glyphix {

class ListControl;
class MessageBox;

// 'My Key  v1.0' (two spaces), or the name alone when the version is empty.
std::string CompilerEntryText(const KeyEntry& entry);

// The compiled file name of a source file: its name up to the first '.', then ".dek".
std::string CompiledFileName(const std::string& sourceFileName);

enum class CompileStatus {
    Created,
    // No source key file at the path; nothing was read.
    SourceMissing,
    // The source key holds no pair lines.
    NoPairs,
    TooManyPairs,
    // The source key file can't be read.
    Unreadable,
    // The source key holds a character that a compiled key can't: one without a key code, or
    // one too large for a key of its number of pairs.
    Unstorable,
    // A text's codes don't fit the compiled key's numbers.
    NotCoded,
    // The compiled key file can't be written.
    NotWritten,
    // The index names no listed source key; nothing was done or shown.
    NoEntry,
};

// What a compile did.
struct [[nodiscard]] CompileOutcome {
    CompileStatus Status = CompileStatus::NoEntry;
    // The bare name of the compiled key file that was, or would have been, written.
    std::string CompiledFileName;
    // What the user is told: "Key Created: Leet.dek", or what kept the key from being written.
    std::string Message;
    // How many pairs the compiled key holds, once it is created.
    std::size_t PairCount = 0;

    bool Created() const { return Status == CompileStatus::Created; }
};

// A compiled key's file made from a source key but not yet written: Bytes, with the outcome of
// writing them (a Created outcome), or the outcome that kept the key from being made, and no
// bytes.
struct BuiltKey {
    CompileOutcome Outcome;
    std::string Bytes;
};

// The first half of CompileSourceKey: reads and checks the source key and makes the compiled
// key's bytes, writing nothing.
BuiltKey BuildSourceKey(const std::filesystem::path& sourcePath, const KeyHeader& header);

// The outcome of a built key once its bytes were written, or failed to be.
CompileOutcome WrittenOutcome(CompileOutcome built, const Result<void>& written);

// Compiles the pairs of the source key file at sourcePath, under the key name and version of
// header, into targetDirectory, named after sourcePath by CompiledFileName. Shows nothing.
CompileOutcome CompileSourceKey(const std::filesystem::path& sourcePath, const KeyHeader& header,
                                const std::filesystem::path& targetDirectory);

// The source keys of the program directory and their compiling: the logic behind the Compile
// Key window's list box lstKeyList. Owns mRawKeyList.
class KeyCompiler {
public:
    KeyCompiler(std::filesystem::path programDirectory, ListControl& lstKeyList,
                MessageBox& messages);

    // Rebuilds mRawKeyList and the list box from the source keys that have a key name, and
    // returns how many it listed.
    [[nodiscard]] std::size_t LoadRawList();

    // Compiles entry iItemData of mRawKeyList into its compiled key file, reports the outcome in
    // a message box ("Key Created: <name>", or what kept it from being written) and returns it.
    // Takes the list's 32-bit item data whole, so that entries past index 32,767 don't wrap
    // onto others; an index outside the table does nothing.
    CompileOutcome CompileKey(std::int32_t iItemData);

    const std::vector<KeyEntry>& RawKeyList() const { return mRawKeyList; }

private:
    std::filesystem::path programDirectory_;
    ListControl& lstKeyList_;
    MessageBox& messages_;
    std::vector<KeyEntry> mRawKeyList;
};

}  // namespace glyphix
