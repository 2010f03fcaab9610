#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/internal/code_point_table.h"

namespace glyphix {

// A number for every character: 0 for all characters not given one, and 1, 2 ... for the
// characters given one, in the order they were. Bytes are looked up in one table; code points in
// a table of blocks of 256, where every block without a numbered character is the one block of
// zeros, so that a set of texts in any script costs a few blocks.
template <typename Char>
class CharacterClasses;

template <>
class CharacterClasses<char> {
public:
    CharacterClasses() : classOf_(256, 0) {}

    std::size_t Of(char c) const { return classOf_[static_cast<unsigned char>(c)]; }
    // The same lookup through pointers held by the caller, which stay valid while no character
    // is added: a loop that also writes to memory need not read the members again at each step.
    struct Lookup {
        const std::uint16_t* ClassOf;
        std::size_t operator()(char c) const { return ClassOf[static_cast<unsigned char>(c)]; }
    };
    Lookup Look() const { return {classOf_.data()}; }
    // Gives c the next number if it has none yet; false when there is no number left.
    bool Add(char c);
    std::size_t Count() const { return count_; }

private:
    std::vector<std::uint16_t> classOf_;
    std::size_t count_ = 1;
};

template <>
class CharacterClasses<char32_t> {
public:
    std::size_t Of(char32_t c) const { return classOf_.Of(c); }
    using Lookup = CodePointTable<std::uint16_t>::Lookup;
    Lookup Look() const { return classOf_.Look(); }
    bool Add(char32_t c);
    std::size_t Count() const { return count_; }

private:
    CodePointTable<std::uint16_t> classOf_{0};
    std::size_t count_ = 1;
};

}  // namespace glyphix
