#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace glyphix {

// The few services of the window toolkit and the settings store that the core uses. The
// windows implement them with Qt; the tests with plain fakes.
//
// Encodings: entry texts, settings values and messages are UTF-8; key names may be in any script,
// and messages carry file paths as the file system spells them.

// A list of entries with integer item data and a selection: the main window's drop-down list
// and the Compile Key window's list box.
class ListControl {
public:
    virtual ~ListControl() = default;

    virtual void Clear() = 0;
    virtual void AddItem(const std::string& text) = 0;
    // The index of the entry that AddItem added last.
    virtual int NewIndex() const = 0;
    virtual void SetItemData(int index, std::int32_t data) = 0;
    virtual std::int32_t ItemData(int index) const = 0;
    virtual int Count() const = 0;
    // -1 when no entry is selected.
    virtual int ListIndex() const = 0;
    // Setting an entry's index raises the list's Click event, which runs to its end before this
    // returns (for the drop-down list: the key choice). Setting -1 clears the selection only.
    virtual void SetListIndex(int index) = 0;
};

// A modal box with the text, one OK button and the title "Glyphix!"; returns once OK is pressed.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void ShowMessage(std::string_view utf8Text) = 0;
};

// The per-user settings store. Reads give the empty text for a value that doesn't exist.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::string ReadSetting(std::string_view application, std::string_view section,
                                    std::string_view name) = 0;
    virtual void WriteSetting(std::string_view application, std::string_view section,
                              std::string_view name, const std::string& value) = 0;
};

// The program-wide mouse pointer.
class WaitPointer {
public:
    virtual ~WaitPointer() = default;
    virtual void SetWait() = 0;
    virtual void Restore() = 0;
};

// Shows the wait pointer for as long as it lives, so that every return path restores it.
class WaitPointerGuard {
public:
    explicit WaitPointerGuard(WaitPointer& pointer) : pointer_(pointer) { pointer_.SetWait(); }
    ~WaitPointerGuard() { pointer_.Restore(); }
    WaitPointerGuard(const WaitPointerGuard&) = delete;
    WaitPointerGuard& operator=(const WaitPointerGuard&) = delete;

private:
    WaitPointer& pointer_;
};

}  // namespace glyphix
