#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphix {

// Which characters of a working text a replacement produced, one bit a character, so that the
// mask that runs beside a text costs an eighth of it and moves with it at a fraction of the cost.
// Positions at or beyond Size() always read as source characters.
class ProducedMask {
public:
    // A mask of size source characters.
    explicit ProducedMask(std::size_t size);

    std::size_t Size() const { return size_; }

    // Positions added at the end are source characters.
    void Resize(std::size_t size);

    // The first produced position at or after begin, or Size() when there is none.
    std::size_t FirstProducedFrom(std::size_t begin) const;

    void MarkProduced(std::size_t begin, std::size_t count);

    // Copies the flags of count positions from from to to, like memmove: the two ranges may
    // overlap.
    void Move(std::size_t to, std::size_t from, std::size_t count);

private:
    // The count flags from pos, count 1 to 64, as the low bits of the result.
    std::uint64_t Get(std::size_t pos, unsigned count) const;
    void Set(std::size_t pos, unsigned count, std::uint64_t bits);

    std::vector<std::uint64_t> words_;
    std::size_t size_ = 0;
};

}  // namespace glyphix
