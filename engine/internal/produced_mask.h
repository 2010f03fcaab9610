#pragma once

#include <cstddef>

#include "engine/internal/bit_array.h"

namespace glyphix {

// Which characters of a working text a replacement produced, one bit a character, so that the
// mask that runs beside a text costs an eighth of it and moves with it at a fraction of the cost.
// Positions at or beyond Size() always read as source characters.
class ProducedMask {
public:
    // A mask of size source characters.
    explicit ProducedMask(std::size_t size) : bits_(size) {}

    std::size_t Size() const { return bits_.Size(); }

    // Positions added at the end are source characters.
    void Resize(std::size_t size) { bits_.Resize(size); }

    // The first produced position at or after begin, or Size() when there is none.
    std::size_t FirstProducedFrom(std::size_t begin) const { return bits_.FirstSetFrom(begin); }

    // i below Size().
    bool IsProduced(std::size_t i) const { return bits_.Test(i); }

    void MarkProduced(std::size_t begin, std::size_t count) { bits_.SetRange(begin, count); }

    // Copies the flags of count positions from from to to, like memmove: the two ranges may
    // overlap.
    void Move(std::size_t to, std::size_t from, std::size_t count) { bits_.Move(to, from, count); }

private:
    BitArray bits_;
};

}  // namespace glyphix
