#include "core/directory_search.h"

#include <algorithm>
#include <system_error>

#include "keys/ascii_case.h"

namespace glyphix {

namespace {

// Case ignored first; names that differ only in case fall back to their bytes, so that the
// order is total and the same on every run.
bool NameLess(const std::string& a, const std::string& b) {
    const auto lowerLess = [](char x, char y) { return LowerAscii(x) < LowerAscii(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess)) {
        return true;
    }
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess)) {
        return false;
    }
    const auto byteLess = [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byteLess);
}

bool IsHidden(const std::string& name) {
    return !name.empty() && name.front() == '.';
}

// Follows links: a link to a regular file counts, a dangling one doesn't.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::string> FindFilesEndingWith(const std::filesystem::path& directory,
                                             std::string_view suffix) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(directory, error);
    if (error) return {};
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (IsHidden(name) || !EndsWithIgnoringCase(name, suffix)) continue;
        if (!IsRegularFile(it->path())) continue;
        names.push_back(std::move(name));
    }
    // A failed increment() ends the loop at the end iterator; the listing is then incomplete.
    if (error) return {};
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

bool KeyFileExists(const std::filesystem::path& path) {
    return !IsHidden(path.filename().string()) && IsRegularFile(path);
}

}  // namespace glyphix
