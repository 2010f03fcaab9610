#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace glyphix {

// One pair as a translation applies it, in the direction of the call.
template <typename Char>
struct SubstitutionStep {
    std::basic_string_view<Char> Search;
    std::basic_string_view<Char> Replacement;
    // How far the search goes on from an occurrence's start, replaced or refused: the length
    // of the plain side, in either direction.
    std::size_t Advance = 0;

    // How far beyond the end of the characters at an occurrence's start the search goes on
    // after it: beyond a replacement (written = Replacement.size()) or a refused occurrence
    // (written = Search.size()). The one place where that is reckoned.
    std::size_t GoesOnBeyond(std::size_t written) const {
        return Advance > written ? Advance - written : 0;
    }
};

// How far each step's search goes on past the end of one piece into the next. A replacement
// shorter than its plain side, or a refused occurrence, moves the search on beyond its end by up
// to the plain side's length, which near a piece's end lies in the next piece. Counted in
// characters of the next piece as the step meets it, after the steps in front of it. Few steps
// carry anything, so only theirs are cleared when a piece begins.
class PieceCarries {
public:
    explicit PieceCarries(std::size_t steps) : into_(steps, 0), out_(steps, 0) {}

    // How many characters at the front of this piece step i's search passes over.
    std::size_t Into(std::size_t i) const { return into_[i]; }

    // Step i's search goes on carry characters into the next piece.
    void Out(std::size_t i, std::size_t carry) {
        if (carry == 0) return;
        if (out_[i] == 0) outSteps_.push_back(static_cast<std::uint32_t>(i));
        out_[i] = static_cast<std::uint32_t>(carry);
    }

    // The next piece begins: what went out of the last one comes into it.
    void NextPiece() {
        for (const std::uint32_t i : intoSteps_)
            into_[i] = 0;
        intoSteps_.clear();
        into_.swap(out_);
        intoSteps_.swap(outSteps_);
    }

private:
    std::vector<std::uint32_t> into_;
    std::vector<std::uint32_t> out_;
    // The steps whose entry above is not 0.
    std::vector<std::uint32_t> intoSteps_;
    std::vector<std::uint32_t> outSteps_;
};

}  // namespace glyphix
