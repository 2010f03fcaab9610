#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
    CharacterClasses() : blockOf_(kBlocks, 0), classOf_(kBlockSize, 0) {}

    std::size_t Of(char32_t c) const { return Look()(c); }
    struct Lookup {
        const std::uint16_t* BlockOf;
        const std::uint16_t* ClassOf;
        std::size_t operator()(char32_t c) const {
            const std::size_t block = c / kBlockSize;
            if (block >= kBlocks) return 0;
            return ClassOf[std::size_t{BlockOf[block]} * kBlockSize + c % kBlockSize];
        }
    };
    Lookup Look() const { return {blockOf_.data(), classOf_.data()}; }
    bool Add(char32_t c);
    std::size_t Count() const { return count_; }

private:
    static constexpr std::size_t kBlockSize = 256;
    // Every code point up to U+10FFFF; values beyond are no character and have class 0.
    static constexpr std::size_t kBlocks = 0x110000 / kBlockSize;

    // Per block of code points, its block in classOf_: 0, the block of zeros, for most.
    std::vector<std::uint16_t> blockOf_;
    std::vector<std::uint16_t> classOf_;
    std::size_t count_ = 1;
};

}  // namespace glyphix
