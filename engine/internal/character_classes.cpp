#include "engine/internal/character_classes.h"

#include <limits>

namespace glyphix {
namespace {

constexpr std::size_t kMostClasses = std::numeric_limits<std::uint16_t>::max();

}  // namespace

bool CharacterClasses<char>::Add(char c) {
    std::uint16_t& cls = classOf_[static_cast<unsigned char>(c)];
    if (cls != 0) return true;
    cls = static_cast<std::uint16_t>(count_++);
    return true;
}

bool CharacterClasses<char32_t>::Add(char32_t c) {
    const std::size_t block = c / kBlockSize;
    if (block >= kBlocks) return false;
    if (Of(c) != 0) return true;
    if (count_ > kMostClasses) return false;
    if (blockOf_[block] == 0) {
        // A character numbered in a block gives the block its own part of the table; there are
        // fewer blocks than numbers, so the index fits.
        blockOf_[block] = static_cast<std::uint16_t>(classOf_.size() / kBlockSize);
        classOf_.resize(classOf_.size() + kBlockSize, 0);
    }
    classOf_[std::size_t{blockOf_[block]} * kBlockSize + c % kBlockSize] =
        static_cast<std::uint16_t>(count_++);
    return true;
}

}  // namespace glyphix
