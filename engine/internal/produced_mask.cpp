#include "engine/internal/produced_mask.h"

#include <algorithm>
#include <bit>

namespace glyphix {
namespace {

constexpr unsigned kWordBits = 64;

std::size_t WordsFor(std::size_t size) {
    return (size + kWordBits - 1) / kWordBits;
}

// The low count bits set, count 1 to 64.
std::uint64_t LowBits(unsigned count) {
    return count == kWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

}  // namespace

ProducedMask::ProducedMask(std::size_t size) : words_(WordsFor(size), 0), size_(size) {}

void ProducedMask::Resize(std::size_t size) {
    words_.resize(WordsFor(size), 0);
    // Flags beyond the end are kept clear, so that a later growth finds source characters there
    // and the search for a produced position can stop at the last word.
    if (size < size_ && size % kWordBits != 0) words_.back() &= LowBits(size % kWordBits);
    size_ = size;
}

std::size_t ProducedMask::FirstProducedFrom(std::size_t begin) const {
    if (begin >= size_) return size_;
    std::size_t word = begin / kWordBits;
    std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (begin % kWordBits));
    while (bits == 0) {
        if (++word == words_.size()) return size_;
        bits = words_[word];
    }
    return std::min(size_, word * kWordBits + static_cast<std::size_t>(std::countr_zero(bits)));
}

void ProducedMask::MarkProduced(std::size_t begin, std::size_t count) {
    while (count > 0) {
        const unsigned offset = begin % kWordBits;
        const unsigned chunk =
            static_cast<unsigned>(std::min<std::size_t>(count, kWordBits - offset));
        words_[begin / kWordBits] |= LowBits(chunk) << offset;
        begin += chunk;
        count -= chunk;
    }
}

void ProducedMask::Move(std::size_t to, std::size_t from, std::size_t count) {
    if (to == from || count == 0) return;
    // Each chunk is read whole before it is written, and the chunks go in the direction that
    // never writes over flags still to be read.
    if (to < from) {
        for (std::size_t done = 0; done < count;) {
            const unsigned chunk =
                static_cast<unsigned>(std::min<std::size_t>(count - done, kWordBits));
            Set(to + done, chunk, Get(from + done, chunk));
            done += chunk;
        }
    } else {
        for (std::size_t left = count; left > 0;) {
            const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(left, kWordBits));
            left -= chunk;
            Set(to + left, chunk, Get(from + left, chunk));
        }
    }
}

std::uint64_t ProducedMask::Get(std::size_t pos, unsigned count) const {
    const std::size_t word = pos / kWordBits;
    const unsigned offset = pos % kWordBits;
    std::uint64_t bits = words_[word] >> offset;
    if (offset + count > kWordBits) bits |= words_[word + 1] << (kWordBits - offset);
    return bits & LowBits(count);
}

void ProducedMask::Set(std::size_t pos, unsigned count, std::uint64_t bits) {
    const std::size_t word = pos / kWordBits;
    const unsigned offset = pos % kWordBits;
    words_[word] = (words_[word] & ~(LowBits(count) << offset)) | (bits << offset);
    if (offset + count > kWordBits) {
        const unsigned spill = offset + count - kWordBits;
        words_[word + 1] = (words_[word + 1] & ~LowBits(spill)) | (bits >> (kWordBits - offset));
    }
}

}  // namespace glyphix
