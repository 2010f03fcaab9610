/*
 * Builds one line of text from the record of how a key file was read, clause by clause: the
 * encoding, the line ends found, then the quoted-sides and lone-LF clauses when their numbers are
 * above zero.
 */
#include "cli/key_form.h"

#include <string>
#include <vector>

namespace glyphix::cli {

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
    // With all three counts at zero the list is empty, and front() in the other branch would be
    // undefined.
    if (ends.empty()) {
        text += ", one line without a line end";
    } else {
        text += " with " + ends.front();
        // Commas join the kinds, with "and" before the last: three give "CR LF, CR and LF", two
        // give "CR LF and LF".
        for (std::size_t i = 1; i < ends.size(); ++i)
            text += (i + 1 == ends.size() ? " and " : ", ") + ends[i];
        text += " line ends";
    }
    if (form.QuotedSidesFrom > 0) {
        text += ", sides in quotes kept as they stand from line " +
                std::to_string(form.QuotedSidesFrom);
    }
    if (form.LfInLines > 0) {
        text += "; " + std::to_string(form.LfInLines) +
                (form.LfInLines == 1 ? " lone LF stays inside its line"
                                     : " lone LFs stay inside their lines") +
                ", since the file holds a CR";
    }
    return text;
}

}  // namespace glyphix::cli
