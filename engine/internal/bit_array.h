#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace glyphix {

// A row of bits, all clear to begin with, in words of 64: the mask of produced characters, the
// occurrences' marks and the text summary's bits. Its words come from calloc, whose large
// blocks come from the system already cleared, so that a large array costs only the pages that
// are set. Bits at or beyond Size() always read as clear.
class BitArray {
public:
    static constexpr std::size_t kWordBits = 64;

    BitArray() = default;
    explicit BitArray(std::size_t size);
    BitArray(const BitArray& other);
    BitArray& operator=(const BitArray& other);
    BitArray(BitArray&& other) noexcept;
    BitArray& operator=(BitArray&& other) noexcept;
    ~BitArray() = default;

    std::size_t Size() const { return size_; }

    // Bits added at the end are clear.
    void Resize(std::size_t size);
    // size bits, every one clear.
    void Reset(std::size_t size);

    bool Test(std::size_t i) const { return (words_[i / kWordBits] >> (i % kWordBits) & 1) != 0; }
    void Set(std::size_t i) { words_[i / kWordBits] |= std::uint64_t{1} << (i % kWordBits); }

    void SetRange(std::size_t begin, std::size_t count) {
        // Most ranges are a search text's few characters, inside one word.
        const std::size_t first = begin % kWordBits;
        if (count > 0 && first + count <= kWordBits) {
            words_[begin / kWordBits] |= LowBits(count) << first;
            return;
        }
        while (count > 0) {
            const std::size_t offset = begin % kWordBits;
            const std::size_t chunk = count < kWordBits - offset ? count : kWordBits - offset;
            words_[begin / kWordBits] |= LowBits(chunk) << offset;
            begin += chunk;
            count -= chunk;
        }
    }

    // Whether any of the count bits from begin is set; reads only the words they cover.
    bool AnyInRange(std::size_t begin, std::size_t count) const {
        const std::size_t first = begin % kWordBits;
        if (count > 0 && first + count <= kWordBits)
            return (words_[begin / kWordBits] >> first & LowBits(count)) != 0;
        while (count > 0) {
            const std::size_t offset = begin % kWordBits;
            const std::size_t chunk = count < kWordBits - offset ? count : kWordBits - offset;
            if ((words_[begin / kWordBits] >> offset & LowBits(chunk)) != 0) return true;
            begin += chunk;
            count -= chunk;
        }
        return false;
    }

    // The first set bit at or after begin, or Size() when there is none.
    std::size_t FirstSetFrom(std::size_t begin) const {
        if (begin >= size_) return size_;
        std::size_t word = begin / kWordBits;
        std::uint64_t bits = words_[word] & (~std::uint64_t{0} << (begin % kWordBits));
        while (bits == 0) {
            if (++word == wordCount_) return size_;
            bits = words_[word];
        }
        return word * kWordBits + static_cast<std::size_t>(std::countr_zero(bits));
    }

    // Calls visit(i) for every set bit i in increasing order, and clears them all.
    template <typename Visit>
    void TakeEach(Visit visit) {
        for (std::size_t word = 0; word < wordCount_; ++word) {
            for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1)
                visit(word * kWordBits + static_cast<std::size_t>(std::countr_zero(bits)));
            words_[word] = 0;
        }
    }

    void ClearAll();

    // Copies count bits from from to to, like memmove: the two ranges may overlap.
    void Move(std::size_t to, std::size_t from, std::size_t count);

private:
    // The low count bits set, count 1 to 64.
    static std::uint64_t LowBits(std::size_t count) {
        return ~std::uint64_t{0} >> (kWordBits - count);
    }
    static std::size_t WordsFor(std::size_t size) { return (size + kWordBits - 1) / kWordBits; }

    // The count bits from pos, count 1 to 64, as the low bits of the result.
    std::uint64_t Get(std::size_t pos, std::size_t count) const;
    void Put(std::size_t pos, std::size_t count, std::uint64_t bits);
    // Room for words words, the words from wordCount_ on clear.
    void Reserve(std::size_t words);

    struct Free {
        void operator()(std::uint64_t* words) const;
    };
    std::unique_ptr<std::uint64_t[], Free> words_;
    std::size_t size_ = 0;
    std::size_t wordCount_ = 0;  // in use: WordsFor(size_)
    std::size_t capacity_ = 0;   // in words
};

}  // namespace glyphix
