#include "tests/support/temp_directory.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace glyphix::testing {

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        throw std::filesystem::filesystem_error("can't write the test file", path,
                                                std::make_error_code(std::errc::io_error));
    }
}

#if defined(_WIN32)
// Windows' C library has no mkdtemp: a random name, made only where nothing is yet. The folder
// takes the access list of the user's temporary folder, which is the user's own.
TempDirectory::TempDirectory(std::string_view prefix) {
    namespace fs = std::filesystem;
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = "glyphix-" + std::string(prefix) + "-";
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(device)];
        const fs::path candidate = fs::temp_directory_path() / name;
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
        if (error) throw fs::filesystem_error("can't make a temporary directory", candidate, error);
    }
    throw fs::filesystem_error("can't make a temporary directory", fs::temp_directory_path(),
                               std::make_error_code(std::errc::file_exists));
}
#else
TempDirectory::TempDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("glyphix-" + std::string(prefix) + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::filesystem::filesystem_error("can't make a temporary directory", pattern,
                                                std::error_code(errno, std::generic_category()));
    }
    path_ = pattern;
    // mkdtemp makes it the owner's alone; the fault tests run parts of themselves as an
    // unprivileged user, which must reach the files inside as any other user could.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(path_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    if (error) throw fs::filesystem_error("can't open up the temporary directory", path_, error);
}
#endif

TempDirectory::~TempDirectory() {
    // The overload with an error code keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDirectory::WriteFile(std::string_view name,
                                               std::string_view bytes) const {
    // Directories within name must already exist, because opening the stream creates only the
    // file.
    std::filesystem::path path = path_ / name;
    WriteFileBytes(path, bytes);
    return path;
}

}  // namespace glyphix::testing
