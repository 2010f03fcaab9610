#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "keys/unicode.h"

namespace glyphix {

// A value for every code point, in blocks of 256: every block that holds no value of its own is
// the one block of the fallback, so that a table for the characters of a few scripts costs a few
// blocks. Values beyond U+10FFFF, which are no character, have the fallback too.
template <typename Value>
class CodePointTable {
public:
    explicit CodePointTable(Value fallback)
        : blockOf_(kBlocks, 0), values_(kBlockSize, fallback), fallback_(fallback) {}

    // The lookup through pointers held by the caller, which stay valid while nothing is set: a
    // loop that also writes to memory need not read the members again at each step.
    struct Lookup {
        const std::uint16_t* BlockOf;
        const Value* Values;
        Value Fallback;
        Value operator()(char32_t c) const {
            const std::size_t block = c / kBlockSize;
            if (block >= kBlocks) return Fallback;
            return Values[std::size_t{BlockOf[block]} * kBlockSize + c % kBlockSize];
        }
    };
    Lookup Look() const { return {blockOf_.data(), values_.data(), fallback_}; }
    Value Of(char32_t c) const { return Look()(c); }

    // c is at most U+10FFFF.
    void Set(char32_t c, Value value) {
        const std::size_t block = c / kBlockSize;
        if (blockOf_[block] == 0) {
            // A value set in a block gives the block its own part of the table; there are fewer
            // blocks than an index of 16 bits counts.
            blockOf_[block] = static_cast<std::uint16_t>(values_.size() / kBlockSize);
            values_.resize(values_.size() + kBlockSize, fallback_);
        }
        values_[std::size_t{blockOf_[block]} * kBlockSize + c % kBlockSize] = value;
    }

private:
    static constexpr std::size_t kBlockSize = 256;
    static constexpr std::size_t kBlocks = (std::size_t{kLastCodePoint} + 1) / kBlockSize;

    // Per block of code points, its block in values_: 0, the block of the fallback, for most.
    std::vector<std::uint16_t> blockOf_;
    std::vector<Value> values_;
    Value fallback_;
};

}  // namespace glyphix
