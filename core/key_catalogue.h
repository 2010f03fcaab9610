#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/key_entry.h"
#include "glyphix/program_info.h"
#include "keys/code_pair.h"
#include "keys/result.h"

namespace glyphix {

class ListControl;
class MessageBox;
class SettingsStore;
class WaitPointer;

// Where the name of the key loaded last is remembered.
inline constexpr std::string_view kSettingsApplication = kProgramName;
inline constexpr std::string_view kSettingsSection = "Settings";
inline constexpr std::string_view kLastKeySetting = "LastKey";

// 'My Key v1.0', or the name alone when the version is empty.
std::string CatalogueEntryText(const KeyEntry& entry);

// The pairs of the compiled key file at path that have a plain side (no other pair ever
// applies), or why they can't be had: the file can't be read ("Can't open <path>: ...",
// "<path> is damaged: ...") or its pairs don't decode or none has a plain side ("<path> could
// not be loaded: ..."), worded as the user is told.
[[nodiscard]] Result<std::vector<CodePair>> ReadKeyPairs(const std::filesystem::path& path);

enum class LoadStatus {
    Loaded,
    // The entry's file is gone; LastKey was left alone.
    NotFound,
    // The file can't be read or its pairs don't decode; LastKey was written all the same.
    NotLoaded,
    // The id names no listed key; nothing was done or shown.
    NoEntry,
};

// What a load did, and what the user was told when it failed.
struct [[nodiscard]] LoadOutcome {
    LoadStatus Status = LoadStatus::NoEntry;
    std::string Message;

    bool Loaded() const { return Status == LoadStatus::Loaded; }
};

// The compiled keys of the program directory and the active key: the logic behind the main
// window's key list cboTranslation. Works on gKeyList and gCodePairs.
class KeyCatalogue {
public:
    KeyCatalogue(std::filesystem::path programDirectory, ListControl& cboTranslation,
                 MessageBox& messages, SettingsStore& settings, WaitPointer& waitPointer);

    // Rebuilds gKeyList and the key list from the compiled key files present now, selects (so
    // loads) the last entry whose key name equals LastKey exactly, where selecting each in turn
    // would have ended, and returns how many keys it listed. Files that can't be read or whose name
    // decodes to empty are left out without a message.
    [[nodiscard]] std::size_t LoadList();

    // Loads record id of gKeyList into gCodePairs and remembers its name in LastKey. A missing
    // file shows "<path> could not be found."; a file that can't be read or decoded shows what is
    // wrong with it (LastKey is written all the same). Either way the selection is cleared and
    // gCodePairs stays as it was. An id outside gKeyList does nothing.
    LoadOutcome LoadKey(std::int32_t id);

    // The Click event of the key list: loads the selected entry's key under the wait pointer.
    void KeyChoice();

    const std::filesystem::path& ProgramDirectory() const { return programDirectory_; }

private:
    std::filesystem::path programDirectory_;
    ListControl& cboTranslation_;
    MessageBox& messages_;
    SettingsStore& settings_;
    WaitPointer& waitPointer_;
};

}  // namespace glyphix
