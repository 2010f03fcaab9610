#pragma once

#include <string>
#include <vector>

namespace glyphix {

// One substitution pair of a key: the plain side and the coded side that stands for it.
// Texts are code points, one a character, since translation counts characters; a key holds
// any character that has a key code (KeyCodeOf).
struct CodePair {
    std::u32string FromText;
    std::u32string ToText;

    friend bool operator==(const CodePair&, const CodePair&) = default;
};

// The name and version of a key, as a key file's header gives them, in UTF-8: names are only
// shown, matched and remembered, and every place that does so (a terminal, a Qt string, the
// settings file) takes UTF-8 as it is, so a name in any script needs no other form.
struct KeyHeader {
    std::string KeyName;
    std::string Version;

    friend bool operator==(const KeyHeader&, const KeyHeader&) = default;
};

// Whether every text of pairs is Windows-1252 text, which the 8-bit forms of translation take.
bool HoldsOnlyWindows1252(const std::vector<CodePair>& pairs);

}  // namespace glyphix
