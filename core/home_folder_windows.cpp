#include <cstdlib>
#include <string>

#include "core/home_folder.h"
#include "keys/windows_text.h"

// The home folder and the environment on Windows, whose environment is UTF-16.
namespace glyphix {

std::string HomeFolder() {
    return EnvironmentText("USERPROFILE");
}

std::string EnvironmentText(const char* name) {
    const std::wstring wideName = windows_text::WideFromUtf8(name);
    const wchar_t* value = ::_wgetenv(wideName.c_str());
    return value != nullptr ? windows_text::Utf8FromWide(value) : std::string();
}

}  // namespace glyphix
