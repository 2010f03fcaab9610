#pragma once

#include <string>

namespace glyphix {

// The user's home folder as other programs take it: HOME when it is set and not empty, else the
// home folder of the process's user in the password database; the empty text when neither
// gives one.
std::string HomeFolder();

}  // namespace glyphix
