#pragma once

#include <string>
#include <string_view>

#include "core/key_folder.h"

namespace glyphix::cli {

// "glyphix-cli 0.6", the line that --version prints.
std::string VersionText();

// The manual page that --help prints, with the key folder rules of the layout.
std::string HelpText(KeyFolderLayout layout);

}  // namespace glyphix::cli
