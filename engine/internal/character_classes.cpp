/*
 * Hands out class numbers in order of first appearance, starting at 1 because 0 means no class;
 * adding a character again keeps its number.
 */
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
    if (c > kLastCodePoint) return false;
    if (Of(c) != 0) return true;
    // Number 65535 can still be given; after it count_ is 65536, which 16 bits can't hold.
    if (count_ > kMostClasses) return false;
    classOf_.Set(c, static_cast<std::uint16_t>(count_++));
    return true;
}

}  // namespace glyphix
