#include "cli/key_check.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyphix::cli {
namespace {

// The texts seen so far on one side of the key, each with the first pair that had it, and a way
// to find the earliest of them that lies inside a new text.
class SideIndex {
public:
    // The first pair whose text lies inside text but is not equal to it.
    std::optional<std::size_t> FirstInside(std::string_view text) const {
        std::optional<std::size_t> first;
        auto consider = [&](std::string_view part) {
            if (part.size() == text.size()) return;
            if (auto found = firstPair_.find(part); found != firstPair_.end()) {
                if (!first || found->second < *first) first = found->second;
            }
        };
        // Looking up every piece of text of each length that occurs is cheap for the short
        // sides of real keys; comparing against every earlier text is cheaper when the text is
        // long and the key is small. Take the cheaper way.
        std::size_t pieceCost = 0;
        for (std::size_t length : lengths_) {
            if (length >= text.size()) break;
            pieceCost += (text.size() - length + 1) * length;
        }
        if (pieceCost <= firstPair_.size() * text.size()) {
            for (std::size_t length : lengths_) {
                if (length >= text.size()) break;
                for (std::size_t start = 0; start + length <= text.size(); ++start) {
                    consider(text.substr(start, length));
                }
            }
        } else {
            for (const auto& [known, pair] : firstPair_) {
                if (known.size() < text.size() && text.find(known) != std::string_view::npos) {
                    consider(known);
                }
            }
        }
        return first;
    }

    std::optional<std::size_t> FirstEqual(std::string_view text) const {
        if (auto found = firstPair_.find(text); found != firstPair_.end()) return found->second;
        return std::nullopt;
    }

    void Add(std::string_view text, std::size_t pair) {
        if (firstPair_.emplace(text, pair).second) lengths_.insert(text.size());
    }

private:
    std::unordered_map<std::string_view, std::size_t> firstPair_;
    std::set<std::size_t> lengths_;
};

std::string QuotedPair(const std::vector<CodePair>& pairs, std::size_t index) {
    const CodePair& pair = pairs[index];
    return "pair " + std::to_string(index + 1) + " '" + pair.FromText + "," + pair.ToText + "'";
}

}  // namespace

std::vector<KeyProblem> CheckKey(const std::vector<CodePair>& pairs) {
    std::vector<KeyProblem> problems;
    SideIndex plainSides;
    SideIndex codedSides;

    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::string_view plain = pairs[i].FromText;
        const std::string_view coded = pairs[i].ToText;
        // A pair without a plain side, which no reader makes, can never be replaced: no problem.
        if (plain.empty()) continue;

        const std::optional<std::size_t> samePlain = plainSides.FirstEqual(plain);
        // A pair repeated exactly decodes to the same plain side, which is no loss.
        if (!coded.empty()) {
            if (auto sameCoded = codedSides.FirstEqual(coded);
                sameCoded && pairs[*sameCoded].FromText != plain) {
                problems.push_back({ProblemKind::SameCodedSide, i, *sameCoded});
            }
        } else {
            problems.push_back({ProblemKind::EmptyCodedSide, i, 0});
        }
        if (auto inside = plainSides.FirstInside(plain)) {
            problems.push_back({ProblemKind::PlainSideConsumed, i, *inside});
        }
        if (samePlain) {
            problems.push_back({ProblemKind::PlainSideRepeated, i, *samePlain});
        }
        if (!coded.empty()) {
            if (auto inside = codedSides.FirstInside(coded)) {
                problems.push_back({ProblemKind::CodedSideConsumed, i, *inside});
            }
        }

        plainSides.Add(plain, i);
        // The engine never searches for an empty coded side, so it can't take text from a
        // later one.
        if (!coded.empty()) codedSides.Add(coded, i);
    }
    return problems;
}

std::string ProblemText(const KeyProblem& problem, const std::vector<CodePair>& pairs) {
    std::string subject = QuotedPair(pairs, problem.Pair);
    const CodePair& pair = pairs[problem.Pair];
    switch (problem.Kind) {
        case ProblemKind::SameCodedSide:
            return subject + " has the same coded side as " +
                   QuotedPair(pairs, problem.EarlierPair) + ": decoding '" + pair.ToText +
                   "' always gives '" + pairs[problem.EarlierPair].FromText + "'";
        case ProblemKind::EmptyCodedSide:
            return subject + " has an empty coded side: encoding deletes '" + pair.FromText +
                   "' and decoding can't restore it";
        case ProblemKind::PlainSideConsumed:
            return subject + " never encodes: " + QuotedPair(pairs, problem.EarlierPair) +
                   " comes first and replaces '" + pairs[problem.EarlierPair].FromText +
                   "' inside '" + pair.FromText + "'";
        case ProblemKind::PlainSideRepeated:
            return subject + " repeats the plain side of " +
                   QuotedPair(pairs, problem.EarlierPair) + ": encoding '" + pair.FromText +
                   "' always gives '" + pairs[problem.EarlierPair].ToText + "'";
        case ProblemKind::CodedSideConsumed:
            return subject + " doesn't decode: " + QuotedPair(pairs, problem.EarlierPair) +
                   " comes first and decodes the '" + pairs[problem.EarlierPair].ToText +
                   "' inside '" + pair.ToText + "'";
    }
    return subject;
}

std::string FormText(const SourceForm& form) {
    std::string text = "read as ";
    switch (form.Encoding) {
        case SourceEncoding::Windows1252:
            text += "Windows-1252";
            break;
        case SourceEncoding::Utf8:
            text += "UTF-8";
            break;
        case SourceEncoding::Utf8WithMark:
            text += "UTF-8 with a byte-order mark";
            break;
    }
    std::vector<std::string> ends;
    if (form.CrLfEnds > 0) ends.emplace_back("CR LF");
    if (form.CrEnds > 0) ends.emplace_back("CR");
    if (form.LfEnds > 0) ends.emplace_back("LF");
    if (ends.empty()) {
        text += ", one line without a line end";
    } else {
        text += " with " + ends.front();
        for (std::size_t i = 1; i < ends.size(); ++i)
            text += (i + 1 == ends.size() ? " and " : ", ") + ends[i];
        text += " line ends";
    }
    if (form.LfInLines > 0) {
        text += "; " + std::to_string(form.LfInLines) +
                (form.LfInLines == 1 ? " lone LF stays inside its line"
                                     : " lone LFs stay inside their lines") +
                ", since the file holds a CR";
    }
    return text;
}

std::string SkippedLineText(const SkippedLine& line) {
    return "line " + std::to_string(line.Line) + " is neither a header line nor a pair: " +
           (line.EmptyPlainSide ? "nothing stands before its comma" : "it has no comma");
}

}  // namespace glyphix::cli
