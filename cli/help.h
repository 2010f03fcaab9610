#pragma once

#include <string_view>

namespace glyphix::cli {

inline constexpr std::string_view kVersionText = "glyphix-cli 0.6\n";

// The manual page that --help prints.
std::string_view HelpText();

}  // namespace glyphix::cli
