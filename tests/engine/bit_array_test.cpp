/*
 * Checks a packed bit array by applying each random operation both to it and to a plain
 * std::vector<bool>, which serves as the model. After every operation the size and the answers of
 * the queries from every position are compared, so a wrong bit shows up right behind the operation
 * that caused it. Both sides must go through the same change in each branch, or all later
 * comparisons of that run lose their meaning.
 */
#include "engine/internal/bit_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace glyphix {
namespace {

// The array against a vector of flags under long random runs of every operation, with sizes,
// offsets and ranges that straddle word boundaries in every way, growing past what it had room
// for and shrinking again (bits beyond the end must read clear when it grows back).
TEST(BitArray, BehavesLikeAVectorOfFlags) {
    // A fixed seed repeats the same operations on each run with the same standard library, so the
    // run and operation numbers in a failure message lead back to it.
    std::mt19937 rng(64);
    for (int run = 0; run < 100; ++run) {
        // The limit is included: pick(size) can give the position just past the end, which is
        // valid only as the start of an empty range.
        const auto pick = [&](std::size_t limit) {
            return std::uniform_int_distribution<std::size_t>(0, limit)(rng);
        };
        std::size_t size = pick(300);
        BitArray bits(size);
        std::vector<bool> flags(size, false);
        for (int op = 0; op < 200; ++op) {
            // Draws 0 to 6, so the copy branch under default gets both 5 and 6.
            switch (pick(6)) {
                case 0: {
                    const std::size_t begin = pick(size);
                    // Keeps the range inside the array: with size 130 and begin 60, count is at
                    // most 70, and with begin 130 it is 0.
                    const std::size_t count = pick(size - begin);
                    bits.SetRange(begin, count);
                    std::fill_n(flags.begin() + static_cast<std::ptrdiff_t>(begin), count, true);
                    break;
                }
                case 1:
                    // An empty array has no index to set, and size - 1 would wrap around to a huge
                    // limit.
                    if (size > 0) {
                        const std::size_t i = pick(size - 1);
                        bits.Set(i);
                        flags[i] = true;
                    }
                    break;
                case 2: {
                    const std::size_t from = pick(size);
                    const std::size_t to = pick(size);
                    // Source and destination must both fit, so the later start decides: size 200,
                    // from 10 and to 150 leave at most 50.
                    const std::size_t count = pick(size - std::max(from, to));
                    bits.Move(to, from, count);
                    // The ranges may overlap, and a forward copy within flags would overwrite
                    // source bits before reading them when to lies behind from. The detour through
                    // a copy gives the result that Move must have.
                    const std::vector<bool> copy(
                        flags.begin() + static_cast<std::ptrdiff_t>(from),
                        flags.begin() + static_cast<std::ptrdiff_t>(from + count));
                    std::copy(copy.begin(), copy.end(),
                              flags.begin() + static_cast<std::ptrdiff_t>(to));
                    break;
                }
                case 3:
                    size = pick(600);
                    bits.Resize(size);
                    flags.resize(size, false);
                    break;
                case 4:
                    // One in four of these draws resets to a new size; the rest split evenly
                    // between ClearAll and TakeEach, which keep the size.
                    if (pick(3) == 0) {
                        size = pick(600);
                        bits.Reset(size);
                        flags.assign(size, false);
                    } else if (pick(1) == 0) {
                        bits.ClearAll();
                        flags.assign(size, false);
                    } else {
                        std::vector<std::size_t> taken;
                        bits.TakeEach([&taken](std::size_t i) { taken.push_back(i); });
                        std::vector<std::size_t> expected;
                        for (std::size_t i = 0; i < size; ++i) {
                            if (flags[i]) expected.push_back(i);
                        }
                        // Compares order as well as content: the bits must be handed out in
                        // ascending order, each once, and be clear afterwards.
                        ASSERT_EQ(taken, expected);
                        flags.assign(size, false);
                    }
                    break;
                default: {
                    // A copy holds the same bits and goes its own way.
                    BitArray copy = bits;
                    // If the copy shared its storage, this would set the bits of the original too,
                    // and the checks below would find them, as flags stays unchanged.
                    if (size > 0) copy.SetRange(0, size);
                    copy = bits;
                    // Brings the same bits back by move assignment, so the model needs no change.
                    bits = std::move(copy);
                    break;
                }
            }
            ASSERT_EQ(bits.Size(), size);
            // Includes begin == size, where the search has nothing left to look at and must answer
            // size.
            for (std::size_t begin = 0; begin <= size; ++begin) {
                const auto hit = std::find(flags.begin() + static_cast<std::ptrdiff_t>(begin),
                                           flags.end(), true);
                ASSERT_EQ(bits.FirstSetFrom(begin), static_cast<std::size_t>(hit - flags.begin()))
                    << "run " << run << ", operation " << op << ", from " << begin;
                if (begin < size) {
                    ASSERT_EQ(bits.Test(begin), flags[begin]);
                }
                const std::size_t count = pick(size - begin);
                ASSERT_EQ(bits.AnyInRange(begin, count),
                          std::any_of(flags.begin() + static_cast<std::ptrdiff_t>(begin),
                                      flags.begin() + static_cast<std::ptrdiff_t>(begin + count),
                                      [](bool flag) { return flag; }))
                    << "run " << run << ", operation " << op << ", " << count << " from " << begin;
            }
        }
    }
}

}  // namespace
}  // namespace glyphix
