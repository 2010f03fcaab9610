/*
 * Keeps bits in a block from calloc that grows by realloc, and moves them in chunks of up to 64.
 * Everything rests on one rule: bits past the size, and words past those in use, are zero. Reserve
 * clears what it adds and Resize clears what it gives up, so growing within the capacity touches
 * no memory.
 */
#include "engine/internal/bit_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace glyphix {

void BitArray::Free::operator()(std::uint64_t* words) const {
    std::free(words);
}

BitArray::BitArray(std::size_t size) {
    Reserve(WordsFor(size));
    size_ = size;
    wordCount_ = WordsFor(size);
}

BitArray::BitArray(const BitArray& other) {
    Reserve(other.wordCount_);
    if (other.wordCount_ > 0)
        std::memcpy(words_.get(), other.words_.get(), other.wordCount_ * sizeof(std::uint64_t));
    size_ = other.size_;
    wordCount_ = other.wordCount_;
}

BitArray& BitArray::operator=(const BitArray& other) {
    // The copy is complete before the old words are given up, so a failed allocation leaves this
    // array as it was.
    if (this != &other) *this = BitArray(other);
    return *this;
}

BitArray::BitArray(BitArray&& other) noexcept
    : words_(std::move(other.words_)),
      size_(std::exchange(other.size_, 0)),
      wordCount_(std::exchange(other.wordCount_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

BitArray& BitArray::operator=(BitArray&& other) noexcept {
    words_ = std::move(other.words_);
    size_ = std::exchange(other.size_, 0);
    wordCount_ = std::exchange(other.wordCount_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
}

// The words from wordCount_ to capacity_ are kept clear, and so are the bits beyond size_ in
// the last word in use, so that growing never has to clear what it takes into use.
void BitArray::Reserve(std::size_t words) {
    if (words <= capacity_) return;
    if (!words_) {
        words_.reset(static_cast<std::uint64_t*>(std::calloc(words, sizeof(std::uint64_t))));
        if (!words_) throw std::bad_alloc();
        capacity_ = words;
        return;
    }
    // At least doubling keeps repeated small growth cheap: with a capacity of 4, asking for 5
    // words gives 8.
    const std::size_t capacity = std::max(words, 2 * capacity_);
    auto* grown =
        static_cast<std::uint64_t*>(std::realloc(words_.get(), capacity * sizeof(std::uint64_t)));
    if (grown == nullptr) throw std::bad_alloc();
    // realloc has already taken over the old block, so it is released without being freed. Until
    // here words_ still owns it, which keeps it valid when realloc fails.
    static_cast<void>(words_.release());
    words_.reset(grown);
    std::memset(grown + capacity_, 0, (capacity - capacity_) * sizeof(std::uint64_t));
    capacity_ = capacity;
}

void BitArray::Resize(std::size_t size) {
    const std::size_t words = WordsFor(size);
    if (size < size_) {
        std::fill(words_.get() + words, words_.get() + wordCount_, 0);
        // Shrinking from 200 bits to 70 clears words 2 and 3, then keeps the low 6 bits of word 1.
        // A multiple of 64 has no partial word, and LowBits(0) would shift by 64, which is
        // undefined.
        if (size % kWordBits != 0) words_[words - 1] &= LowBits(size % kWordBits);
    } else {
        Reserve(words);
    }
    size_ = size;
    wordCount_ = words;
}

void BitArray::Reset(std::size_t size) {
    // Clearing comes first, while wordCount_ still covers every word that may hold a set bit.
    ClearAll();
    Resize(size);
}

void BitArray::ClearAll() {
    std::fill(words_.get(), words_.get() + wordCount_, 0);
}

void BitArray::Move(std::size_t to, std::size_t from, std::size_t count) {
    if (to == from || count == 0) return;
    // Each chunk is read whole before it is written, and the chunks go in the direction that
    // never writes over bits still to be read.
    if (to < from) {
        for (std::size_t done = 0; done < count;) {
            const std::size_t chunk = std::min(count - done, kWordBits);
            Put(to + done, chunk, Get(from + done, chunk));
            done += chunk;
        }
    } else {
        for (std::size_t left = count; left > 0;) {
            const std::size_t chunk = std::min(left, kWordBits);
            left -= chunk;
            Put(to + left, chunk, Get(from + left, chunk));
        }
    }
}

std::uint64_t BitArray::Get(std::size_t pos, std::size_t count) const {
    const std::size_t word = pos / kWordBits;
    const std::size_t offset = pos % kWordBits;
    std::uint64_t bits = words_[word] >> offset;
    // With offset 60 and count 10, 4 bits come from this word and 6 from the next. The branch
    // implies an offset above 0, so the shift stays below 64.
    if (offset + count > kWordBits) bits |= words_[word + 1] << (kWordBits - offset);
    return bits & LowBits(count);
}

// Bits must have nothing set above its low count bits, since only the target is masked; what Get
// returns meets this.
void BitArray::Put(std::size_t pos, std::size_t count, std::uint64_t bits) {
    const std::size_t word = pos / kWordBits;
    const std::size_t offset = pos % kWordBits;
    words_[word] = (words_[word] & ~(LowBits(count) << offset)) | (bits << offset);
    if (offset + count > kWordBits) {
        const std::size_t spill = offset + count - kWordBits;
        words_[word + 1] = (words_[word + 1] & ~LowBits(spill)) | (bits >> (kWordBits - offset));
    }
}

}  // namespace glyphix
