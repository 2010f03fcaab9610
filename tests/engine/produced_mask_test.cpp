/*
 * Runs random marks, moves and resizes on the mask and on a std::vector<bool> side by side, and
 * after each step compares the size and the first produced position from every start. Those
 * searches together pin down every flag, since position i is marked exactly when the search from i
 * answers i.
 */
#include "engine/internal/produced_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace glyphix {
namespace {

// The mask against a vector of flags under long random runs of the engine's operations, with
// sizes and offsets that straddle word boundaries in every way.
TEST(ProducedMask, BehavesLikeAVectorOfFlags) {
    std::mt19937 rng(1252);
    for (int run = 0; run < 200; ++run) {
        std::size_t size = std::uniform_int_distribution<std::size_t>(0, 300)(rng);
        ProducedMask mask(size);
        std::vector<bool> flags(size, false);
        for (int step = 0; step < 200; ++step) {
            // Both ends are included, so a start may equal size; the count drawn after it is then
            // 0.
            const auto pick = [&](std::size_t limit) {
                return std::uniform_int_distribution<std::size_t>(0, limit)(rng);
            };
            // Draws 0 to 3, so half of the steps resize and the other half mark or move.
            switch (pick(3)) {
                case 0: {
                    const std::size_t begin = pick(size);
                    const std::size_t count = pick(size - begin);
                    mask.MarkProduced(begin, count);
                    std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(begin), count, true);
                    break;
                }
                case 1: {
                    const std::size_t from = pick(size);
                    const std::size_t to = pick(size);
                    // Bounded by the later of the two starts, so neither range runs past the end.
                    const std::size_t count = pick(size - std::max(from, to));
                    mask.Move(to, from, count);
                    // Taken out first because the two ranges may overlap; the mask must move as if
                    // all of the source were read before anything is written.
                    const std::vector<bool> copy(
                        flags.begin() + static_cast<std::ptrdiff_t>(from),
                        flags.begin() + static_cast<std::ptrdiff_t>(from + count));
                    std::copy(copy.begin(), copy.end(),
                              flags.begin() + static_cast<std::ptrdiff_t>(to));
                    break;
                }
                default:
                    size = pick(300);
                    // Flags cut off by shrinking must not return: going from 200 to 100 and back
                    // to 200 leaves 100 to 199 clear.
                    mask.Resize(size);
                    flags.resize(size, false);
                    break;
            }
            ASSERT_EQ(mask.Size(), size);
            for (std::size_t begin = 0; begin <= size; ++begin) {
                // With no flag left, find gives end(), whose distance from the beginning is size,
                // the answer expected of the mask too.
                const auto hit = std::find(flags.begin() + static_cast<std::ptrdiff_t>(begin),
                                           flags.end(), true);
                ASSERT_EQ(mask.FirstProducedFrom(begin),
                          static_cast<std::size_t>(hit - flags.begin()))
                    << "run " << run << ", step " << step << ", from " << begin;
            }
        }
    }
}

}  // namespace
}  // namespace glyphix
