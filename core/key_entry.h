#pragma once

#include <string>

namespace glyphix {

// One listed key, compiled or source. KeyName and Version are UTF-8 text;
// FileName is the bare file name inside the program directory, as the file system spells it.
struct KeyEntry {
    std::string KeyName;
    std::string Version;
    std::string FileName;
    // A compiled key whose record the file doesn't hold whole, though its header reads.
    bool Damaged = false;

    friend bool operator==(const KeyEntry&, const KeyEntry&) = default;
};

}  // namespace glyphix
