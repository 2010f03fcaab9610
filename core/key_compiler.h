#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key_entry.h"

namespace glyphix {

class ListControl;
class MessageBox;

// 'My Key  v1.0' (two spaces), or the name alone when the version is empty.
std::string CompilerEntryText(const KeyEntry& entry);

// The compiled file name of a source file: its name up to the first '.', then ".dek".
std::string CompiledFileName(const std::string& sourceFileName);

// The source keys of the program directory and their compiling: the logic behind the Compile
// Key window's list box lstKeyList. Owns mRawKeyList.
class KeyCompiler {
public:
    KeyCompiler(std::filesystem::path programDirectory, ListControl& lstKeyList,
                MessageBox& messages);

    // Rebuilds mRawKeyList and the list box from the source keys that have a key name.
    void LoadRawList();

    // Compiles entry iItemData of mRawKeyList into its compiled key file and reports the outcome
    // in a message box: "Key Created: <name>", or what kept it from being written. Takes the
    // list's 32-bit item data whole, so that entries past index 32,767 don't wrap onto others;
    // an index outside the table does nothing.
    void CompileKey(std::int32_t iItemData);

    const std::vector<KeyEntry>& RawKeyList() const { return mRawKeyList; }

private:
    std::filesystem::path programDirectory_;
    ListControl& lstKeyList_;
    MessageBox& messages_;
    std::vector<KeyEntry> mRawKeyList;
};

}  // namespace glyphix
