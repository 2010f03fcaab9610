#pragma once

#include <string>

namespace glyphix {

// The user's home folder as other programs take it: HOME when it is set and not empty, else the
// home folder of the process's user in the password database; the empty text when neither
// gives one. On Windows: USERPROFILE.
std::string HomeFolder();

// The value of the environment variable name, in UTF-8; the empty text when it is unset.
std::string EnvironmentText(const char* name);

}  // namespace glyphix
