#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/key_entry.h"

namespace glyphix {

class ListControl;
class MessageBox;
class SettingsStore;
class WaitPointer;

// Where the name of the key loaded last is remembered.
inline constexpr std::string_view kSettingsApplication = "Glyphix!";
inline constexpr std::string_view kSettingsSection = "Settings";
inline constexpr std::string_view kLastKeySetting = "LastKey";

// 'My Key v1.0', or the name alone when the version is empty.
std::string CatalogueEntryText(const KeyEntry& entry);

// The compiled keys of the program directory and the active key: the logic behind the main
// window's key list cboTranslation. Works on gKeyList and gCodePairs.
class KeyCatalogue {
public:
    KeyCatalogue(std::filesystem::path programDirectory, ListControl& cboTranslation,
                 MessageBox& messages, SettingsStore& settings, WaitPointer& waitPointer);

    // Rebuilds gKeyList and the key list from the compiled key files present now, and selects
    // (so loads) every entry whose key name equals LastKey exactly. Files that can't be read or
    // whose name decodes to empty are left out without a message.
    void LoadList();

    // Loads record id of gKeyList into gCodePairs and remembers its name in LastKey. A missing
    // file shows "<path> could not be found."; a file that can't be read or decoded shows what is
    // wrong with it (LastKey is written all the same). Either way the selection is cleared and
    // gCodePairs stays as it was. An id outside gKeyList does nothing.
    void LoadKey(std::int32_t id);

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
