#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "keys/code_pair.h"

namespace glyphix {

// What a key sheet shows: a key as the person who decodes by hand needs it, its name, its
// version and its pairs in the order the key applies them.
struct KeySheet {
    std::string KeyName;  // UTF-8
    std::string Version;  // UTF-8
    std::vector<CodePair> Pairs;
};

// A side as it must be read off paper: every character that prints something as it is, and
// every one that prints nothing (a space, a control, a joiner, a direction mark) as a visible
// mark, so that "a " and "a" can't be mistaken for each other. UTF-8.
std::string VisibleSide(std::u32string_view side);

// A key's name or version as the sheet shows it: spaces as they are, what prints nothing marked
// as VisibleSide marks it. UTF-8.
std::string VisibleName(std::string_view utf8);

// The sheet as one HTML document in UTF-8: a title with the name and version, then a table of
// the pairs (number, plain side, coded side) whose header row repeats on every printed page, and
// a line that explains the marks. Every text is escaped, so a key can't add markup.
std::string KeySheetHtml(const KeySheet& sheet);

}  // namespace glyphix
