#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphix {

// The transitions of a trie that has too many states and characters for a table of them all:
// only those that exist, as (state, class) -> state in one open-addressed hash table, half full
// at most, so that a lookup reads one or two slots next to each other. No transition leads to
// state 0, so 0 means none.
class SparseTransitions {
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    struct Slot {
        std::uint32_t From = kEmpty;
        std::uint32_t Class = 0;
        std::uint32_t To = 0;
    };

    // Fibonacci hashing of state and class together (a class is below 2^16); the high bits of
    // the product are the best mixed, so the slot is taken from them.
    static std::size_t SlotOf(std::uint32_t state, std::size_t cls, unsigned shift) {
        const std::uint64_t key = (std::uint64_t{state} << 20) ^ std::uint64_t{cls};
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift);
    }

public:
    SparseTransitions() { Rehash(kFewestSlots); }

    // Room for count transitions before the table grows.
    void Reserve(std::size_t count) {
        std::size_t slots = kFewestSlots;
        while (slots < 2 * count)
            slots *= 2;
        if (slots > slots_.size()) Rehash(slots);
    }

    std::size_t Count() const { return count_; }

    // The state that state goes to on cls, or 0 where it has none, through locals that stay
    // valid while nothing is added: a loop that also writes to memory need not read the members
    // again at each step.
    struct Lookup {
        const Slot* Slots;
        std::size_t Mask;
        unsigned Shift;
        std::uint32_t operator()(std::uint32_t state, std::size_t cls) const {
            for (std::size_t at = SlotOf(state, cls, Shift);; at = (at + 1) & Mask) {
                const Slot& slot = Slots[at];
                if (slot.From == state && slot.Class == cls) return slot.To;
                if (slot.From == kEmpty) return 0;
            }
        }
    };
    Lookup Look() const { return {slots_.data(), slots_.size() - 1, shift_}; }
    std::uint32_t Find(std::uint32_t state, std::size_t cls) const { return Look()(state, cls); }

    // Adds the transition; state has none on cls yet, and to is not 0.
    void Add(std::uint32_t state, std::size_t cls, std::uint32_t to) {
        if (2 * (count_ + 1) > slots_.size()) Rehash(2 * slots_.size());
        Place({state, static_cast<std::uint32_t>(cls), to});
        ++count_;
    }

    // Every transition once, in no particular order, as visit(from, class, to).
    template <typename Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : slots_) {
            if (slot.From != kEmpty) visit(slot.From, std::size_t{slot.Class}, slot.To);
        }
    }

private:
    static constexpr std::size_t kFewestSlots = 16;

    void Place(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = SlotOf(slot.From, slot.Class, shift_);
        while (slots_[at].From != kEmpty)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }

    // slots is a power of two.
    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots, Slot{});
        old.swap(slots_);
        shift_ = 64;
        for (std::size_t s = slots; s > 1; s /= 2)
            --shift_;
        for (const Slot& slot : old) {
            if (slot.From != kEmpty) Place(slot);
        }
    }

    std::vector<Slot> slots_;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace glyphix
